#pragma once
// Triangles the UI asks the renderer to draw this frame: positions in screen pixels (origin
// lower-left), texture coordinates into the UI atlas, a colour per vertex. Drawn in order.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace pt {

struct UiVertex {
  Vec2 pos;
  Vec2 uv;
  Color color;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  // An axis-aligned quad; uv0 belongs to the top-left corner (p0 is lower-left, p1 upper-right).
  void AddQuad(const Vec2& p0, const Vec2& p1, const Vec2& uv0, const Vec2& uv1, const Color& c);
  // A fan around vertex 0 of `fan`.
  void AddFan(const std::vector<UiVertex>& fan);
  size_t QuadCount() const { return indices.size() / 6; }
};

}  // namespace pt
