#pragma once
// Named object layers (at most 32). "Default" is layer 0; the rest are the game's own.
#include <string>
#include <string_view>
#include <vector>

namespace pt {

class Layers {
 public:
  static constexpr int kMax = 32;
  // Index of a layer name, or -1 if it is not defined.
  static int IndexOf(std::string_view name);
  // Defines a layer (or returns the existing index); -1 when all 32 are taken.
  static int Define(std::string_view name);
  static const std::string& NameOf(int index);
  // Bit mask of the named layers; unknown names are ignored.
  static unsigned Mask(std::initializer_list<std::string_view> names);
  static const std::vector<std::string>& All();
};

}  // namespace pt
