#include "platform/scene/Layers.h"

namespace pt {
namespace {
std::vector<std::string>& Table() {
  static std::vector<std::string> t = {"Default", "TransparentFX", "Ignore Raycast", "Ground", "Water", "UI",
                                       "Player", "NPCVehicle", "SnowTrigger", "Obstacle", "Pet", "Pickup",
                                       "Trigger", "Debris", "VehicleExit"};
  return t;
}
}  // namespace

int Layers::IndexOf(std::string_view name) {
  auto& t = Table();
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == name) return static_cast<int>(i);
  return -1;
}

int Layers::Define(std::string_view name) {
  int i = IndexOf(name);
  if (i >= 0) return i;
  auto& t = Table();
  if (static_cast<int>(t.size()) >= kMax) return -1;
  t.emplace_back(name);
  return static_cast<int>(t.size()) - 1;
}

const std::string& Layers::NameOf(int index) {
  static const std::string none;
  auto& t = Table();
  return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : none;
}

unsigned Layers::Mask(std::initializer_list<std::string_view> names) {
  unsigned m = 0;
  for (auto n : names) {
    int i = IndexOf(n);
    if (i >= 0) m |= 1u << i;
  }
  return m;
}

const std::vector<std::string>& Layers::All() { return Table(); }

}  // namespace pt
