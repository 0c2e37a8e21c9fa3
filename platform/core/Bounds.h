#pragma once
// Axis-aligned bounding box in world or local units.
#include "platform/core/Math.h"

namespace pt {

struct Bounds {
  Vec3 min{0};
  Vec3 max{0};

  static Bounds FromCenterSize(const Vec3& center, const Vec3& size);
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
  bool Contains(const Vec3& p) const;
  bool Intersects(const Bounds& other) const;
  // Grows the box to include p (or the other box).
  void Encapsulate(const Vec3& p);
  void Encapsulate(const Bounds& other);
  // The box around this box transformed by m (exact for the transformed corners).
  Bounds Transformed(const Mat4& m) const;
};

}  // namespace pt
