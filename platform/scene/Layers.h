#pragma once
// Named object layers: 32 slots. The engine's own are "Default" (0), "TransparentFX",
// "Ignore Raycast", "Ground", "Water" and "UI" (5); a game assigns its layers to slots of its
// choosing at start-up (Assign), since masks saved as numbers in scene files count on them.
// Names defined on the fly (a scene file's "layers" list, a test) take the highest free slot,
// so that the low slots stay for the game.
#include <initializer_list>
#include <string>
#include <string_view>

namespace pt {

class Layers {
 public:
  static constexpr int kMax = 32;
  static constexpr int kBuiltIn = 6;  // slots 0..5 are the engine's
  // Index of a layer name, or -1 if it is not defined.
  static int IndexOf(std::string_view name);
  // Defines a layer in the highest free slot (or returns its index); -1 when all are taken.
  static int Define(std::string_view name);
  // Gives slot `index` the name; true when it has it now. False (nothing changes) for a slot
  // outside kBuiltIn..kMax-1, a slot named otherwise, or a name that is on another slot.
  static bool Assign(int index, std::string_view name);
  // The name of a slot; empty for a free slot or an index outside 0..kMax-1.
  static const std::string& NameOf(int index);
  // Bit mask of the named layers; unknown names are ignored.
  static unsigned Mask(std::initializer_list<std::string_view> names);
};

}  // namespace pt
