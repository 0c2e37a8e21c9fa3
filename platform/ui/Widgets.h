#pragma once
// Enumerations shared by the UI widgets and their scene data names.
#include <array>
#include <string_view>

#include "platform/data/Codec.h"

namespace pt {

// Procedural sprites drawn from simple shapes (no image files): the built-in ones named here,
// then those a game defines at start-up (UiSprites::Define in platform/ui/UiSprites.h), numbered
// on from kBuiltInSprites. Scene data names a sprite by its name either way.
enum class SpriteShape : int { Rect, RoundedRect, Circle, Ring, Arrow };
inline constexpr int kBuiltInSprites = 5;
// Atlas cells for sprites, built-in and defined.
inline constexpr int kSpriteShapeCount = 31;

// How an image's fill amount cuts it: not at all, from the left, from the bottom, or clockwise
// from the top.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// The built-in sprites' names, then the defined ones'.
template <>
struct EnumNames<SpriteShape> {
  static const std::vector<std::string>& Get();
};
template <>
struct EnumNames<FillMethod> {
  static const std::vector<std::string>& Get() {
    static const std::vector<std::string> n = {"None", "Horizontal", "Vertical", "Radial360"};
    return n;
  }
};
template <>
struct EnumNames<TextAnchor> {
  static const std::vector<std::string>& Get() {
    static const std::vector<std::string> n = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                               "MiddleLeft", "MiddleCenter", "MiddleRight",
                                               "LowerLeft",  "LowerCenter",  "LowerRight"};
    return n;
  }
};

}  // namespace pt
