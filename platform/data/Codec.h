#pragma once
// Reading and writing field values as JSON. A Codec<T> exists for the scalar types, maths and
// colours, enums registered with EnumNames, std::vector of any codec type, references to
// objects and components, templates, and structs with a static Reflect(Fields<T>&).
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Json.h"
#include "platform/data/LoadContext.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Ref.h"

namespace pt {

template <class T>
struct Codec;

template <class T>
class Fields;

// Enum name tables: specialise EnumNames<E>::Get() to return {"Car", "Bus"} for values 0..n-1.
template <class E>
struct EnumNames;

// A template reference: shared by every field that names the same template file.
using TemplateRef = std::shared_ptr<const ObjectTemplate>;

// Asset lookup the codecs need; implemented by the asset database.
TemplateRef LookupTemplate(LoadContext& ctx, const std::string& name, std::string& error);

namespace detail {
std::string JsonKind(const Json& j);
inline bool Fail(std::string& err, const std::string& msg) {
  err = msg;
  return false;
}
bool ReadFloats(const Json& j, float* out, int n, std::string& err);
// True when j (a number or a list of numbers; other kinds pass, their codec judges them) lies
// within [-limit, limit]; otherwise false with a message giving the number and the range.
bool WithinRange(const Json& j, double limit, std::string& err);
}  // namespace detail

// Sane ranges of scene geometry, in world units (positions) and factors (scales). Levels span
// about a hundred units; far beyond these the physics library fails outright (a box scaled 1e19
// or placed at 3e38 corrupts its memory), so the loader refuses them by name.
inline constexpr double kMaxScenePosition = 1e5;  // transform positions and collider centres
inline constexpr double kMaxSceneScale = 1e4;     // transform scales
inline constexpr double kMaxSceneSize = 1e4;      // collider sizes, radii and heights

template <>
struct Codec<bool> {
  static bool Read(const Json& j, bool& v, LoadContext&, std::string& err) {
    if (!j.is_boolean()) return detail::Fail(err, "expected true or false, got " + detail::JsonKind(j));
    v = j.get<bool>();
    return true;
  }
  static Json Write(const bool& v) { return v; }
  static const char* TypeName() { return "bool"; }
};

template <>
struct Codec<int32_t> {
  static bool Read(const Json& j, int32_t& v, LoadContext&, std::string& err) {
    if (j.is_number_integer()) {
      // An unsigned value above INT64_MAX would wrap to a negative one when read as int64.
      if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
        return detail::Fail(err, "integer out of range");
      auto x = j.get<int64_t>();
      if (x < INT32_MIN || x > INT32_MAX) return detail::Fail(err, "integer out of range");
      v = static_cast<int32_t>(x);
      return true;
    }
    if (j.is_number_float()) {
      double d = j.get<double>();
      // Range first: converting a double beyond the integer's range is undefined.
      if (d >= INT32_MIN && d <= INT32_MAX && d == static_cast<double>(static_cast<int32_t>(d))) {
        v = static_cast<int32_t>(d);
        return true;
      }
    }
    return detail::Fail(err, "expected an integer, got " + detail::JsonKind(j));
  }
  static Json Write(const int32_t& v) { return v; }
  static const char* TypeName() { return "int"; }
};

template <>
struct Codec<float> {
  static bool Read(const Json& j, float& v, LoadContext&, std::string& err) {
    if (!j.is_number()) return detail::Fail(err, "expected a number, got " + detail::JsonKind(j));
    double d = j.get<double>();
    // Beyond a float's range the value would turn infinite.
    if (!(d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max()))
      return detail::Fail(err, "the number " + j.dump() + " is beyond the range of a float");
    v = static_cast<float>(d);
    return true;
  }
  static Json Write(const float& v) { return v; }
  static const char* TypeName() { return "float"; }
};

template <>
struct Codec<std::string> {
  static bool Read(const Json& j, std::string& v, LoadContext&, std::string& err) {
    if (!j.is_string()) return detail::Fail(err, "expected a string, got " + detail::JsonKind(j));
    v = j.get<std::string>();
    return true;
  }
  static Json Write(const std::string& v) { return v; }
  static const char* TypeName() { return "string"; }
};

template <int N, class V>
struct VecCodec {
  static bool Read(const Json& j, V& v, LoadContext&, std::string& err) {
    float f[N];
    if (!detail::ReadFloats(j, f, N, err)) return false;
    for (int i = 0; i < N; ++i) v[i] = f[i];
    return true;
  }
  static Json Write(const V& v) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
  static const char* TypeName() { return N == 2 ? "vec2" : N == 3 ? "vec3" : "vec4"; }
};
template <>
struct Codec<Vec2> : VecCodec<2, Vec2> {};
template <>
struct Codec<Vec3> : VecCodec<3, Vec3> {};
template <>
struct Codec<Vec4> : VecCodec<4, Vec4> {};

// Rotations are written as Euler degrees [x, y, z].
template <>
struct Codec<Quat> {
  static bool Read(const Json& j, Quat& v, LoadContext&, std::string& err) {
    float f[3];
    if (!detail::ReadFloats(j, f, 3, err)) return false;
    v = FromEuler({f[0], f[1], f[2]});
    return true;
  }
  static Json Write(const Quat& v) {
    Vec3 e = ToEuler(v);
    return Json::array({e.x, e.y, e.z});
  }
  static const char* TypeName() { return "rotation"; }
};

// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] in 0..1.
// Any JSON value, kept as it is (e.g. a click action's argument).
template <>
struct Codec<Json> {
  static bool Read(const Json& j, Json& v, LoadContext&, std::string&) {
    v = j;
    return true;
  }
  static Json Write(const Json& v) { return v; }
  static const char* TypeName() { return "any"; }
};

template <>
struct Codec<Color> {
  static bool Read(const Json& j, Color& v, LoadContext&, std::string& err);
  static Json Write(const Color& v);
  static const char* TypeName() { return "color"; }
};

template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
  static bool Read(const Json& j, E& v, LoadContext&, std::string& err) {
    const auto& names = EnumNames<E>::Get();
    if (j.is_string()) {
      auto s = j.get<std::string>();
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) {
          v = static_cast<E>(i);
          return true;
        }
      std::string opts;
      for (auto& n : names) opts += (opts.empty() ? "" : ", ") + std::string(n);
      return detail::Fail(err, "unknown value \"" + s + "\" (one of: " + opts + ")");
    }
    if (j.is_number_integer()) {
      auto x = j.get<int64_t>();
      if (x < 0 || x >= static_cast<int64_t>(names.size())) return detail::Fail(err, "enum value out of range");
      v = static_cast<E>(x);
      return true;
    }
    return detail::Fail(err, "expected a name, got " + detail::JsonKind(j));
  }
  static Json Write(const E& v) {
    const auto& names = EnumNames<E>::Get();
    auto i = static_cast<size_t>(v);
    return i < names.size() ? Json(names[i]) : Json(static_cast<int>(i));
  }
  static const char* TypeName() { return "enum"; }
};

template <class T>
struct Codec<std::vector<T>> {
  static bool Read(const Json& j, std::vector<T>& v, LoadContext& ctx, std::string& err) {
    if (!j.is_array()) return detail::Fail(err, "expected a list, got " + detail::JsonKind(j));
    // Elements are read into place: reference fix-ups keep pointers into the vector.
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!Codec<T>::Read(j[i], v[i], ctx, err)) {
        err = "item " + std::to_string(i) + ": " + err;
        return false;
      }
    }
    return true;
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (auto& x : v) a.push_back(Codec<T>::Write(x));
    return a;
  }
  static const char* TypeName() { return "list"; }
};

namespace detail {
// An object reference is an id (number) or a name (string); null means none.
bool ReadObjectRef(const Json& j, LoadContext& ctx, std::string& err,
                   std::function<bool(GameObject*, std::string&)> assign);
Json WriteObjectRef(const GameObject* o);
}  // namespace detail

template <>
struct Codec<Ref<GameObject>> {
  static bool Read(const Json& j, Ref<GameObject>& v, LoadContext& ctx, std::string& err) {
    Ref<GameObject>* slot = &v;
    return detail::ReadObjectRef(j, ctx, err, [slot](GameObject* o, std::string&) {
      *slot = o;
      return true;
    });
  }
  static Json Write(const Ref<GameObject>& v) { return detail::WriteObjectRef(v.Get()); }
  static const char* TypeName() { return "object"; }
};

// A component reference names the object; the component is that object's first of type T.
template <class T>
requires std::is_base_of_v<Component, T>
struct Codec<Ref<T>> {
  static bool Read(const Json& j, Ref<T>& v, LoadContext& ctx, std::string& err) {
    Ref<T>* slot = &v;
    return detail::ReadObjectRef(j, ctx, err, [slot](GameObject* o, std::string& e) {
      T* c = o->GetComponent<T>();
      if (!c) {
        e = "object \"" + o->Name() + "\" has no " + *GameObject::TypeNameOf<T>() + " component";
        return false;
      }
      *slot = c;
      return true;
    });
  }
  static Json Write(const Ref<T>& v) { return detail::WriteObjectRef(v ? &v->gameObject() : nullptr); }
  static const char* TypeName() { return "component"; }
};

template <>
struct Codec<TemplateRef> {
  static bool Read(const Json& j, TemplateRef& v, LoadContext& ctx, std::string& err) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    if (!j.is_string()) return detail::Fail(err, "expected a template name, got " + detail::JsonKind(j));
    v = LookupTemplate(ctx, j.get<std::string>(), err);
    return v != nullptr;
  }
  static Json Write(const TemplateRef& v) { return v ? Json(v->Name()) : Json(nullptr); }
  static const char* TypeName() { return "template"; }
};

template <class T>
concept Reflectable = requires(Fields<T>& f) {
  T::Reflect(f);
};

}  // namespace pt
