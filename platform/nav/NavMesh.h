#pragma once
// A level's navigation mesh: built in tiles from static geometry, with blockable areas whose
// polygons are blocked and cleared in constant time (polygon flags, no rebuild), and path
// queries. No exception leaves it; a failed build leaves an empty mesh and says why.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavPath.h"
#include "platform/nav/NavSettings.h"

namespace pt {

// A rectangle of the ground that gets polygons of its own. Rectangles of one grid should tile
// it (side = the grid spacing), so that no path slips between neighbouring cells.
struct NavAreaSquare {
  Vec3 center{0};
  Vec2 size{2.5f, 2.5f};  // side lengths along the rectangle's own x and z
  float yawDegrees = 0;   // rotation about +Y
};

struct NavBuildReport {
  bool ok = false;
  std::string message;  // why the mesh is empty when not ok
  int tileCount = 0;
  int polygonCount = 0;
  int areaPolygonCount = 0;
  int areasWithoutPolygons = 0;  // registered cells over no walkable ground
};

// One polygon for the debug overlay: a convex outline.
struct NavDebugPolygon {
  const Vec3* vertices = nullptr;
  int vertexCount = 0;
  int areaIndex = -1;    // the blockable area the polygon belongs to, or -1 for plain ground
  bool blocked = false;  // the polygon of a blocked cell
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Registers a blockable area and returns its index (0, 1, ... in call order). Cells take effect
  // with the next Build; registering after a build makes NeedsRebuild true.
  int AddArea(const NavAreaSquare& cell, bool blocked);
  // Drops a cell: it stops blocking now (its polygons stay, open) and gets no polygons of its
  // own from the next build; no rebuild is needed.
  // Indices of other cells do not change.
  void RemoveArea(int areaIndex);
  // Forgets all cells (indices restart at 0) and the mesh.
  void Clear();
  int AreaCount() const;

  // Builds the mesh from the geometry and the registered cells, replacing any previous mesh
  // (the generation changes; paths and agents of the old one re-plan).
  NavBuildReport Build(const NavGeometry& geometry, const NavSettings& settings);
  bool IsBuilt() const;
  // Cells were added or removed since the last build.
  bool NeedsRebuild() const;
  const NavSettings& Settings() const;

  // Blocks or clears a cell's polygons: constant time, no rebuild, polygon references stay
  // valid. Before a build it sets the state the build starts with. A bad index is ignored.
  void SetAreaBlocked(int areaIndex, bool blocked);
  bool IsAreaBlocked(int areaIndex) const;
  // Polygons that belong to the cell in the built mesh.
  int AreaPolygonCount(int areaIndex) const;
  // The cell whose polygon lies under the point (within the query extents), or -1.
  int AreaAt(const Vec3& point) const;

  // Plans a path from start to end into `out`, reusing its storage, and returns its status.
  // Start and end snap to the nearest polygon within the query extents whether or not it is
  // blocked, so a start on a blocked area is not moved elsewhere; a destination on a blocked area gives
  // a partial path.
  NavPathStatus FindPath(const Vec3& start, const Vec3& end, NavPath& out,
                         NavFilter filter = NavFilter::AvoidBlocked) const;
  // Nearest point on the mesh within the query extents (all polygons); false when none.
  bool SamplePosition(const Vec3& point, Vec3& onMesh) const;

  // Calls `visit` once per polygon, for the debug overlay.
  void ForEachPolygon(const std::function<void(const NavDebugPolygon&)>& visit) const;

  // Counts builds; paths from another generation are stale.
  uint32_t Generation() const;
  // Counts cell state changes; agents re-check their corridor when it moves.
  uint32_t AreaVersion() const;

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace pt
