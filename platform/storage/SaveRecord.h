#pragma once
// An ordered list of named, typed values: the in-memory form of a saved record and of the
// preference store. Fields keep the order in which they were first set.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pt {

// Type tags as written in the binary format; the numbers are part of the file layout.
enum class FieldType : uint8_t { Int32 = 1, Bool = 2, Float = 3, String = 4 };

struct SaveField {
  std::string name;
  // Alternative order matches FieldType: index 0 is Int32, 1 Bool, 2 Float, 3 String.
  std::variant<int32_t, bool, float, std::string> value;

  FieldType Type() const { return static_cast<FieldType>(value.index() + 1); }
};

class SaveRecord {
 public:
  // Setting a name that exists replaces its value (and type) in place; a new name is appended.
  void SetInt(std::string_view name, int32_t value);
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetString(std::string_view name, std::string_view value);

  // The value under name, or fallback when the name is absent or holds another type.
  int32_t GetInt(std::string_view name, int32_t fallback = 0) const;
  bool GetBool(std::string_view name, bool fallback = false) const;
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  std::string GetString(std::string_view name, std::string_view fallback = {}) const;

  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // nullptr when absent. The pointer is valid until the record is next changed.
  const SaveField* Find(std::string_view name) const;
  // Removes the field; returns false when there was none.
  bool Remove(std::string_view name);
  void Clear() { fields_.clear(); }

  // Fields in declaration order.
  const std::vector<SaveField>& Fields() const { return fields_; }
  size_t Size() const { return fields_.size(); }

  // Same names, order, types and values (floats compared bit for bit, so NaN equals itself).
  bool operator==(const SaveRecord& other) const;

  // Appends without looking for an existing name; the decoder uses it after its own
  // duplicate check.
  void AppendUnchecked(SaveField field) { fields_.push_back(std::move(field)); }

 private:
  SaveField* FindMutable(std::string_view name);
  template <typename T>
  void Set(std::string_view name, T value);

  std::vector<SaveField> fields_;
};

}  // namespace pt
