#pragma once
// The static input of a navmesh build: triangles, each either a walkable surface (if not too
// steep) or solid, non-walkable matter that removes the ground under and around it.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace pt {

// A solid volume (a building): the ground under it, and within the agent radius around it,
// is not walkable. Footprint corners in order around the base, world space.
struct NavSolid {
  Vec3 footprint[4];
  float minY = 0;
  float maxY = 0;
};

struct NavGeometry {
  std::vector<Vec3> vertices;
  // Three vertex indices per triangle, any winding.
  std::vector<int32_t> triangles;
  // One flag per triangle: false for solid matter that is never walked on (a building).
  std::vector<uint8_t> walkable;
  std::vector<NavSolid> solids;

  void Clear();
  bool Empty() const { return triangles.empty(); }
  // Appends the unit-free quad a-b-c-d (two triangles).
  void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, bool isWalkable = true);
  // Appends a horizontal rectangle at height y over [minX, maxX] x [minZ, maxZ].
  void AddRectangle(float minX, float minZ, float maxX, float maxZ, float y = 0, bool isWalkable = true);
  // Appends the six faces of the unit box [-0.5, 0.5]^3 mapped by `toWorld`.
  void AddBox(const Mat4& toWorld, bool isWalkable = true);
  // Appends the unit box as solid matter: its faces are not walked on and it removes the
  // ground it stands on (a hollow box would otherwise leave walkable ground inside it).
  void AddSolidBox(const Mat4& toWorld);
  // Appends the unit plane [-0.5, 0.5] x [-0.5, 0.5] at y = 0 mapped by `toWorld`.
  void AddPlane(const Mat4& toWorld, bool isWalkable = true);
  void Append(const NavGeometry& other);
};

}  // namespace pt
