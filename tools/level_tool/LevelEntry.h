#pragma once
// One entry of a level description, read field by field, and the error every bad field raises.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace pt::levels {

// Thrown with the whole message "file: entry, field "f": what"; BuildLevelScene returns it.
struct LevelError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A ground point or size: x, and z (the level's "y" on the map).
struct V2 {
  float x = 0, z = 0;
};

inline Json Vec3J(float x, float y, float z) { return Json::array({x, y, z}); }

// One entry of the description, read field by field; unknown fields are an error, so a typo
// never goes unnoticed.
class Entry {
 public:
  Entry(const Json& j, std::string where, const std::string* file) : j_(j), where_(std::move(where)), file_(file) {
    if (!j_.is_object()) Fail("", "expected an object");
  }

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    std::string s = *file_ + ": " + where_;
    if (!field.empty()) s += ", field \"" + field + "\"";
    throw LevelError(s + ": " + what);
  }
  bool Has(const char* key) {
    used_.insert(key);
    return j_.contains(key);
  }
  const Json& Raw(const char* key) {
    used_.insert(key);
    return j_.at(key);
  }
  float Num(const char* key, std::optional<float> def = std::nullopt) {
    if (!Has(key)) {
      if (!def) Fail(key, "missing");
      return *def;
    }
    const Json& v = j_.at(key);
    if (!v.is_number()) Fail(key, "expected a number, got " + v.dump());
    float f = v.get<float>();
    if (!std::isfinite(f)) Fail(key, "expected a finite number");
    return f;
  }
  float Positive(const char* key, std::optional<float> def = std::nullopt) {
    float f = Num(key, def);
    if (!(f > 0)) Fail(key, "must be greater than 0");
    return f;
  }
  int Int(const char* key, std::optional<int> def = std::nullopt) {
    if (!Has(key)) {
      if (!def) Fail(key, "missing");
      return *def;
    }
    const Json& v = j_.at(key);
    if (!v.is_number_integer()) Fail(key, "expected a whole number, got " + v.dump());
    return v.get<int>();
  }
  bool Bool(const char* key, bool def) {
    if (!Has(key)) return def;
    const Json& v = j_.at(key);
    if (!v.is_boolean()) Fail(key, "expected true or false, got " + v.dump());
    return v.get<bool>();
  }
  std::string Str(const char* key, std::optional<std::string> def = std::nullopt) {
    if (!Has(key)) {
      if (!def) Fail(key, "missing");
      return *def;
    }
    const Json& v = j_.at(key);
    if (!v.is_string()) Fail(key, "expected a string, got " + v.dump());
    return v.get<std::string>();
  }
  std::string Color(const char* key, std::optional<std::string> def = std::nullopt) {
    std::string c = Str(key, def);
    bool ok = (c.size() == 7 || c.size() == 9) && c[0] == '#' && std::all_of(c.begin() + 1, c.end(), [](char ch) {
                return std::isxdigit(static_cast<unsigned char>(ch));
              });
    if (!ok) Fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + c + "\"");
    return c;
  }
  // A ground point: [x, z] (or [x, y, z], y ignored).
  V2 Point(const char* key, std::optional<V2> def = std::nullopt) {
    if (!Has(key)) {
      if (!def) Fail(key, "missing");
      return *def;
    }
    return PointOf(j_.at(key), key);
  }
  V2 PointOf(const Json& v, const std::string& field) const {
    if (!v.is_array() || (v.size() != 2 && v.size() != 3)) Fail(field, "expected a point [x, z], got " + v.dump());
    for (auto& n : v)
      if (!n.is_number()) Fail(field, "expected numbers in [x, z], got " + v.dump());
    return {v[0].get<float>(), v[v.size() - 1].get<float>()};
  }
  // A rectangle [x0, z0, x1, z1] with x0 < x1 and z0 < z1.
  std::array<float, 4> Rect(const char* key) {
    if (!Has(key)) Fail(key, "missing");
    const Json& v = j_.at(key);
    if (!v.is_array() || v.size() != 4) Fail(key, "expected a rectangle [x0, z0, x1, z1], got " + v.dump());
    for (auto& n : v)
      if (!n.is_number()) Fail(key, "expected numbers in [x0, z0, x1, z1]");
    std::array<float, 4> r{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    if (!(r[0] < r[2] && r[1] < r[3])) Fail(key, "needs x0 < x1 and z0 < z1, got " + v.dump());
    return r;
  }
  std::vector<std::string> Strings(const char* key, std::vector<std::string> def) {
    if (!Has(key)) return def;
    const Json& v = j_.at(key);
    if (!v.is_array() || v.empty()) Fail(key, "expected a non-empty list of names");
    std::vector<std::string> out;
    for (auto& s : v) {
      if (!s.is_string()) Fail(key, "expected names, got " + s.dump());
      out.push_back(s.get<std::string>());
    }
    return out;
  }
  const Json* List(const char* key) {
    if (!Has(key)) return nullptr;
    const Json& v = j_.at(key);
    if (!v.is_array()) Fail(key, "expected a list");
    return &v;
  }
  // Every field was read: anything else is a typo or a field this tool does not know.
  void Done() const {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!used_.count(it.key()) && it.key() != "comment") Fail(it.key(), "unknown field");
  }
  const std::string& Where() const { return where_; }

 private:
  const Json& j_;
  std::string where_;
  const std::string* file_;
  std::set<std::string> used_;
};

}  // namespace pt::levels
