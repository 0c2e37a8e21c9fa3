/*
 * Turns JSON into the fields of C++ objects and back, and keeps the table of component types that
 * drives this. ReadFields matches each JSON key to a FieldInfo and calls its reader, which may
 * come back into ReadFields for a nested struct. References to objects are not resolved while
 * reading: ReadObjectRef queues a fix-up in the LoadContext, to be run once the objects exist. The
 * by-name functions for live components look the type up in ComponentRegistry first, so they fail
 * for an unregistered type.
 */
#include "platform/data/Reflect.h"

#include <cstdio>

#include <cmath>

#include <algorithm>
#include <limits>

#include "platform/core/Expect.h"

namespace pt {

namespace detail {
std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return j.get<bool>() ? "true" : "false";
    case Json::value_t::string: return "the string \"" + j.get<std::string>() + "\"";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + j.dump();
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "a value";
  }
}

// Elements are stored as they pass, so a failure at the third leaves the first two already written
// to out.
bool ReadFloats(const Json& j, float* out, int n, std::string& err) {
  if (!j.is_array() || static_cast<int>(j.size()) != n)
    return Fail(err, "expected a list of " + std::to_string(n) + " numbers, got " + JsonKind(j));
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) return Fail(err, "expected a list of " + std::to_string(n) + " numbers");
    // The range test is negated so that a NaN, which fails both comparisons, is refused too.
    double d = j[i].get<double>();
    // Beyond a float's range the value would turn infinite.
    if (!(d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max()))
      return Fail(err, "the number " + j[i].dump() + " is beyond the range of a float");
    out[i] = static_cast<float>(d);
  }
  return true;
}

// A null reference succeeds without queueing anything, so the field keeps the value it had.
bool ReadObjectRef(const Json& j, LoadContext& ctx, std::string& err,
                   std::function<bool(GameObject*, std::string&)> assign) {
  if (j.is_null()) return true;
  if (!j.is_number_integer() && !j.is_string()) return Fail(err, "expected an object id or name, got " + JsonKind(j));
  // The fix-up runs after every object exists; keep the whole location, field included, now.
  std::string where = ctx.Where(ctx.field);
  // The JSON value, location and assign are copied, but ctx is held by reference and must outlive
  // the queued fix-ups.
  ctx.fixups.push_back([j, &ctx, where, assign](std::string& e) {
    GameObject* o = j.is_string() ? ctx.Resolve(j.get<std::string>()) : ctx.Resolve(j.get<uint64_t>());
    if (!o) {
      e = where + ": no object " + (j.is_string() ? "named \"" + j.get<std::string>() + "\"" : "with id " + j.dump());
      return false;
    }
    std::string msg;
    if (!assign(o, msg)) {
      e = where + ": " + msg;
      return false;
    }
    return true;
  });
  return true;
}

// Id 0 counts as having no id, so such an object is written by name; ReadObjectRef accepts both
// forms.
Json WriteObjectRef(const GameObject* o) {
  if (!o) return nullptr;
  if (o->Id() != 0) return o->Id();
  return o->Name();
}
}  // namespace detail

bool Codec<Color>::Read(const Json& j, Color& v, LoadContext&, std::string& err) {
  if (j.is_string()) {
    if (Color::FromHex(j.get<std::string>(), v)) return true;
    return detail::Fail(err, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + detail::JsonKind(j));
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so a three-element list such as [1, 0, 0] becomes the opaque colour (1,
    // 0, 0, 1).
    float f[4] = {1, 1, 1, 1};
    if (!detail::ReadFloats(j, f, static_cast<int>(j.size()), err)) return false;
    v = Color(f[0], f[1], f[2], f[3]);
    return true;
  }
  return detail::Fail(err, "expected a colour \"#RRGGBB\" or [r, g, b, a], got " + detail::JsonKind(j));
}

Json Codec<Color>::Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }

// Values that are not numbers pass, leaving the type error to the field's own reader. Only the
// value and its direct elements are checked: with limit 100, [5, 250] is refused for the 250.
bool detail::WithinRange(const Json& j, double limit, std::string& err) {
  auto ok = [limit](const Json& x) { return !x.is_number() || std::fabs(x.get<double>()) <= limit; };
  auto fail = [&](const Json& x) {
    char range[32];
    std::snprintf(range, sizeof range, "%g", limit);
    return Fail(err, "the number " + x.dump() + " is beyond the sane range -" + range + " to " + range);
  };
  if (!ok(j)) return fail(j);
  if (j.is_array())
    for (const Json& x : j)
      if (!ok(x)) return fail(x);
  return true;
}

// Fields are written as their keys are met, so an error leaves the earlier ones changed.
bool ReadFields(const std::vector<FieldInfo>& fields, void* obj, const Json& j, LoadContext& ctx, std::string& err,
                bool isComponent) {
  if (!j.is_object()) return detail::Fail(err, "expected an object of fields, got " + detail::JsonKind(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = nullptr;
    // The scan goes on after a match, so among fields sharing a name the last declared is used.
    for (auto& fi : fields)
      if (fi.name == it.key()) f = &fi;
    if (!f) {
      err = isComponent ? ctx.Where(it.key()) + ": no such field" : "unknown field \"" + it.key() + "\"";
      return false;
    }
    // Read-only fields are refused here as well, since AddReadOnly sets state along with readOnly.
    if (f->state) {
      err = isComponent ? ctx.Where(it.key()) + ": run-time state, not scene data"
                        : "field \"" + it.key() + "\": run-time state, not scene data";
      return false;
    }
    std::string e;
    // Only a component's own keys set ctx.field, so a reference inside a nested struct is reported
    // under the component's field. The old value is restored on failure too.
    std::string outerField = ctx.field;
    if (isComponent) ctx.field = it.key();  // reference fix-ups name the field they came from
    bool ok = f->read(obj, it.value(), ctx, e);
    ctx.field = outerField;
    if (!ok) {
      err = isComponent ? ctx.Where(it.key()) + ": " + e : "field \"" + it.key() + "\": " + e;
      return false;
    }
  }
  return true;
}

// Built on the first call, so registration does not depend on the order of static initialisation.
ComponentRegistry& ComponentRegistry::Get() {
  static ComponentRegistry r;
  return r;
}

// Both lookups give the same pointer only if this very pair is registered. A clash also returns
// true, which makes Add leave the table alone.
bool ComponentRegistry::Registered(std::type_index type, const std::string& name) const {
  const ComponentType* byType = Find(type);
  const ComponentType* byName = Find(name);
  if (!byType && !byName) return false;
  PT_EXPECT(byType == byName, (byType ? "component \"" + byType->name + "\" registered again as \"" + name + "\""
                                      : "component name \"" + name + "\" registered again for another type") +
                                  "; the first registration stays");
  return true;
}

// byName_ owns the entry and byType_ borrows it, so the type entry must be made before p is moved
// from. The heap allocation keeps the pointer valid when either map rehashes.
void ComponentRegistry::Insert(ComponentType t) {
  auto p = std::make_unique<ComponentType>(std::move(t));
  byType_[p->type] = p.get();
  byName_[p->name] = std::move(p);
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [n, t] : byName_) out.push_back(n);
  // The hash map has no defined order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// Calls the field's reader directly, so run-time state that ReadFields refuses can be set here.
// The component is live, so reference fix-ups run at once instead of waiting for a scene to finish
// loading.
bool ReadComponentField(Component& c, const std::string& field, const Json& value, LoadContext& ctx, std::string& err) {
  const ComponentType* t = ComponentRegistry::Get().Find(c);
  if (!t) return detail::Fail(err, "component type is not registered");
  const FieldInfo* f = t->Find(field);
  if (!f) return detail::Fail(err, t->name + " has no field \"" + field + "\"");
  if (!f->read(t->self(&c), value, ctx, err)) return false;
  for (auto& fix : ctx.fixups)
    if (!fix(err)) return false;
  ctx.fixups.clear();
  return true;
}

bool WriteComponentField(const Component& c, const std::string& field, Json& out, std::string& err) {
  const ComponentType* t = ComponentRegistry::Get().Find(c);
  if (!t) return detail::Fail(err, "component type is not registered");
  const FieldInfo* f = t->Find(field);
  if (!f) return detail::Fail(err, t->name + " has no field \"" + field + "\"");
  // self takes a non-const pointer, hence the cast; the writer receives it as const again.
  out = f->write(t->self(const_cast<Component*>(&c)));
  return true;
}

}  // namespace pt

namespace pt {

Component* FindActionTarget(GameObject& o, std::string_view action) {
  for (auto& c : o.Components()) {
    const ComponentType* t = ComponentRegistry::Get().Find(*c);
    if (t && t->FindAction(action)) return c.get();
  }
  return nullptr;
}

bool InvokeComponentAction(Component& c, std::string_view action, const Json& arg, std::string& err) {
  const ComponentType* t = ComponentRegistry::Get().Find(c);
  if (!t) return detail::Fail(err, "component type is not registered");
  const ActionInfo* a = t->FindAction(action);
  if (!a) return detail::Fail(err, t->name + " has no action \"" + std::string(action) + "\"");
  // The action casts its void pointer back to the declaring type, so it must get the pointer from
  // self, not the Component's address.
  return a->invoke(t->self(&c), arg, err);
}

}  // namespace pt
