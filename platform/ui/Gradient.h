#pragma once
// A colour gradient over t in [0, 1]: colour keys and alpha keys, each blended linearly between
// neighbouring keys and held flat before the first and after the last.
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Reflect.h"

namespace pt {

struct GradientColorKey {
  Color color;
  float time = 0;
  static void Reflect(Fields<GradientColorKey>& f) {
    f.Field("color", &GradientColorKey::color).Field("time", &GradientColorKey::time);
  }
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  static void Reflect(Fields<GradientAlphaKey>& f) {
    f.Field("alpha", &GradientAlphaKey::alpha).Field("time", &GradientAlphaKey::time);
  }
};

struct Gradient {
  std::vector<GradientColorKey> colorKeys;  // sorted by time when evaluated
  std::vector<GradientAlphaKey> alphaKeys;
  // Colour at t (clamped to [0, 1]). No colour keys gives white, no alpha keys opaque.
  Color Evaluate(float t) const;
  static void Reflect(Fields<Gradient>& f) {
    f.Field("colorKeys", &Gradient::colorKeys).Field("alphaKeys", &Gradient::alphaKeys);
  }
};

}  // namespace pt
