/*
 * Gathers level shapes into one indexed triangle list with a walkable flag per triangle.
 * Rectangles, planes and boxes all go through AddQuad, which keeps indices and flags in step. A
 * solid box is stored twice: as unwalkable triangles, and as a footprint with a height range in
 * solids.
 */
#include "platform/nav/NavGeometry.h"

#include <algorithm>

namespace pt {

void NavGeometry::Clear() {
  vertices.clear();
  triangles.clear();
  walkable.clear();
  solids.clear();
}

void NavGeometry::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, bool isWalkable) {
  const int32_t base = static_cast<int32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  // Splits the quad along a-c, both halves keeping the corner order, which decides the side they
  // face; hence two flags below.
  triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  walkable.insert(walkable.end(), 2, isWalkable ? 1 : 0);
}

void NavGeometry::AddRectangle(float minX, float minZ, float maxX, float maxZ, float y, bool isWalkable) {
  // This corner order makes the normal point up (+Y); reversing it would turn the floor face down.
  AddQuad({minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}, isWalkable);
}

// The matrix maps a unit cube centred on the origin, so its scale is the full box size. Corners
// are ordered so that faces point outward unless the matrix mirrors.
void NavGeometry::AddBox(const Mat4& m, bool isWalkable) {
  auto p = [&](float x, float y, float z) { return Vec3(m * Vec4(x, y, z, 1)); };
  const float h = 0.5f;
  Vec3 v[8] = {p(-h, -h, -h), p(h, -h, -h), p(h, -h, h), p(-h, -h, h),
               p(-h, h, -h),  p(h, h, -h),  p(h, h, h),  p(-h, h, h)};
  AddQuad(v[4], v[7], v[6], v[5], isWalkable);  // top
  AddQuad(v[0], v[1], v[2], v[3], isWalkable);  // bottom
  AddQuad(v[0], v[4], v[5], v[1], isWalkable);
  AddQuad(v[1], v[5], v[6], v[2], isWalkable);
  AddQuad(v[2], v[6], v[7], v[3], isWalkable);
  AddQuad(v[3], v[7], v[4], v[0], isWalkable);
}

void NavGeometry::AddSolidBox(const Mat4& m) {
  AddBox(m, false);
  NavSolid s;
  const float h = 0.5f;
  const Vec3 base[4] = {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}};
  for (int i = 0; i < 4; ++i) s.footprint[i] = Vec3(m * Vec4(base[i], 1));
  s.minY = 1e30f;
  s.maxY = -1e30f;
  // A tilted box can have its highest or lowest point at any corner, so all eight are measured.
  // The bits of i pick the signs: 5 gives (h, -h, h).
  for (int i = 0; i < 8; ++i) {
    const Vec3 c(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h);
    const float y = (m * Vec4(c, 1)).y;
    s.minY = std::min(s.minY, y);
    s.maxY = std::max(s.maxY, y);
  }
  solids.push_back(s);
}

void NavGeometry::AddPlane(const Mat4& m, bool isWalkable) {
  auto p = [&](float x, float z) { return Vec3(m * Vec4(x, 0, z, 1)); };
  AddQuad(p(-0.5f, -0.5f), p(-0.5f, 0.5f), p(0.5f, 0.5f), p(0.5f, -0.5f), isWalkable);
}

void NavGeometry::Append(const NavGeometry& o) {
  const int32_t base = static_cast<int32_t>(vertices.size());
  vertices.insert(vertices.end(), o.vertices.begin(), o.vertices.end());
  // Indices shift past the vertices already here: with 8 present, index 2 becomes 10. The base
  // must therefore be taken before the vertices are appended.
  for (int32_t t : o.triangles) triangles.push_back(base + t);
  walkable.insert(walkable.end(), o.walkable.begin(), o.walkable.end());
  solids.insert(solids.end(), o.solids.begin(), o.solids.end());
}

}  // namespace pt
