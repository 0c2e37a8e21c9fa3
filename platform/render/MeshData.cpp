/*
 * Builds triangle meshes on the CPU by appending vertices and indices. Each adder notes the
 * current vertex count as its base before pushing, so new indices point at its own vertices and
 * earlier geometry stays untouched.
 */
#include "platform/render/MeshData.h"

namespace pt {

Bounds MeshData::ComputeBounds() const {
  if (vertices.empty()) return {};
  // Starts from the first vertex, as a default box could pull the origin into a mesh that lies
  // away from it.
  Bounds b{vertices[0].position, vertices[0].position};
  for (const Vertex& v : vertices) b.Encapsulate(v.position);
  return b;
}

void MeshData::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec2& ua, const Vec2& ub, const Vec2& uc,
                           const Color& color) {
  Vec3 n = SafeNormalize(glm::cross(b - a, c - a));
  uint32_t base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({a, n, ua, color});
  vertices.push_back({b, n, ub, color});
  vertices.push_back({c, n, uc, color});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void MeshData::AddQuad(const Vec3& bl, const Vec3& tl, const Vec3& tr, const Vec3& br, const Vec4& uv,
                       const Color& color) {
  Vec3 n = SafeNormalize(glm::cross(tl - bl, tr - bl));
  // If bl, tl and tr lie on one line, the first triangle has no area, so the normal comes from the
  // second.
  if (n == Vec3(0)) n = SafeNormalize(glm::cross(tr - bl, br - bl));
  uint32_t base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({bl, n, {uv.x, uv.y}, color});
  vertices.push_back({tl, n, {uv.x, uv.w}, color});
  vertices.push_back({tr, n, {uv.z, uv.w}, color});
  vertices.push_back({br, n, {uv.z, uv.y}, color});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshData::Append(const MeshData& other, const Mat4& m, const Color& color) {
  // The upper 3x3 of m must be invertible, so no axis may be scaled to zero.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  uint32_t base = static_cast<uint32_t>(vertices.size());
  // A mirroring transform flips the winding; swap two corners to keep fronts in front.
  bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  // other must not be this mesh, since pushing can reallocate the vector being read.
  for (const Vertex& v : other.vertices) {
    Color c{v.color.r * color.r, v.color.g * color.g, v.color.b * color.b, v.color.a * color.a};
    vertices.push_back({Vec3(m * Vec4(v.position, 1)), SafeNormalize(nm * v.normal), v.uv, c});
  }
  // With base 4, triangle 0, 1, 2 becomes 4, 5, 6, or 4, 6, 5 when mirrored.
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {base + a, base + b, base + c});
  }
}

MeshData MeshData::FromTriangles(std::span<const Vec3> positions, const Color& color) {
  MeshData m;
  for (size_t i = 0; i + 2 < positions.size(); i += 3)
    m.AddTriangle(positions[i], positions[i + 1], positions[i + 2], {0, 0}, {1, 0}, {0, 1}, color);
  return m;
}

}  // namespace pt
