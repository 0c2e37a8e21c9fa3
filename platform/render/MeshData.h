#pragma once
// CPU-side mesh: vertices and triangle indices. Triangles wind so that cross(b - a, c - a)
// points out of their front face (seen from the front they run clockwise in this left-handed
// world, +X right, +Y up, +Z forward); back faces are culled unless a material is double-sided.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace pt {

struct Vertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};
  Color color{1, 1, 1, 1};  // multiplies the material colour
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  // Box around all vertices; a zero box at the origin for an empty mesh.
  Bounds ComputeBounds() const;
  // Adds one flat triangle; its normal comes from the winding.
  void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec2& ua = {0, 0}, const Vec2& ub = {1, 0},
                   const Vec2& uc = {0, 1}, const Color& color = {});
  // Adds a flat planar quad as two triangles, its corners given as seen from the front:
  // bottom-left, top-left, top-right, bottom-right. uvRect is (u, v) at bottom-left, then at
  // top-right.
  void AddQuad(const Vec3& bl, const Vec3& tl, const Vec3& tr, const Vec3& br, const Vec4& uvRect = {0, 0, 1, 1},
               const Color& color = {});
  // Appends another mesh transformed by m (normals by its inverse transpose), tinted by color.
  void Append(const MeshData& other, const Mat4& m, const Color& color = {});
  // Flat-shaded mesh from a triangle soup: three positions per triangle (a trailing partial
  // triangle is ignored). Meant for debug geometry such as navigation polygons.
  static MeshData FromTriangles(std::span<const Vec3> positions, const Color& color = {});
};

}  // namespace pt
