/*
 * Keeps one table of layer names for the whole process, where an empty string marks a free slot.
 * Lookups scan it from slot 0, and both Define and Assign keep a name from landing on two slots.
 */
#include "platform/scene/Layers.h"

#include <array>

namespace pt {
namespace {
std::array<std::string, Layers::kMax>& Table() {
  static std::array<std::string, Layers::kMax> t = {"Default", "TransparentFX", "Ignore Raycast",
                                                    "Ground",  "Water",         "UI"};
  return t;
}
}  // namespace

int Layers::IndexOf(std::string_view name) {
  // An empty name would otherwise match the first free slot.
  if (name.empty()) return -1;
  auto& t = Table();
  for (int i = 0; i < kMax; ++i)
    if (t[i] == name) return i;
  return -1;
}

int Layers::Define(std::string_view name) {
  int i = IndexOf(name);
  if (i >= 0 || name.empty()) return i;
  auto& t = Table();
  for (int slot = kMax - 1; slot >= kBuiltIn; --slot)
    if (t[slot].empty()) {
      t[slot] = name;
      return slot;
    }
  return -1;
}

bool Layers::Assign(int index, std::string_view name) {
  if (index < kBuiltIn || index >= kMax || name.empty()) return false;
  auto& t = Table();
  if (t[index] == name) return true;
  if (!t[index].empty() || IndexOf(name) >= 0) return false;
  t[index] = name;
  return true;
}

const std::string& Layers::NameOf(int index) {
  static const std::string none;
  return index >= 0 && index < kMax ? Table()[index] : none;
}

unsigned Layers::Mask(std::initializer_list<std::string_view> names) {
  unsigned m = 0;
  for (auto n : names) {
    int i = IndexOf(n);
    // "Ground" in slot 3 and "UI" in slot 5 give 8 | 32 = 40. The unsigned 1 keeps the shift valid
    // for slot 31.
    if (i >= 0) m |= 1u << i;
  }
  return m;
}

}  // namespace pt
