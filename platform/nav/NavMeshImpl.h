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
inline constexpr unsigned char kFirstCellArea = 1;
inline constexpr unsigned char kLastCellArea = 62;

struct NavCellState {
  NavCellSquare square;
  unsigned char area = kFirstCellArea;
  bool blocked = true;
  bool removed = false;
  uint32_t firstPolygon = 0;  // into Impl::cellPolygons
  uint32_t polygonCount = 0;
};

struct NavMesh::Impl {
  NavSettings settings;
  std::vector<NavCellState> cells;
  std::vector<dtPolyRef> cellPolygons;  // each cell's polygons, contiguous per cell
  // Cell index of every polygon, by tile index then polygon index; -1 for ground.
  std::vector<std::vector<int32_t>> polygonCells;

  dtNavMesh* nav = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter avoidBlocked;  // planning around blocked cells
  dtQueryFilter allPass;       // snapping, moving along the surface, plowing through snow
  float extents[3] = {2, 4, 2};

  uint32_t generation = 0;
  uint32_t cellVersion = 0;
  bool cellsChanged = false;  // added or removed since the build

  // Reachability over open polygons, for planning with blocked snow avoided.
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
  int CellOf(dtPolyRef ref) const;
  void ApplyCellFlags(const NavCellState& c);
};

}  // namespace pt
