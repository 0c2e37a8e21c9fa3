/*
 * Records coloured world-space lines as vertex pairs. Boxes and spheres are built from Line calls,
 * so its enabled test covers them too.
 */
#include "platform/render/DebugDraw.h"

#include <algorithm>
#include <cmath>

namespace pt {

void DebugDraw::Line(const Vec3& a, const Vec3& b, const Color& color) {
  if (!enabled) return;
  vertices_.push_back({a, color});
  vertices_.push_back({b, color});
}

void DebugDraw::WireBox(const Vec3& center, const Vec3& size, const Color& color, const Quat& rotation) {
  Vec3 h = size * 0.5f;
  // Each bit of i picks the sign on one axis: corner 5 (binary 101) is +x, -y, +z.
  auto corner = [&](int i) {
    Vec3 p{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    return center + rotation * p;
  };
  // An edge joins two corners that differ in one bit. Starting only where that bit is clear draws
  // each of the twelve once.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) Line(corner(i), corner(i | bit), color);
}

void DebugDraw::WireSphere(const Vec3& center, float radius, const Color& color, int segments) {
  segments = std::max(segments, 3);
  for (int axis = 0; axis < 3; ++axis) {
    auto point = [&](int s) {
      float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float c = std::cos(a) * radius, d = std::sin(a) * radius;
      Vec3 p = axis == 0 ? Vec3(0, c, d) : axis == 1 ? Vec3(c, 0, d) : Vec3(c, d, 0);
      return center + p;
    };
    for (int s = 0; s < segments; ++s) Line(point(s), point(s + 1), color);
  }
}

}  // namespace pt
