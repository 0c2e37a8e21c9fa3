/*
 * Keeps the fields in a plain vector and finds them by scanning from the front, so the first field
 * with a name is the one that counts. The four setters share one template that overwrites or
 * appends, and the getters share Find and then check the stored type. Order is part of a record's
 * identity: two records with the same fields set in a different order compare unequal.
 */
#include "platform/storage/SaveRecord.h"

#include <utility>

#include "platform/core/BitCast.h"

namespace pt {

const SaveField* SaveRecord::Find(std::string_view name) const {
  for (const SaveField& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

SaveField* SaveRecord::FindMutable(std::string_view name) {
  for (SaveField& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

template <typename T>
void SaveRecord::Set(std::string_view name, T value) {
  // Overwriting in place keeps the field's position even when the type changes: SetInt("a", 1) and
  // then SetFloat("a", 2) leave one field, now a float, at the same index.
  if (SaveField* f = FindMutable(name)) {
    f->value = std::move(value);
    return;
  }
  fields_.push_back(SaveField{std::string(name), std::move(value)});
}

void SaveRecord::SetInt(std::string_view name, int32_t value) { Set(name, value); }
void SaveRecord::SetBool(std::string_view name, bool value) { Set(name, value); }
void SaveRecord::SetFloat(std::string_view name, float value) { Set(name, value); }
// The view is copied into a string first, because the variant holds an owning string and the
// caller's text may not outlive the call.
void SaveRecord::SetString(std::string_view name, std::string_view value) { Set(name, std::string(value)); }

int32_t SaveRecord::GetInt(std::string_view name, int32_t fallback) const {
  const SaveField* f = Find(name);
  // get_if gives null for another type and nothing is converted: after SetInt("n", 5),
  // GetFloat("n", 1) returns 1.
  const int32_t* v = f ? std::get_if<int32_t>(&f->value) : nullptr;
  return v ? *v : fallback;
}

bool SaveRecord::GetBool(std::string_view name, bool fallback) const {
  const SaveField* f = Find(name);
  const bool* v = f ? std::get_if<bool>(&f->value) : nullptr;
  return v ? *v : fallback;
}

float SaveRecord::GetFloat(std::string_view name, float fallback) const {
  const SaveField* f = Find(name);
  const float* v = f ? std::get_if<float>(&f->value) : nullptr;
  return v ? *v : fallback;
}

std::string SaveRecord::GetString(std::string_view name, std::string_view fallback) const {
  const SaveField* f = Find(name);
  const std::string* v = f ? std::get_if<std::string>(&f->value) : nullptr;
  return v ? *v : std::string(fallback);
}

bool SaveRecord::Remove(std::string_view name) {
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    if (it->name == name) {
      // erase invalidates the iterator, so the loop must end here. Later fields move down one
      // place and keep their order.
      fields_.erase(it);
      return true;
    }
  }
  return false;
}

bool SaveRecord::operator==(const SaveRecord& other) const {
  if (fields_.size() != other.fields_.size()) return false;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const SaveField& a = fields_[i];
    const SaveField& b = other.fields_[i];
    // The type check must come before the comparison below, where std::get would throw on a
    // different alternative.
    if (a.name != b.name || a.value.index() != b.value.index()) return false;
    if (const float* fa = std::get_if<float>(&a.value)) {
      // Comparing bits also tells 0.0 from -0.0, which == would treat as equal.
      if (BitCast<uint32_t>(*fa) != BitCast<uint32_t>(std::get<float>(b.value))) return false;
    } else if (a.value != b.value) {
      return false;
    }
  }
  return true;
}

}  // namespace pt
