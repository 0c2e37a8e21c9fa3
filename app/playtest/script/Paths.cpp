/*
 * Turns the dotted paths of a script into a place in the running scene or the progress record, and
 * reads or writes Json there. ObjectEnd decides where the object name stops, LocateOn fills a
 * Target with the object, the component and the member, and ReadTarget or WriteTarget then works
 * on that Target. Paths beginning with save. skip this and go straight to the fields of
 * SaveManager::data. Failures return false, mostly with a message in error, and a Target may be
 * used only after LocateOn has returned true.
 */
#include "app/playtest/script/Paths.h"

#include <functional>

#include "app/playtest/script/Values.h"
#include "game/flow/SaveManager.h"
#include "platform/data/LoadContext.h"
#include "platform/data/ObjectPath.h"
#include "platform/data/Reflect.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace pt::script {

bool IsObjectProperty(const std::string& s) {
  static const char* names[] = {"active",     "activeInHierarchy",
                                "position",   "localPosition",
                                "rotation",   "localRotation",
                                "forward",    "right",
                                "up",         "scale",
                                "localScale", "name",
                                "tag",        "childCount"};
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

// rfind from position 0 can match only at the start, so this is a prefix test. The size check
// refuses a bare "save." with no field after it.
bool IsSavePath(const std::string& path) { return path.rfind("save.", 0) == 0 && path.size() > 5; }

// Checks only the form, without a scene. "Car.position" passes because its second part is an
// object property, "Car.speed" fails, and "Car.Mover.speed" passes on its three parts whether or
// not such a component exists; Locate finds that out later.
bool ValidPath(const std::string& path) {
  if (IsSavePath(path)) return true;
  std::vector<std::string> parts = SplitDots(path);
  for (const std::string& p : parts)
    if (p.empty()) return false;
  if (parts.size() < 2) return false;
  return parts.size() >= 3 || IsObjectProperty(parts[1]);
}

GameObject* FindObject(Engine& engine, const std::string& path) { return FindObjectByPath(engine.scenes(), path); }

// An object already marked for destruction counts as gone, though its pointer still works.
bool Present(const GameObject* o) { return o && !o->DestroyPending() && !o->Destroyed(); }

// The callback runs on for the remaining objects after a match, so the test of found is what keeps
// the first one.
GameObject* FindById(Engine& engine, unsigned long long id) {
  GameObject* found = nullptr;
  engine.scenes().ForEachObject([&](GameObject& o) {
    if (!found && o.Id() == id) found = &o;
  });
  return found;
}

namespace {

// Where a dotted path's object name ends: before the first part that is an object property or
// a registered component type, else before the last two parts.
size_t ObjectEnd(const std::vector<std::string>& parts) {
  // Starts at 1 because the first part belongs to the object name even when it reads like a
  // property. "Car.v2.position.y" stops at index 2, which gives the object "Car.v2".
  for (size_t i = 1; i < parts.size(); ++i)
    if (IsObjectProperty(parts[i]) || ComponentRegistry::Get().Find(parts[i])) return i;
  // Nothing was recognised, so the last two parts are taken as component and field. The lookup can
  // then still report which object or component is missing.
  return parts.size() >= 3 ? parts.size() - 2 : 1;
}

bool Locate(Engine& engine, const std::string& path, Target& t, std::string& error) {
  std::vector<std::string> parts = SplitDots(path);
  const size_t end = ObjectEnd(parts);
  const std::string name = Join(parts, 0, end);
  GameObject* o = FindObject(engine, name);
  if (!Present(o)) {
    error = "no object named \"" + name + "\"";
    return false;
  }
  return LocateOn(*o, std::move(parts), end, t, error);
}

Json VecJson(const Vec3& v) { return Codec<Vec3>::Write(v); }

// The last return stands for childCount without testing for it. It relies on LocateOn having
// checked the name with IsObjectProperty, so a name added to that list needs its own branch here
// or it reads as the child count.
Json ObjectProperty(const GameObject& o, const std::string& p) {
  const Transform& tr = o.transform();
  if (p == "active") return o.ActiveSelf();
  if (p == "activeInHierarchy") return o.ActiveInHierarchy();
  if (p == "position") return VecJson(tr.Position());
  if (p == "localPosition") return VecJson(tr.LocalPosition());
  if (p == "rotation") return VecJson(tr.EulerAngles());
  if (p == "localRotation") return VecJson(tr.LocalEulerAngles());
  if (p == "forward") return VecJson(tr.Forward());
  if (p == "right") return VecJson(tr.Right());
  if (p == "up") return VecJson(tr.Up());
  if (p == "scale") return VecJson(tr.LossyScale());
  if (p == "localScale") return VecJson(tr.LocalScale());
  if (p == "name") return o.Name();
  if (p == "tag") return o.Tag();
  return o.ChildCount();
}

// The progress record's field of a "save.FIELD" path, or nullptr with a message.
const FieldInfo* RecordField(const std::string& name, std::string& error) {
  // A progress record that does not exist yet gives the same message as an unknown field, and
  // callers need to test only for nullptr.
  const FieldInfo* f = SaveManager::data ? FieldsOf<SaveGameData>().Find(name) : nullptr;
  if (!f) error = "the progress record has no field \"" + name + "\"";
  return f;
}

// OBJECT.MeshRenderer.material.NAME: a property of the material the renderer draws with (its own
// instance once it has one), or the material's name.
bool MaterialProperty(const Target& t, Json& out, std::string& error) {
  // The static_cast and the index into parts both rely on IsMaterialRead having returned true for
  // this target.
  const Material& m = static_cast<const MeshRenderer*>(t.component)->DrawMaterial();
  const std::string& name = t.parts[t.subsFrom];
  if (name == "name") {
    out = m.name;
    return true;
  }
  const pt::MaterialProperty* p = m.Find(name);
  if (!p) {
    error = "the material \"" + m.name + "\" has no property \"" + name + "\"";
    return false;
  }
  const Vec4& v = p->value;
  if (p->type == PropertyType::Float)
    out = v.x;
  else if (p->type == PropertyType::Texture)
    out = p->texture ? "texture" : nullptr;
  else
    out = Json::array({v.x, v.y, v.z, v.w});
  return true;
}

// Needs a part after "material". A path that ends at material itself is read as an ordinary
// reflected field instead.
bool IsMaterialRead(const Target& t) {
  return t.component && t.member == "material" && t.subsFrom < t.parts.size() &&
         dynamic_cast<const MeshRenderer*>(t.component);
}

}  // namespace

// Expects a fresh Target, since a component already set would keep the search below from choosing
// one. parts may start with the object name, which at skips: "Car.position.y" with at 1 gives
// member position and subsFrom 2. An object property wins over a component type of the same name.
bool LocateOn(GameObject& o, std::vector<std::string> parts, size_t at, Target& t, std::string& error) {
  t.object = &o;
  t.parts = std::move(parts);
  if (at >= t.parts.size()) {
    error = "name a property or a component's field of \"" + o.Name() + "\"";
    return false;
  }
  if (IsObjectProperty(t.parts[at])) {
    t.member = t.parts[at];
    t.subsFrom = at + 1;
    return true;
  }
  const std::string& type = t.parts[at];
  // With several components of one type, the first in the object's list is taken.
  for (auto& c : o.Components())
    if (!t.component && c->TypeName() == type) t.component = c.get();
  if (!t.component) {
    error = "object \"" + o.Name() + "\" has no " + type + " component";
    return false;
  }
  if (at + 1 >= t.parts.size()) {
    error = Join(t.parts, 0, t.parts.size()) + ": name a field of " + type;
    return false;
  }
  t.member = t.parts[at + 1];
  t.subsFrom = at + 2;
  return true;
}

// Reads the whole member first, then lets Parts go down through what is left of the path.
bool ReadTarget(const Target& t, Json& out, std::string& error) {
  size_t from = t.subsFrom;
  if (!t.component) {
    out = ObjectProperty(*t.object, t.member);
  } else if (t.member == "enabled") {  // every component's switch
    out = t.component->Enabled();
  } else if (IsMaterialRead(t)) {
    if (!MaterialProperty(t, out, error)) return false;
    // The material property's name was used up as well. In "Car.MeshRenderer.material.NAME.x"
    // subsFrom is 3, so Parts must start at 4, where x stands.
    ++from;
  } else if (!WriteComponentField(*t.component, t.member, out, error)) {
    return false;
  }
  return Parts(out, t.parts, from, error);
}

bool ReadPath(Engine& engine, const std::string& path, Json& out, std::string& error) {
  if (IsSavePath(path)) {
    std::vector<std::string> parts = SplitDots(path.substr(5));
    const FieldInfo* f = RecordField(parts[0], error);
    if (!f) return false;
    // write is named from the Json side: it takes the field out of the record, and read in
    // WritePath puts a value in.
    out = f->write(SaveManager::data.get());
    return Parts(out, parts, 1, error);
  }
  Target t;
  return Locate(engine, path, t, error) && ReadTarget(t, out, error);
}

namespace {

// Strict about the type: a number or a text is refused, and apply runs only for a real boolean.
bool WriteBool(const Json& value, const char* what, std::string& error, const std::function<void(bool)>& apply) {
  if (!value.is_boolean()) {
    error = std::string(what) + " takes true or false";
    return false;
  }
  apply(value.get<bool>());
  return true;
}

bool WriteProperty(GameObject& o, const std::string& member, const Json& value, LoadContext& ctx, std::string& error) {
  if (member == "active") return WriteBool(value, "active", error, [&](bool on) { o.SetActive(on); });
  // The last else below takes localScale for granted, so a name added here needs a branch of its
  // own there. Rotations are set as Euler angles.
  const bool settable = member == "position" || member == "localPosition" || member == "rotation" ||
                        member == "localRotation" || member == "localScale";
  if (!settable) {
    error = member + " can only be read";
    return false;
  }
  Vec3 v;
  // The value is decoded before the transform is touched, so a bad value changes nothing.
  if (!Codec<Vec3>::Read(value, v, ctx, error)) return false;
  Transform& tr = o.transform();
  if (member == "position")
    tr.Position(v);
  else if (member == "localPosition")
    tr.LocalPosition(v);
  else if (member == "rotation")
    tr.EulerAngles(v);
  else if (member == "localRotation")
    tr.LocalEulerAngles(v);
  else
    tr.LocalScale(v);
  return true;
}

// A part (position.y, color.a): the whole value is read, changed in that part, written back.
bool WritePart(Engine& engine, const std::string& file, const Target& t, const Json& value, std::string& error) {
  // Cut back to the member itself, so that the closing WriteTarget finds no parts left and does
  // not come back here. With a position of 1, 2, 3, setting position.y to 5 reads all three and
  // writes 1, 5, 3.
  Target whole = t;
  whole.parts.resize(t.subsFrom);
  Json all;
  if (IsMaterialRead(t)) return error = "material properties can only be read", false;
  if (!ReadTarget(whole, all, error)) return false;
  Json* slot = &all;
  for (size_t i = t.subsFrom; i < t.parts.size(); ++i) {
    // Part tries the step on a copy, while slot moves through the real value. A refused part ends
    // the write before operator[] could add a missing key.
    Json probe = *slot;
    if (t.parts[i] == "length") return error = "length can only be read", false;
    if (!Part(probe, t.parts[i], error)) return false;
    slot = slot->is_array() ? &(*slot)[PartIndex(t.parts[i])] : &(*slot)[t.parts[i]];
  }
  *slot = value;
  // Writing back through WriteTarget keeps its rules for parts too: forward.x fails because
  // forward can only be read.
  return WriteTarget(engine, file, whole, all, error);
}

}  // namespace

bool WriteTarget(Engine& engine, const std::string& file, const Target& t, const Json& value, std::string& error) {
  if (t.subsFrom < t.parts.size()) return WritePart(engine, file, t, value, error);
  LoadContext ctx;
  ctx.file = file;
  ctx.scene = &engine.scenes().ActiveScene();
  ctx.live = &engine.scenes();  // reference fields take object names and paths
  if (!t.component) return WriteProperty(*t.object, t.member, value, ctx, error);
  if (t.member != "enabled") return ReadComponentField(*t.component, t.member, value, ctx, error);
  return WriteBool(value, "enabled", error, [&](bool on) { t.component->Enabled(on); });
}

bool WritePath(Engine& engine, const std::string& file, const std::string& path, const Json& value,
               std::string& error) {
  if (IsSavePath(path)) {
    LoadContext ctx;
    ctx.file = file;
    ctx.scene = &engine.scenes().ActiveScene();
    ctx.live = &engine.scenes();
    // Everything after "save." is taken as one field name here, while ReadPath splits it at the
    // dots.
    const FieldInfo* f = RecordField(path.substr(5), error);
    return f && f->read(SaveManager::data.get(), value, ctx, error);
  }
  Target t;
  return Locate(engine, path, t, error) && WriteTarget(engine, file, t, value, error);
}

namespace {

// The first of the object's components whose type has a field of this name.
Component* ComponentWithField(GameObject& o, const std::string& field) {
  for (auto& c : o.Components()) {
    // A component whose type is not registered has no known fields and is passed over.
    const ComponentType* type = ComponentRegistry::Get().Find(*c);
    if (type && type->Find(field)) return c.get();
  }
  return nullptr;
}

bool IsReference(const Target& t) {
  const ComponentType* type = t.component ? ComponentRegistry::Get().Find(*t.component) : nullptr;
  const FieldInfo* f = type ? type->Find(t.member) : nullptr;
  return f && (f->typeName == std::string("object") || f->typeName == std::string("component"));
}

}  // namespace

// field carries no object name and must not be empty, since its first part decides the form. A
// bare field name gets the type of the component that has it put in front, so "speed" becomes
// "Mover.speed" and goes the same way as a written one.
bool ReadOwnField(Engine& engine, GameObject& o, const std::vector<std::string>& field, Json& out, std::string& error) {
  Target t;
  const std::string& head = field[0];
  if (!IsObjectProperty(head) && !ComponentRegistry::Get().Find(head)) {
    Component* c = ComponentWithField(o, head);
    if (!c) return error = "object \"" + o.Name() + "\" has no field \"" + head + "\"", false;
    std::vector<std::string> parts = field;
    parts.insert(parts.begin(), c->TypeName());
    if (!LocateOn(o, std::move(parts), 0, t, error)) return false;
  } else if (!LocateOn(o, field, 0, t, error)) {
    return false;
  }
  if (!ReadTarget(t, out, error)) return false;
  // Only a reference read whole is turned into a name. An id that no object has stays a number.
  if (IsReference(t) && t.subsFrom == t.parts.size() && out.is_number_unsigned()) {
    GameObject* to = FindById(engine, out.get<unsigned long long>());
    out = to ? Json(to->Name()) : out;
  }
  return true;
}

}  // namespace pt::script
