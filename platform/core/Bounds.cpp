/*
 * Builds, tests, grows and transforms boxes held as two corners, with min expected not to exceed
 * max on any axis.
 */
#include "platform/core/Bounds.h"

#include <cmath>

namespace pt {

Bounds Bounds::FromCenterSize(const Vec3& center, const Vec3& size) {
  Vec3 half = size * 0.5f;
  return Bounds{center - half, center + half};
}

bool Bounds::Contains(const Vec3& p) const {
  return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

// Boxes that only touch count as intersecting.
bool Bounds::Intersects(const Bounds& o) const {
  return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
         max.z >= o.min.z;
}

void Bounds::Encapsulate(const Vec3& p) {
  min = glm::min(min, p);
  max = glm::max(max, p);
}

void Bounds::Encapsulate(const Bounds& o) {
  min = glm::min(min, o.min);
  max = glm::max(max, o.max);
}

Bounds Bounds::Transformed(const Mat4& m) const {
  // Centre moves with m; the half-size grows by the absolute rotation-scale part.
  Vec3 c = Vec3(m * Vec4(Center(), 1.0f));
  // A half-size of (2, 1, 0) turned 90 degrees about z becomes (1, 2, 0); without the absolute
  // values the negative sine would give a negative extent.
  Vec3 e = Extents();
  Vec3 ext{0};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) ext[row] += std::abs(m[col][row]) * e[col];
  return Bounds{c - ext, c + ext};
}

}  // namespace pt
