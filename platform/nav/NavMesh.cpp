/*
 * Builds a tiled Detour navmesh from triangles and area cells, then answers path and position
 * queries on it. Build gives touching cells different area ids, adds the tiles, and matches
 * polygons back to cells by centroid. After that, blocking a cell only rewrites its polygons'
 * flags and their open state in the connectivity index, with no rebuild. A path query snaps both
 * ends to polygons, swaps an unreachable goal for a reachable one, searches, then straightens the
 * corridor into corners. Polygon references belong to one mesh, so Release drops them with it,
 * while the cells survive for the next Build.
 */
#include "platform/nav/NavMesh.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/nav/NavMeshImpl.h"
#include "platform/nav/NavTileBuilder.h"

namespace pt {

const char* ToString(NavPathStatus s) {
  switch (s) {
    case NavPathStatus::Complete: return "complete";
    case NavPathStatus::Partial: return "partial";
    case NavPathStatus::Invalid: return "invalid";
    case NavPathStatus::OutOfNodes: return "out of nodes";
  }
  return "?";
}

namespace {

// Smallest power of two not below v: 5 gives 8, 8 stays 8, and 0 gives 1.
unsigned NextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}
unsigned Log2(unsigned v) {
  unsigned r = 0;
  while ((1u << (r + 1)) <= v) ++r;
  return r;
}

// A bucket grid over the cells' centres for neighbour and point lookups at build time.
class AreaGrid {
 public:
  // A bucket is 1.5 times the longest live side. Two cells that touch have centres at most about
  // 1.414 sides apart (two half diagonals), less than one bucket, so the 3 x 3 lookup in Near
  // cannot miss one.
  AreaGrid(const std::vector<NavAreaState>& cells) : areas_(cells) {
    float maxSide = 0.5f;
    for (auto& c : cells)
      if (!c.removed) maxSide = std::max({maxSide, c.square.size.x, c.square.size.y});
    bucket_ = maxSide * 1.5f;
    for (size_t i = 0; i < cells.size(); ++i)
      if (!cells[i].removed) buckets_[Key(cells[i].square.center.x, cells[i].square.center.z)].push_back(int(i));
  }
  // Calls fn(i) for every cell whose centre lies within `radius` buckets around the point.
  template <class F>
  void Near(float x, float z, F&& fn) const {
    const int bx = Coord(x), bz = Coord(z);
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        auto it = buckets_.find(Pack(bx + dx, bz + dz));
        if (it == buckets_.end()) continue;
        for (int i : it->second) fn(i);
      }
  }

 private:
  // Rounds down rather than toward zero, so with 3-unit buckets -0.6 lands in bucket -1 and not in
  // bucket 0 beside +0.6.
  int Coord(float v) const { return static_cast<int>(std::floor(v / bucket_)); }
  // x takes the high 32 bits and z the low ones. Without the unsigned cast a negative z would
  // sign-extend over x.
  static long long Pack(int x, int z) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(z); }
  long long Key(float x, float z) const { return Pack(Coord(x), Coord(z)); }
  const std::vector<NavAreaState>& areas_;
  float bucket_ = 1;
  std::unordered_map<long long, std::vector<int>> buckets_;
};

// The point in the cell's own frame (x along its local x, y along its local z).
Vec2 ToAreaFrame(const NavAreaSquare& s, float x, float z) {
  const float yaw = s.yawDegrees * kDeg2Rad;
  const float dx = x - s.center.x, dz = z - s.center.z;
  const float c = Cos(yaw), sn = Sin(yaw);
  return {dx * c - dz * sn, dx * sn + dz * c};
}

// Ground-plane test only, height plays no part. The margin widens every side: a 2 x 2 cell with
// margin 0.3 accepts local offsets up to 1.3, edges included.
bool AreaContains(const NavAreaSquare& s, float x, float z, float margin) {
  const Vec2 p = ToAreaFrame(s, x, z);
  return std::fabs(p.x) <= s.size.x * 0.5f + margin && std::fabs(p.y) <= s.size.y * 0.5f + margin;
}

// Whether two cells' rectangles touch or overlap (corners included): a conservative test on
// their circumscribed circles, then on the rectangles' corners.
bool AreasTouch(const NavAreaSquare& a, const NavAreaSquare& b) {
  const float ra = 0.5f * glm::length(a.size), rb = 0.5f * glm::length(b.size);
  const float dx = a.center.x - b.center.x, dz = a.center.z - b.center.z;
  // The small factor absorbs rounding for cells that meet exactly at a corner, where the distance
  // equals the sum of the half diagonals.
  if (dx * dx + dz * dz > (ra + rb) * (ra + rb) * 1.0001f) return false;
  const float margin = 1e-3f * std::max({a.size.x, a.size.y, b.size.x, b.size.y});
  // With equal yaw both rectangles share axes, so comparing the centre offset with the summed half
  // sizes is exact up to the margin. Yaws are compared as plain numbers, so 0 and 360 take the
  // conservative answer below.
  if (std::fabs(a.yawDegrees - b.yawDegrees) < 1e-3f) {
    const Vec2 p = ToAreaFrame(a, b.center.x, b.center.z);
    return std::fabs(p.x) <= (a.size.x + b.size.x) * 0.5f + margin &&
           std::fabs(p.y) <= (a.size.y + b.size.y) * 0.5f + margin;
  }
  return true;  // differently turned neighbours: treat as touching
}

}  // namespace

// Detour accepts a polygon that has at least one included flag and no excluded one. allPass
// therefore takes blocked polygons too, which lets positions snap onto them.
NavMesh::Impl::Impl() {
  avoidBlocked.setIncludeFlags(kPolyWalk);
  avoidBlocked.setExcludeFlags(kPolyBlocked);
  allPass.setIncludeFlags(0xffff);
  allPass.setExcludeFlags(0);
}

NavMesh::Impl::~Impl() { Release(); }

void NavMesh::Impl::Release() {
  // The query keeps a pointer to the mesh, so it goes first.
  if (query) dtFreeNavMeshQuery(query);
  if (nav) dtFreeNavMesh(nav);
  query = nullptr;
  nav = nullptr;
  areaPolygons.clear();
  polygonAreas.clear();
  connectivity.Clear();
  for (auto& c : cells) c.firstPolygon = c.polygonCount = 0;
}

// Finding nothing within the extents is not a Detour failure: the reference simply stays 0 and
// onMesh is not written. Callers must test the reference before reading the point.
dtPolyRef NavMesh::Impl::Nearest(const Vec3& p, float* onMesh) const {
  if (!query) return 0;
  dtPolyRef ref = 0;
  const float pos[3] = {p.x, p.y, p.z};
  if (dtStatusFailed(query->findNearestPoly(pos, extents, &allPass, &ref, onMesh))) return 0;
  return ref;
}

// Splits the reference into tile and polygon index to look up the cell. Gives -1 for a null
// reference and for ground that belongs to no cell.
int NavMesh::Impl::AreaOf(dtPolyRef ref) const {
  if (!nav || !ref) return -1;
  unsigned salt, it, ip;
  nav->decodePolyId(ref, salt, it, ip);
  if (it >= polygonAreas.size() || ip >= polygonAreas[it].size()) return -1;
  return polygonAreas[it][ip];
}

// Writes the cell's state to both the polygon flags, which the search filter reads, and the
// connectivity index, which PlanFrom consults first. If the two disagreed, reachability would be
// judged on other ground than the search walks.
void NavMesh::Impl::ApplyAreaFlags(const NavAreaState& c) {
  if (!nav) return;
  const bool blocked = c.blocked && !c.removed;
  const unsigned short flags = FlagsFor(blocked);
  for (uint32_t k = 0; k < c.polygonCount; ++k) {
    const dtPolyRef ref = areaPolygons[c.firstPolygon + k];
    nav->setPolyFlags(ref, flags);
    if (!connectivity.Empty()) connectivity.SetOpen(connectivity.Index(*nav, ref), !blocked);
  }
}

NavPathStatus NavMesh::Impl::PlanFrom(dtPolyRef startRef, const float* startPos, const Vec3& end, NavFilter filter,
                                      NavPath& out) const {
  out.Clear();
  out.meshGeneration = generation;
  out.filter = filter;
  // An invalid result still carries the generation and filter set above, but no polygons or
  // corners.
  if (!query || !startRef) return out.status = NavPathStatus::Invalid;
  float endPos[3];
  const dtPolyRef endRef = Nearest(end, endPos);
  if (!endRef) return out.status = NavPathStatus::Invalid;
  const dtQueryFilter& f = Filter(filter);
  // An unreachable goal: plan to the reachable polygon nearest to it instead of letting the
  // search visit everything it can reach. A start on a blocked area reaches what its open
  // neighbours reach.
  dtPolyRef goalRef = endRef;
  bool unreachable = false;
  // When start and end share a polygon the check is skipped, so a move within a blocked polygon
  // still plans as complete.
  if (filter == NavFilter::AvoidBlocked && !connectivity.Empty() && startRef != endRef) {
    const int si = connectivity.Index(*nav, startRef), ei = connectivity.Index(*nav, endRef);
    if (si >= 0 && ei >= 0) {
      startLabels.clear();
      if (connectivity.IsOpen(si))
        startLabels.push_back(connectivity.Label(si));
      else
        connectivity.NeighbourLabels(si, startLabels);
      // Labels exist for open polygons only, so the open test has to come before the label is
      // asked for.
      const bool reaches = connectivity.IsOpen(ei) && std::find(startLabels.begin(), startLabels.end(),
                                                                connectivity.Label(ei)) != startLabels.end();
      if (!reaches) {
        unreachable = true;
        goalRef = startLabels.empty() ? 0 : connectivity.NearestInComponents(startLabels, endPos);
        // A blocked start with no open neighbour has nowhere to go, so the plan stays in its own
        // polygon and ends at the point there closest to the goal.
        if (!goalRef) goalRef = startRef;
        query->closestPointOnPoly(goalRef, endPos, endPos, nullptr);
      }
    }
  }
  // This size caps the corridor. A longer one is cut off, its last polygon then differs from
  // endRef, and the status becomes Partial.
  pathPolys.resize(settings.maxPathPolygons);
  int n = 0;
  const dtStatus st = query->findPath(startRef, goalRef, startPos, endPos, &f, pathPolys.data(), &n,
                                      static_cast<int>(pathPolys.size()));
  if (dtStatusFailed(st) || n == 0) return out.status = NavPathStatus::Invalid;
  // Tested first because a search that ran out of nodes can also report a partial result, and the
  // caller should see the node limit as the cause.
  if (dtStatusDetail(st, DT_OUT_OF_NODES))
    out.status = NavPathStatus::OutOfNodes;
  else if (unreachable || pathPolys[n - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT))
    out.status = NavPathStatus::Partial;
  else
    out.status = NavPathStatus::Complete;
  out.polygons.assign(pathPolys.begin(), pathPolys.begin() + n);

  // Corners of the straight path; the end is clamped onto the last polygon reached.
  const int maxCorners = 256;
  straight.resize(maxCorners * 3);
  int nc = 0;
  query->findStraightPath(startPos, endPos, pathPolys.data(), n, straight.data(), nullptr, nullptr, &nc, maxCorners);
  out.corners.reserve(nc);
  for (int i = 0; i < nc; ++i) {
    out.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    // Sums the segments between stored corners: (0,0,0), (3,0,4), (3,0,10) gives 5 + 6 = 11.
    if (i > 0) out.length += Distance(out.corners[i - 1], out.corners[i]);
  }
  return out.status;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

// The returned index is the cell's lasting handle, since removal only marks a slot. A cell added
// after a build has no polygons until the next one, hence the rebuild mark.
int NavMesh::AddArea(const NavAreaSquare& cell, bool blocked) {
  NavAreaState c;
  c.square = cell;
  c.blocked = blocked;
  impl_->cells.push_back(c);
  if (impl_->nav) impl_->areasChanged = true;
  return static_cast<int>(impl_->cells.size()) - 1;
}

void NavMesh::RemoveArea(int i) {
  auto& cells = impl_->cells;
  if (i < 0 || i >= static_cast<int>(cells.size()) || cells[i].removed) return;
  cells[i].removed = true;
  impl_->ApplyAreaFlags(cells[i]);  // its polygons stay, open for good: no rebuild
  ++impl_->areaVersion;
}

// Unlike RemoveArea this invalidates every cell index. The new generation marks paths planned
// earlier as stale.
void NavMesh::Clear() {
  impl_->Release();
  impl_->cells.clear();
  impl_->areasChanged = false;
  ++impl_->generation;
}

int NavMesh::AreaCount() const { return static_cast<int>(impl_->cells.size()); }
bool NavMesh::IsBuilt() const { return impl_->nav != nullptr; }
bool NavMesh::NeedsRebuild() const { return impl_->areasChanged; }
const NavSettings& NavMesh::Settings() const { return impl_->settings; }
uint32_t NavMesh::Generation() const { return impl_->generation; }
uint32_t NavMesh::AreaVersion() const { return impl_->areaVersion; }

NavBuildReport NavMesh::Build(const NavGeometry& geometry, const NavSettings& settings) {
  Impl& m = *impl_;
  m.Release();
  // Raised before anything can fail, because the old mesh is already gone and its paths are stale
  // either way.
  ++m.generation;
  m.areasChanged = false;
  m.settings = settings;
  m.extents[0] = settings.queryExtentX;
  m.extents[1] = settings.queryExtentY;
  m.extents[2] = settings.queryExtentZ;
  // A weighted search: scaling every area's cost down weights the (fixed) heuristic up.
  const float areaCost = 1.0f / std::max(settings.heuristicWeight, 1.0f);
  for (int a = 0; a < DT_MAX_AREAS; ++a) {
    m.avoidBlocked.setAreaCost(a, areaCost);
    m.allPass.setAreaCost(a, areaCost);
  }
  NavBuildReport report;

  // Area ids: greedy colouring so that touching cells differ (a 2 x 2 checkerboard on a grid).
  {
    AreaGrid grid(m.cells);
    for (size_t i = 0; i < m.cells.size(); ++i) {
      NavAreaState& c = m.cells[i];
      if (c.removed) continue;
      uint64_t used = 0;
      grid.Near(c.square.center.x, c.square.center.z, [&](int j) {
        // Only earlier cells count, since later ones may still hold an id from a previous build.
        // Each id sets one bit in `used`.
        if (j < static_cast<int>(i) && AreasTouch(c.square, m.cells[j].square)) used |= 1ull << m.cells[j].area;
      });
      unsigned char a = kFirstBlockableArea;
      while (a < kLastBlockableArea && (used & (1ull << a))) ++a;
      c.area = a;
    }
  }

  // Must follow the colouring, because the builder receives the cells with their ids.
  NavTileBuilder builder(geometry, settings, m.cells);
  if (!builder.Error().empty()) {
    report.message = builder.Error();
    return report;
  }
  const unsigned tileCount = static_cast<unsigned>(builder.TilesX() * builder.TilesZ());
  // Tile and polygon indices share 22 bits, leaving 10 of a 32-bit reference for the salt, the
  // fewest Detour accepts. 30 tiles round up to 32, so 5 tile bits and 17 polygon bits, or 131072
  // polygons per tile. The cap of 14 keeps at least 8 polygon bits.
  const unsigned tileBits = std::min(Log2(NextPow2(tileCount)), 14u);
  const unsigned polyBits = 22 - tileBits;
  dtNavMeshParams params{};
  dtVcopy(params.orig, builder.Origin());
  params.tileWidth = params.tileHeight = builder.TileWorldSize();
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  m.nav = dtAllocNavMesh();
  if (!m.nav || dtStatusFailed(m.nav->init(&params))) {
    m.Release();
    report.message = "navmesh: out of memory";
    return report;
  }
  for (int tz = 0; tz < builder.TilesZ(); ++tz)
    for (int tx = 0; tx < builder.TilesX(); ++tx) {
      NavTileData tile = builder.Build(tx, tz);
      if (!tile.error.empty()) {
        m.Release();
        report.message = tile.error;
        return report;
      }
      // No data and no error means an empty tile, which needs no slot.
      if (!tile.data) continue;
      if (tile.polygonCount > static_cast<int>(params.maxPolys) ||
          dtStatusFailed(m.nav->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
        // DT_TILE_FREE_DATA hands the buffer to the mesh only when addTile succeeds, so here it is
        // still ours to free.
        dtFree(tile.data);
        m.Release();
        report.message = "navmesh: a tile has too many polygons (lower the tile size)";
        return report;
      }
      ++report.tileCount;
      report.polygonCount += tile.polygonCount;
    }
  m.query = dtAllocNavMeshQuery();
  if (!m.query || dtStatusFailed(m.query->init(m.nav, settings.maxSearchNodes))) {
    m.Release();
    report.message = "navmesh: out of memory for the query";
    return report;
  }

  // Polygons to cells by centroid: the cell of the polygon's area whose rectangle holds it.
  AreaGrid grid(m.cells);
  const dtNavMesh& nav = *m.nav;
  // Indexed by tile slot, the same number AreaOf decodes from a reference. Empty slots keep an
  // empty list.
  m.polygonAreas.assign(nav.getMaxTiles(), {});
  std::vector<std::vector<dtPolyRef>> perArea(m.cells.size());
  for (int ti = 0; ti < nav.getMaxTiles(); ++ti) {
    const dtMeshTile* tile = nav.getTile(ti);
    if (!tile || !tile->header) continue;
    auto& areasOfTile = m.polygonAreas[ti];
    areasOfTile.assign(tile->header->polyCount, -1);
    const dtPolyRef base = nav.getPolyRefBase(tile);
    for (int pi = 0; pi < tile->header->polyCount; ++pi) {
      const dtPoly& p = tile->polys[pi];
      const unsigned char area = p.getArea();
      if (area < kFirstBlockableArea || area > kLastBlockableArea || p.vertCount == 0) continue;
      // The vertex average lies inside the polygon because Detour polygons are convex.
      float cx = 0, cz = 0;
      for (int k = 0; k < p.vertCount; ++k) {
        cx += tile->verts[p.verts[k] * 3];
        cz += tile->verts[p.verts[k] * 3 + 2];
      }
      cx /= p.vertCount;
      cz /= p.vertCount;
      int found = -1;
      grid.Near(cx, cz, [&](int j) {
        // One voxel of margin accepts polygons whose edges were shifted by rasterisation. The
        // first matching cell wins.
        if (found < 0 && m.cells[j].area == area && AreaContains(m.cells[j].square, cx, cz, settings.cellSize))
          found = j;
      });
      if (found < 0) continue;
      areasOfTile[pi] = found;
      // The tile's base reference has zero polygon bits, so OR-ing in the index yields the full
      // reference.
      perArea[found].push_back(base | static_cast<dtPolyRef>(pi));
    }
  }
  // Has to precede the loop below, whose ApplyAreaFlags calls update this index.
  m.connectivity.Build(*m.nav, kPolyBlocked);
  for (size_t i = 0; i < m.cells.size(); ++i) {
    NavAreaState& c = m.cells[i];
    // Each cell owns one contiguous run of areaPolygons: counts of 3, 0 and 2 give starts 0, 3 and
    // 3. The run must be in place before ApplyAreaFlags carries the cell's blocked state onto the
    // new mesh.
    c.firstPolygon = static_cast<uint32_t>(m.areaPolygons.size());
    c.polygonCount = static_cast<uint32_t>(perArea[i].size());
    m.areaPolygons.insert(m.areaPolygons.end(), perArea[i].begin(), perArea[i].end());
    if (!c.removed && c.polygonCount == 0) ++report.areasWithoutPolygons;
    m.ApplyAreaFlags(c);
  }
  report.areaPolygonCount = static_cast<int>(m.areaPolygons.size());
  report.ok = true;
  return report;
}

void NavMesh::SetAreaBlocked(int i, bool blocked) {
  auto& cells = impl_->cells;
  if (i < 0 || i >= static_cast<int>(cells.size())) return;
  NavAreaState& c = cells[i];
  // Setting the same state again leaves areaVersion alone, so watchers of the version see only
  // real changes.
  if (c.blocked == blocked) return;
  c.blocked = blocked;
  // A removed cell records the value but its ground stays open.
  if (c.removed) return;
  impl_->ApplyAreaFlags(c);
  ++impl_->areaVersion;
}

bool NavMesh::IsAreaBlocked(int i) const {
  auto& cells = impl_->cells;
  return i >= 0 && i < static_cast<int>(cells.size()) && cells[i].blocked && !cells[i].removed;
}

int NavMesh::AreaPolygonCount(int i) const {
  auto& cells = impl_->cells;
  return i >= 0 && i < static_cast<int>(cells.size()) ? static_cast<int>(cells[i].polygonCount) : 0;
}

// Answers for the nearest polygon within the query extents, so a point just off the mesh can still
// report a cell.
int NavMesh::AreaAt(const Vec3& point) const { return impl_->AreaOf(impl_->Nearest(point, nullptr)); }

NavPathStatus NavMesh::FindPath(const Vec3& start, const Vec3& end, NavPath& out, NavFilter filter) const {
  float startPos[3];
  const dtPolyRef startRef = impl_->Nearest(start, startPos);
  // If the start found no polygon, startRef is 0 and PlanFrom returns Invalid before reading
  // startPos.
  return impl_->PlanFrom(startRef, startPos, end, filter, out);
}

bool NavMesh::SamplePosition(const Vec3& point, Vec3& onMesh) const {
  float p[3];
  if (!impl_->Nearest(point, p)) return false;
  onMesh = {p[0], p[1], p[2]};
  return true;
}

void NavMesh::ForEachPolygon(const std::function<void(const NavDebugPolygon&)>& visit) const {
  const Impl& m = *impl_;
  if (!m.nav) return;
  // One buffer serves every polygon, so a visitor must copy the vertices it wants to keep after
  // its call returns.
  Vec3 verts[DT_VERTS_PER_POLYGON];
  const dtNavMesh& nav = *m.nav;
  for (int ti = 0; ti < nav.getMaxTiles(); ++ti) {
    const dtMeshTile* tile = nav.getTile(ti);
    if (!tile || !tile->header) continue;
    for (int pi = 0; pi < tile->header->polyCount; ++pi) {
      const dtPoly& p = tile->polys[pi];
      // Off-mesh connections are links, not surfaces, and have no outline to draw.
      if (p.getType() != DT_POLYTYPE_GROUND) continue;
      for (int k = 0; k < p.vertCount; ++k) {
        const float* v = &tile->verts[p.verts[k] * 3];
        verts[k] = {v[0], v[1], v[2]};
      }
      NavDebugPolygon d;
      d.vertices = verts;
      d.vertexCount = p.vertCount;
      d.areaIndex = ti < static_cast<int>(m.polygonAreas.size()) && pi < static_cast<int>(m.polygonAreas[ti].size())
                        ? m.polygonAreas[ti][pi]
                        : -1;
      d.blocked = (p.flags & kPolyBlocked) != 0;
      visit(d);
    }
  }
}

}  // namespace pt
