#pragma once
// Field reflection: each component (and each struct used in fields) declares its fields once,
//   static void Reflect(Fields<MyComponent>& f) { f.Field("speed", &MyComponent::speed); }
// and the same list drives scene loading, the debug inspector and scripted tests.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/data/Codec.h"

namespace pt {

struct FieldInfo {
  std::string name;
  std::string typeName;
  // obj points at the declaring type.
  std::function<bool(void* obj, const Json& j, LoadContext& ctx, std::string& err)> read;
  std::function<Json(const void* obj)> write;
  // Run-time state: readable and settable by scripts and the inspector, refused in scene files.
  bool state = false;
  // Run-time state that can only be read (scripts' and the inspector's view of private state).
  bool readOnly = false;
};

// A click action: a public method a button can call by name, with at most one argument
// (an integer, a float or a string).
struct ActionInfo {
  std::string name;
  std::string argType;  // "" when the method takes no argument
  std::function<bool(void* obj, const Json& arg, std::string& err)> invoke;
};

template <class T>
class Fields {
 public:
  template <class F>
  Fields& Field(const char* name, F T::*member) {
    FieldInfo fi;
    fi.name = name;
    fi.typeName = Codec<F>::TypeName();
    fi.read = [member](void* obj, const Json& j, LoadContext& ctx, std::string& err) {
      return Codec<F>::Read(j, static_cast<T*>(obj)->*member, ctx, err);
    };
    fi.write = [member](const void* obj) { return Codec<F>::Write(static_cast<const T*>(obj)->*member); };
    list_.push_back(std::move(fi));
    return *this;
  }
  // A run-time state member: scripts may read and set it; scene files may not.
  template <class F>
  Fields& State(const char* name, F T::*member) {
    Field(name, member);
    list_.back().state = true;
    return *this;
  }
  // Read-only run-time state: a member or a getter's value, for scripts and the inspector.
  template <class F>
  requires(!std::is_function_v<F>) Fields& ReadOnly(const char* name, F T::*member) {
    return AddReadOnly<F>(name, [member](const T& t) -> const F& { return t.*member; });
  }
  template <class R>
  Fields& ReadOnly(const char* name, R (T::*get)() const) {
    return AddReadOnly<std::decay_t<R>>(name, [get](const T& t) { return (t.*get)(); });
  }
  // A property read and written through methods (a getter/setter pair).
  template <class F>
  Fields& Property(const char* name, F (T::*get)() const, void (T::*set)(F)) {
    FieldInfo fi;
    fi.name = name;
    fi.typeName = Codec<std::decay_t<F>>::TypeName();
    fi.read = [get, set](void* obj, const Json& j, LoadContext& ctx, std::string& err) {
      std::decay_t<F> v = (static_cast<T*>(obj)->*get)();
      if (!Codec<std::decay_t<F>>::Read(j, v, ctx, err)) return false;
      (static_cast<T*>(obj)->*set)(v);
      return true;
    };
    fi.write = [get](const void* obj) { return Codec<std::decay_t<F>>::Write((static_cast<const T*>(obj)->*get)()); };
    list_.push_back(std::move(fi));
    return *this;
  }
  // Limits the field declared last to numbers within [-limit, limit] (each element of a vector):
  // scene data beyond it is refused by name. Applies to scene files and scripts alike.
  Fields& Within(double limit) {
    auto inner = list_.back().read;
    list_.back().read = [inner, limit](void* obj, const Json& j, LoadContext& ctx, std::string& err) {
      return detail::WithinRange(j, limit, err) && inner(obj, j, ctx, err);
    };
    return *this;
  }
  // Includes the fields of a reflected base class.
  template <class B>
  Fields& Base() {
    static_assert(std::is_base_of_v<B, T>);
    Fields<B> b;
    B::Reflect(b);
    for (auto& fi : b.List()) {
      FieldInfo f = fi;
      auto r = fi.read;
      auto w = fi.write;
      f.read = [r](void* obj, const Json& j, LoadContext& ctx, std::string& err) {
        return r(static_cast<B*>(static_cast<T*>(obj)), j, ctx, err);
      };
      f.write = [w](const void* obj) { return w(static_cast<const B*>(static_cast<const T*>(obj))); };
      list_.push_back(std::move(f));
    }
    return *this;
  }
  // A method callable by name from the scene data (button click actions).
  Fields& Action(const char* name, void (T::*fn)()) {
    actions_.push_back({name, "", [fn](void* obj, const Json&, std::string&) {
                          (static_cast<T*>(obj)->*fn)();
                          return true;
                        }});
    return *this;
  }
  template <class A>
  Fields& Action(const char* name, void (T::*fn)(A)) {
    using V = std::decay_t<A>;
    actions_.push_back({name, Codec<V>::TypeName(), [fn](void* obj, const Json& arg, std::string& err) {
                          V v{};
                          LoadContext ctx;
                          if (!Codec<V>::Read(arg, v, ctx, err)) return false;
                          (static_cast<T*>(obj)->*fn)(v);
                          return true;
                        }});
    return *this;
  }
  const std::vector<ActionInfo>& Actions() const { return actions_; }
  const std::vector<FieldInfo>& List() const { return list_; }
  const FieldInfo* Find(std::string_view name) const {
    for (auto& f : list_)
      if (f.name == name) return &f;
    return nullptr;
  }

 private:
  template <class V, class Get>
  Fields& AddReadOnly(const char* name, Get get) {
    FieldInfo fi;
    fi.name = name;
    fi.typeName = Codec<V>::TypeName();
    fi.state = fi.readOnly = true;
    fi.read = [n = std::string(name)](void*, const Json&, LoadContext&, std::string& err) {
      err = "\"" + n + "\" is read-only";
      return false;
    };
    fi.write = [get](const void* obj) { return Codec<V>::Write(get(*static_cast<const T*>(obj))); };
    list_.push_back(std::move(fi));
    return *this;
  }
  std::vector<FieldInfo> list_;
  std::vector<ActionInfo> actions_;
};

template <class T>
const Fields<T>& FieldsOf() {
  static const Fields<T> f = [] {
    Fields<T> x;
    T::Reflect(x);
    return x;
  }();
  return f;
}

// Reads a JSON object into a reflected value; unknown keys are errors, missing keys keep defaults.
bool ReadFields(const std::vector<FieldInfo>& fields, void* obj, const Json& j, LoadContext& ctx, std::string& err,
                bool isComponent);

template <Reflectable T>
requires(!std::is_base_of_v<Component, T>) struct Codec<T> {
  static bool Read(const Json& j, T& v, LoadContext& ctx, std::string& err) {
    return ReadFields(FieldsOf<T>().List(), &v, j, ctx, err, false);
  }
  static Json Write(const T& v) {
    Json o = Json::object();
    for (auto& f : FieldsOf<T>().List()) o[f.name] = f.write(&v);
    return o;
  }
  static const char* TypeName() { return "struct"; }
};

struct ComponentType {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  unsigned hooks = 0;
  std::function<std::unique_ptr<Component>()> create;
  void* (*self)(Component*) = nullptr;  // the component as its own type, for the field accessors
  std::vector<FieldInfo> fields;
  std::vector<ActionInfo> actions;
  const FieldInfo* Find(std::string_view n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const ActionInfo* FindAction(std::string_view n) const {
    for (auto& a : actions)
      if (a.name == n) return &a;
    return nullptr;
  }
};

// The component types scene files may name. Registering is done once per type and name: a
// second Add of the same type under the same name does nothing, so each module's registration
// can be called by every user (the game, each test fixture, the tools) without a guard of its
// own; a type under a second name, or a name for a second type, is a contract breach and the
// first registration stays.
class ComponentRegistry {
 public:
  static ComponentRegistry& Get();

  template <class T>
  void Add(const std::string& name) {
    if (Registered(std::type_index(typeid(T)), name)) return;
    ComponentType t;
    t.name = name;
    t.type = std::type_index(typeid(T));
    t.hooks = HookMaskOf<T>();
    t.create = [] { return std::make_unique<T>(); };
    t.self = [](Component* c) -> void* { return static_cast<T*>(c); };
    if constexpr (Reflectable<T>) {
      t.fields = FieldsOf<T>().List();
      t.actions = FieldsOf<T>().Actions();
    }
    RegisterTypeName(t.type, name);
    Insert(std::move(t));
  }
  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  const ComponentType* Find(const Component& c) const { return Find(std::type_index(typeid(c))); }
  std::vector<std::string> Names() const;

 private:
  // Whether the type or the name is registered already (a breach unless as this pair).
  bool Registered(std::type_index type, const std::string& name) const;
  void Insert(ComponentType t);
  std::unordered_map<std::string, std::unique_ptr<ComponentType>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

// Reads and writes one reflected field of a live component by name (scripted tests, inspector).
bool ReadComponentField(Component& c, const std::string& field, const Json& value, LoadContext& ctx, std::string& err);
bool WriteComponentField(const Component& c, const std::string& field, Json& out, std::string& err);

// The first component of the object whose type declares the named action, or nullptr.
Component* FindActionTarget(GameObject& o, std::string_view action);
// Calls a declared action on a live component; false with a message if it has none by that
// name or the argument does not fit.
bool InvokeComponentAction(Component& c, std::string_view action, const Json& arg, std::string& err);

}  // namespace pt
