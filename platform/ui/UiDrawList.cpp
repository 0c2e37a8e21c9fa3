/*
 * Appends shapes to one shared vertex and index list, each offset by the vertices already there.
 */
#include "platform/ui/UiDrawList.h"

namespace pt {

void UiDrawList::AddQuad(const Vec2& p0, const Vec2& p1, const Vec2& uv0, const Vec2& uv1, const Color& c) {
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({{p0.x, p0.y}, {uv0.x, uv1.y}, c});  // lower-left
  vertices.push_back({{p1.x, p0.y}, {uv1.x, uv1.y}, c});  // lower-right
  vertices.push_back({{p1.x, p1.y}, {uv1.x, uv0.y}, c});  // upper-right
  vertices.push_back({{p0.x, p1.y}, {uv0.x, uv0.y}, c});  // upper-left
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

void UiDrawList::AddFan(const std::vector<UiVertex>& fan) {
  // Fewer than three points make no triangle.
  if (fan.size() < 3) return;
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), fan.begin(), fan.end());
  // Five points give three triangles: 0 1 2, 0 2 3 and 0 3 4, counted from base.
  for (uint32_t i = 1; i + 1 < fan.size(); ++i) {
    indices.push_back(base);
    indices.push_back(base + i);
    indices.push_back(base + i + 1);
  }
}

}  // namespace pt
