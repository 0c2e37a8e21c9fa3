/*
 * Turns level triangles, solid footprints and blockable rectangles into Detour tile data, one tile
 * per call. The constructor checks the input, lays a tile grid over the bounds and sorts the items
 * into the tiles they can influence, border included; on bad input it records an error and leaves
 * the lists empty, so Build must not follow. Build then runs the Recast steps in order: voxels,
 * filters, solids, erosion, area ids, regions, contours, polygons, Detour data. It changes no
 * builder state and gives an error text on failure, or an empty result where nothing is walkable.
 */
#include "platform/nav/NavTileBuilder.h"

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pt {
namespace {

// Recast's context with its error lines kept for the build report; timers off.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string lastError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int) override {
    if (category == RC_LOG_ERROR) lastError = msg;
  }
};

struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Corners of a cell's rectangle, counter-clockwise seen from above.
void AreaCorners(const NavAreaSquare& s, float* out) {
  // At yaw 90 the local x axis becomes (0, 0, -1) and the local z axis (1, 0, 0).
  const float yaw = s.yawDegrees * kDeg2Rad;
  const float cs = Cos(yaw), sn = Sin(yaw);
  const Vec3 ax(cs, 0, -sn);  // local +X in world
  const Vec3 az(sn, 0, cs);   // local +Z in world
  const float hx = s.size.x * 0.5f, hz = s.size.y * 0.5f;
  const Vec3 c[4] = {s.center - ax * hx - az * hz, s.center + ax * hx - az * hz, s.center + ax * hx + az * hz,
                     s.center - ax * hx + az * hz};
  for (int i = 0; i < 4; ++i) {
    out[i * 3 + 0] = c[i].x;
    out[i * 3 + 1] = c[i].y;
    out[i * 3 + 2] = c[i].z;
  }
}

}  // namespace

NavTileBuilder::NavTileBuilder(const NavGeometry& geometry, const NavSettings& settings,
                               const std::vector<NavAreaState>& cells)
    : geometry_(geometry), settings_(settings), areas_(cells) {
  const NavSettings& s = settings_;
  // Written as !(x > 0) so that a NaN size is rejected as well.
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || s.tileSize < 8 || !(s.agentHeight > 0) || s.agentRadius < 0 ||
      s.agentMaxClimb < 0 || s.maxSearchNodes < 16 || s.maxSearchNodes > 65535 || s.maxPathPolygons < 4) {
    error_ = "navigation settings out of range (cell size, cell height, tile size, agent or query sizes)";
    return;
  }
  if (geometry_.triangles.empty()) {
    error_ = "no walkable geometry (no object is marked navigation-static)";
    return;
  }
  if (geometry_.triangles.size() % 3 != 0 || geometry_.walkable.size() != geometry_.triangles.size() / 3) {
    error_ = "navigation geometry is malformed";
    return;
  }
  const int nv = static_cast<int>(geometry_.vertices.size());
  // Also proves that the vertex list is not empty, which taking the address of its first element
  // below relies on.
  for (int32_t t : geometry_.triangles)
    if (t < 0 || t >= nv) {
      error_ = "navigation geometry has a triangle index out of range";
      return;
    }
  rcCalcBounds(&geometry_.vertices[0].x, nv, bmin_, bmax_);
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(bmin_[i]) || !std::isfinite(bmax_[i])) {
      error_ = "navigation geometry has a vertex that is not finite";
      return;
    }
  const float tileWorld = TileWorldSize();
  // Rounded up, at least one: with tiles 32 wide, a level 70 wide takes ceil(2.19) = 3.
  tilesX_ = std::max(1, static_cast<int>(std::ceil((bmax_[0] - bmin_[0]) / tileWorld)));
  tilesZ_ = std::max(1, static_cast<int>(std::ceil((bmax_[2] - bmin_[2]) / tileWorld)));
  if (static_cast<long long>(tilesX_) * tilesZ_ > (1 << 20)) {
    error_ = "the level is too large for the navigation cell size (over a million tiles)";
    return;
  }
  // The margin of voxels around each tile, so that erosion and regions near its edge see the
  // neighbouring ground. Radius 0.5 with cells of 0.25 gives 2 + 3 = 5 voxels.
  borderSize_ = static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3;
  Bin();
}

// Lists the item in each tile whose bordered area its bounds reach. With tiles 32 wide and a
// border of 1.25, an item from x 30 to 31 above the level's minimum reaches 32.25 and lands in
// tiles 0 and 1. The clamp keeps outlying items in the edge tiles instead of indexing outside the
// grid.
void NavTileBuilder::BinRect(float minX, float minZ, float maxX, float maxZ, int item,
                             std::vector<std::vector<int>>& bins) const {
  const float tileWorld = TileWorldSize();
  const float border = borderSize_ * settings_.cellSize;
  auto tileOf = [&](float v, float origin, int n) {
    return std::clamp(static_cast<int>(std::floor((v - origin) / tileWorld)), 0, n - 1);
  };
  const int x0 = tileOf(minX - border, bmin_[0], tilesX_), x1 = tileOf(maxX + border, bmin_[0], tilesX_);
  const int z0 = tileOf(minZ - border, bmin_[2], tilesZ_), z1 = tileOf(maxZ + border, bmin_[2], tilesZ_);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) bins[z * tilesX_ + x].push_back(item);
}

// Bounds are used rather than exact shapes, so a tile may list an item that does not touch it;
// items go in by rising index.
void NavTileBuilder::Bin() {
  tileTriangles_.assign(static_cast<size_t>(tilesX_) * tilesZ_, {});
  tileAreas_.assign(static_cast<size_t>(tilesX_) * tilesZ_, {});
  tileSolids_.assign(static_cast<size_t>(tilesX_) * tilesZ_, {});
  for (size_t i = 0; i < geometry_.solids.size(); ++i) {
    const NavSolid& so = geometry_.solids[i];
    float minX = so.footprint[0].x, maxX = minX, minZ = so.footprint[0].z, maxZ = minZ;
    for (const Vec3& c : so.footprint) {
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
      minZ = std::min(minZ, c.z);
      maxZ = std::max(maxZ, c.z);
    }
    BinRect(minX, minZ, maxX, maxZ, static_cast<int>(i), tileSolids_);
  }
  const auto& v = geometry_.vertices;
  const auto& t = geometry_.triangles;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vec3 &a = v[t[i]], &b = v[t[i + 1]], &c = v[t[i + 2]];
    BinRect(std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}), std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z}),
            static_cast<int>(i / 3), tileTriangles_);
  }
  float corners[12];
  for (size_t i = 0; i < areas_.size(); ++i) {
    if (areas_[i].removed) continue;
    AreaCorners(areas_[i].square, corners);
    float minX = corners[0], maxX = corners[0], minZ = corners[2], maxZ = corners[2];
    for (int k = 1; k < 4; ++k) {
      minX = std::min(minX, corners[k * 3]);
      maxX = std::max(maxX, corners[k * 3]);
      minZ = std::min(minZ, corners[k * 3 + 2]);
      maxZ = std::max(maxZ, corners[k * 3 + 2]);
    }
    BinRect(minX, minZ, maxX, maxZ, static_cast<int>(i), tileAreas_);
  }
}

NavTileData NavTileBuilder::Build(int tx, int tz) const {
  NavTileData out;
  const auto& tris = tileTriangles_[tz * tilesX_ + tx];
  if (tris.empty()) return out;
  const NavSettings& s = settings_;
  BuildContext ctx;

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so voxel rounding does not make the agent
  // smaller or more able than asked. The defaults give 10 voxels of height, 2 of climb and 2 of
  // radius.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
  cfg.maxSimplificationError = s.maxSimplificationError;
  // Isolated patches below 64 voxels, 4 square units at the default cell size, are dropped unless
  // they touch the tile border.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = borderSize_;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.width;
  // Detail sampling stays on: Debian's Recast snapshot crashes building flat detail meshes
  // (sample distance 0).
  cfg.detailSampleDist = s.cellSize * 6;
  cfg.detailSampleMaxError = s.cellHeight;
  const float tileWorld = TileWorldSize();
  // The box is the tile grown by the border on each side: with the sizes 32 and 1.25, tile 1
  // covers 30.75 to 65.25 from the level's minimum.
  cfg.bmin[0] = bmin_[0] + tx * tileWorld - cfg.borderSize * cfg.cs;
  cfg.bmin[1] = bmin_[1] - 5 * cfg.ch + 1e-3f;  // the lowest surface lands on a voxel top, not one above
  cfg.bmin[2] = bmin_[2] + tz * tileWorld - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = bmin_[0] + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
  cfg.bmax[1] = bmax_[1] + s.agentHeight + 1.0f;
  cfg.bmax[2] = bmin_[2] + (tz + 1) * tileWorld + cfg.borderSize * cfg.cs;

  auto fail = [&](const char* step) {
    out.error = std::string("navmesh tile (") + std::to_string(tx) + ", " + std::to_string(tz) + "): " + step +
                (ctx.lastError.empty() ? "" : ": " + ctx.lastError);
    return out;
  };

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("out of memory for the heightfield");

  // Triangles of this tile, with their areas: walkable by slope, solid matter never.
  std::vector<int> local;
  local.reserve(tris.size() * 3);
  // Indices still point into the whole level's vertices, which is why the full array is passed on.
  for (int t : tris)
    for (int k = 0; k < 3; ++k) local.push_back(geometry_.triangles[t * 3 + k]);
  const int nt = static_cast<int>(tris.size());
  std::vector<unsigned char> areas(nt, 0);
  const float* verts = &geometry_.vertices[0].x;
  const int nv = static_cast<int>(geometry_.vertices.size());
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, local.data(), nt, areas.data());
  // After the slope marking, which would otherwise make flat tops of solids walkable again. The
  // triangles are still rasterised, so they take up space.
  for (int i = 0; i < nt; ++i)
    if (!geometry_.walkable[tris[i]]) areas[i] = RC_NULL_AREA;
  if (!rcRasterizeTriangles(&ctx, verts, nv, local.data(), areas.data(), nt, *solid, cfg.walkableClimb))
    return fail("rasterising");

  // This order matters: the first filter lets the agent step over low obstacles, and run later it
  // would undo the ledge filter's work.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("building the compact heightfield");
  solid.reset();
  if (chf->spanCount == 0) return out;
  // Before erosion, so that paths keep the agent radius from solids too. The range reaches below
  // the base, to -0.6 for a base at 0 with the defaults, to catch ground slightly lower than it.
  for (int si : tileSolids_[tz * tilesX_ + tx]) {
    const NavSolid& so = geometry_.solids[si];
    float base[12];
    for (int k = 0; k < 4; ++k) {
      base[k * 3] = so.footprint[k].x;
      base[k * 3 + 1] = so.footprint[k].y;
      base[k * 3 + 2] = so.footprint[k].z;
    }
    rcMarkConvexPolyArea(&ctx, base, 4, so.minY - s.agentMaxClimb - s.cellHeight, so.maxY, RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding");

  // Each blockable area's rectangle gets its own area id. Axis-aligned cells go through the box
  // marker with bounds placed on voxel centres, so a voxel belongs to the cell whose
  // rectangle holds its centre and neighbouring cells neither overlap nor leave a gap.
  float corners[12];
  // The markers leave unwalkable voxels as they are, so cells cannot bring back ground taken by
  // erosion. Where cells overlap, the one with the higher index wins.
  for (int ci : tileAreas_[tz * tilesX_ + tx]) {
    const NavAreaState& c = areas_[ci];
    const NavAreaSquare& sq = c.square;
    const float hmin = sq.center.y - s.areaBelow, hmax = sq.center.y + s.areaAbove;
    if (std::fabs(std::remainder(sq.yawDegrees, 90.0f)) < 1e-3f) {
      // A quarter turn swaps the sides: 90 and 270 leave a remainder of 90 in size, 0 and 180
      // leave 0.
      const bool swap = std::fabs(std::remainder(sq.yawDegrees, 180.0f)) > 45.0f;
      const float hx = (swap ? sq.size.y : sq.size.x) * 0.5f, hz = (swap ? sq.size.x : sq.size.y) * 0.5f;
      auto range = [&](float lo, float hi, float origin, int n, int& i0, int& i1) {
        // First and last voxel whose centre lies in [lo, hi). With cells of 0.25, 1.0 to 3.5 gives
        // ceil(3.5) = 4 and ceil(13.5) - 1 = 13, and a neighbour starting at 3.5 begins at voxel
        // 14.
        i0 = static_cast<int>(std::ceil((lo - origin) / cfg.cs - 0.5f));
        i1 = static_cast<int>(std::ceil((hi - origin) / cfg.cs - 0.5f)) - 1;
        i0 = std::max(i0, 0);
        i1 = std::min(i1, n - 1);
        return i0 <= i1;
      };
      int x0, x1, z0, z1;
      if (!range(sq.center.x - hx, sq.center.x + hx, chf->bmin[0], chf->width, x0, x1)) continue;
      if (!range(sq.center.z - hz, sq.center.z + hz, chf->bmin[2], chf->height, z0, z1)) continue;
      // Centres rather than edges, so that rounding in the marker cannot pick the next voxel.
      const float bmin[3] = {chf->bmin[0] + (x0 + 0.5f) * cfg.cs, hmin, chf->bmin[2] + (z0 + 0.5f) * cfg.cs};
      const float bmax[3] = {chf->bmin[0] + (x1 + 0.5f) * cfg.cs, hmax, chf->bmin[2] + (z1 + 0.5f) * cfg.cs};
      rcMarkBoxArea(&ctx, bmin, bmax, c.area, *chf);
    } else {
      AreaCorners(sq, corners);
      rcMarkConvexPolyArea(&ctx, corners, 4, hmin, hmax, c.area, *chf);
    }
  }

  if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field");
  // Regions do not mix area ids, so each resulting polygon belongs to one cell or to plain ground.
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("building regions");

  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("building contours");
  if (cset->nconts == 0) return out;
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("building polygons");
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("building the detail mesh");
  if (pmesh->npolys == 0) return out;
  // Detour indexes a tile's vertices with 16 bits and refuses this many; testing here gives a
  // clearer message.
  if (pmesh->nverts >= 0xffff) return fail("too many vertices in one tile (lower the tile size)");

  // Polygons without a flag would be rejected by query filters. Blocked state is not written here,
  // so it has to be applied to the mesh afterwards.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_NULL_AREA ? 0 : kPolyWalk;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = tx;
  params.tileY = tz;
  params.tileLayer = 0;
  // These bounds no longer include the border, unlike cfg.bmin, so neighbouring tiles meet edge to
  // edge.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  // The buffer comes from Detour's allocator and must be released with dtFree or handed to a mesh
  // that frees it.
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return fail("creating the Detour tile");
  out.polygonCount = pmesh->npolys;
  return out;
}

}  // namespace pt
