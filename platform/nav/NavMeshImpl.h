#pragma once
// Private to platform/nav: the Detour state behind NavMesh, shared with NavAgent.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cstdint>
#include <vector>

#include "platform/nav/NavConnectivity.h"
#include "platform/nav/NavMesh.h"

namespace pt {

static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "NavPath stores 32-bit polygon references");
static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertices are handed to Recast as float triples");

// Polygon flags: every polygon walks; a blocked cell's polygons also carry kPolyBlocked.
inline constexpr unsigned short kPolyWalk = 0x01;
inline constexpr unsigned short kPolyBlocked = 0x02;
// Area ids: plain ground keeps Recast's walkable id; cells take ids from 1 up, chosen so that
// touching cells never share one (on a regular grid a 2 x 2 checkerboard).
inline constexpr unsigned char kGroundArea = 63;
inline constexpr unsigned char kFirstBlockableArea = 1;
inline constexpr unsigned char kLastBlockableArea = 62;

struct NavAreaState {
  NavAreaSquare square;
  unsigned char area = kFirstBlockableArea;
  bool blocked = true;
  bool removed = false;
  uint32_t firstPolygon = 0;  // into Impl::areaPolygons
  uint32_t polygonCount = 0;
};

struct NavMesh::Impl {
  NavSettings settings;
  std::vector<NavAreaState> cells;
  std::vector<dtPolyRef> areaPolygons;  // each cell's polygons, contiguous per cell
  // Cell index of every polygon, by tile index then polygon index; -1 for ground.
  std::vector<std::vector<int32_t>> polygonAreas;

  dtNavMesh* nav = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter avoidBlocked;  // planning around blocked cells
  dtQueryFilter allPass;       // snapping, moving along the surface, driving through blocked areas
  float extents[3] = {2, 4, 2};

  uint32_t generation = 0;
  uint32_t areaVersion = 0;
  bool areasChanged = false;  // added or removed since the build

  // Reachability over open polygons, for planning with blocked areas avoided.
  mutable NavConnectivity connectivity;
  mutable std::vector<int> startLabels;
  // Scratch for path queries.
  mutable std::vector<dtPolyRef> pathPolys;
  mutable std::vector<float> straight;

  Impl();
  ~Impl();
  void Release();
  const dtQueryFilter& Filter(NavFilter f) const { return f == NavFilter::AvoidBlocked ? avoidBlocked : allPass; }
  // Nearest polygon to p within the extents (all-pass), with the nearest point on it; 0 if none.
  dtPolyRef Nearest(const Vec3& p, float* onMesh) const;
  // Plans from a known start polygon into `out` (status, corners, length, corridor).
  NavPathStatus PlanFrom(dtPolyRef startRef, const float* startPos, const Vec3& end, NavFilter filter,
                         NavPath& out) const;
  // Polygon flags for a cell state.
  static unsigned short FlagsFor(bool blocked) { return blocked ? (kPolyWalk | kPolyBlocked) : kPolyWalk; }
  int AreaOf(dtPolyRef ref) const;
  void ApplyAreaFlags(const NavAreaState& c);
};

}  // namespace pt
