#pragma once
// World-space debug lines, drawn over the scene by frame cameras and cleared at the end of
// every frame.
#include <vector>

#include "platform/core/Math.h"

namespace pt {

struct LineVertex {
  Vec3 position{0};
  Color color;
};

class DebugDraw {
 public:
  void Line(const Vec3& a, const Vec3& b, const Color& color);
  // The twelve edges of a box of `size` centred at `center`, turned by `rotation`.
  void WireBox(const Vec3& center, const Vec3& size, const Color& color, const Quat& rotation = kIdentity);
  // Three great circles of `segments` lines each (at least 3).
  void WireSphere(const Vec3& center, float radius, const Color& color, int segments = 24);
  void Clear() { vertices_.clear(); }
  // Two vertices per line.
  const std::vector<LineVertex>& Vertices() const { return vertices_; }
  int LineCount() const { return static_cast<int>(vertices_.size() / 2); }

  bool enabled = true;  // when false, nothing is recorded

 private:
  std::vector<LineVertex> vertices_;
};

}  // namespace pt
