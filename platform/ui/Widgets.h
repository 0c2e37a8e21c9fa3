#pragma once
// Enumerations shared by the UI widgets and their scene data names.
#include <array>
#include <string_view>

#include "platform/data/Codec.h"

namespace pt {

// Procedural sprites drawn from simple shapes (no image files).
enum class SpriteShape { Rect, RoundedRect, Circle, Ring, Arrow, Coin, Padlock, Truck, Car, Dog, Plane };
inline constexpr int kSpriteShapeCount = 11;

// How an image's fill amount cuts it: not at all, from the left, from the bottom, or clockwise
// from the top.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<SpriteShape> {
  static const std::vector<std::string>& Get() {
    static const std::vector<std::string> n = {"Rect", "RoundedRect", "Circle", "Ring", "Arrow", "Coin",
                                               "Padlock", "Truck", "Car", "Dog", "Plane"};
    return n;
  }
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
    static const std::vector<std::string> n = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                               "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    return n;
  }
};

}  // namespace pt
