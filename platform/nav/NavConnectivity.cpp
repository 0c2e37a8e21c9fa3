/*
 * Flattens the mesh's polygons into dense indices and flood-fills the open ones into numbered
 * components, so two open polygons with equal labels can reach each other. Build must run first,
 * since it fills the arrays the queries index. SetOpen only flips a flag and marks the labels
 * stale; Label and NeighbourLabels refresh them on demand, while NearestInComponents reads them as
 * they stand.
 */
#include "platform/nav/NavConnectivity.h"

#include <algorithm>

namespace pt {

void NavConnectivity::Clear() {
  refs_.clear();
  tileBase_.clear();
  adjStart_.clear();
  adj_.clear();
  bounds_.clear();
  open_.clear();
  label_.clear();
  dirty_ = true;
}

int NavConnectivity::Index(const dtNavMesh& nav, dtPolyRef ref) const {
  if (!ref) return -1;
  unsigned salt, it, ip;
  nav.decodePolyId(ref, salt, it, ip);
  // Also gives -1 after Clear, when the table is empty.
  if (it + 1 >= tileBase_.size()) return -1;
  const uint32_t i = tileBase_[it] + ip;
  // Comparing the whole reference rejects one whose salt is out of date, even if its tile and
  // polygon numbers still fit.
  return i < tileBase_[it + 1] && refs_[i] == ref ? static_cast<int>(i) : -1;
}

void NavConnectivity::Build(const dtNavMesh& nav, unsigned short blockedFlag) {
  Clear();
  const int maxTiles = nav.getMaxTiles();
  tileBase_.assign(maxTiles + 1, 0);
  for (int t = 0; t < maxTiles; ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    const int n = tile && tile->header ? tile->header->polyCount : 0;
    // Running totals: tiles with 3, 0 and 2 polygons give 0, 3, 3, 5, so polygon 1 of tile 2 has
    // index 4 and an empty tile spans nothing.
    tileBase_[t + 1] = tileBase_[t] + n;
  }
  const uint32_t total = tileBase_[maxTiles];
  refs_.resize(total);
  open_.assign(total, 0);
  bounds_.resize(total * 4);
  adjStart_.assign(total + 1, 0);
  for (int t = 0; t < maxTiles; ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    if (!tile || !tile->header) continue;
    const dtPolyRef base = nav.getPolyRefBase(tile);
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const uint32_t i = tileBase_[t] + p;
      const dtPoly& poly = tile->polys[p];
      refs_[i] = base | static_cast<dtPolyRef>(p);
      // Off-mesh connections and polygons without flags count as closed, so no component runs
      // through them.
      open_[i] = poly.getType() == DT_POLYTYPE_GROUND && poly.flags != 0 && !(poly.flags & blockedFlag);
      float* b = &bounds_[i * 4];
      b[0] = b[1] = 1e30f;
      b[2] = b[3] = -1e30f;
      for (int k = 0; k < poly.vertCount; ++k) {
        const float* v = &tile->verts[poly.verts[k] * 3];
        b[0] = std::min(b[0], v[0]);
        b[1] = std::min(b[1], v[2]);
        b[2] = std::max(b[2], v[0]);
        b[3] = std::max(b[3], v[2]);
      }
    }
  }
  // Links need a second pass because Index checks refs_, which must be filled for the tiles
  // further on too. Closed neighbours are kept, so toggling a polygon never touches the adjacency.
  for (int t = 0; t < maxTiles; ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const uint32_t i = tileBase_[t] + p;
      for (unsigned k = tile->polys[p].firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
        const int j = Index(nav, tile->links[k].ref);
        if (j >= 0) adj_.push_back(j);
      }
      // Polygons are visited in index order, so the neighbours of i are adj_ from adjStart_[i] up
      // to, but not including, adjStart_[i + 1].
      adjStart_[i + 1] = static_cast<int32_t>(adj_.size());
    }
  }
  label_.assign(total, -1);
  dirty_ = true;
}

void NavConnectivity::SetOpen(int index, bool open) {
  if (index < 0 || (open_[index] != 0) == open) return;
  open_[index] = open ? 1 : 0;
  dirty_ = true;
}

// The index must be valid, so a -1 from Index has to be caught before; a closed polygon yields -1.
int NavConnectivity::Label(int index) {
  if (dirty_) Relabel();
  return label_[index];
}

// Labels are renumbered from 0 on each run, so a label kept from before a toggle may afterwards
// mean another component.
void NavConnectivity::Relabel() {
  std::fill(label_.begin(), label_.end(), -1);
  queue_.resize(refs_.size());
  int next = 0;
  const int n = static_cast<int>(refs_.size());
  for (int s = 0; s < n; ++s) {
    if (!open_[s] || label_[s] >= 0) continue;
    int head = 0, tail = 0;
    queue_[tail++] = s;
    label_[s] = next;
    while (head < tail) {
      const int i = queue_[head++];
      for (int k = adjStart_[i]; k < adjStart_[i + 1]; ++k) {
        const int j = adj_[k];
        if (open_[j] && label_[j] < 0) {
          // Labelling on entry to the queue keeps a polygon from entering twice, so one slot per
          // polygon is enough.
          label_[j] = next;
          queue_[tail++] = j;
        }
      }
    }
    ++next;
  }
  dirty_ = false;
}

void NavConnectivity::NeighbourLabels(int index, std::vector<int>& out) {
  if (dirty_) Relabel();
  out.clear();
  for (int k = adjStart_[index]; k < adjStart_[index + 1]; ++k) {
    const int j = adj_[k];
    if (open_[j] && std::find(out.begin(), out.end(), label_[j]) == out.end()) out.push_back(label_[j]);
  }
}

// The labels must come from Label or NeighbourLabels with no SetOpen in between. Returns 0 when no
// polygon matches.
dtPolyRef NavConnectivity::NearestInComponents(const std::vector<int>& labels, const float* p) const {
  float best = 1e30f;
  dtPolyRef ref = 0;
  const int n = static_cast<int>(refs_.size());
  for (int i = 0; i < n; ++i) {
    if (label_[i] < 0 || std::find(labels.begin(), labels.end(), label_[i]) == labels.end()) continue;
    const float* b = &bounds_[i * 4];
    // Zero inside the bounds, otherwise the gap to the nearer side: for x from 2 to 5 and p at 7,
    // max(-5, 0, 2) is 2.
    const float dx = std::max({b[0] - p[0], 0.0f, p[0] - b[2]});
    const float dz = std::max({b[1] - p[2], 0.0f, p[2] - b[3]});
    const float d = dx * dx + dz * dz;
    if (d < best) {
      best = d;
      ref = refs_[i];
    }
  }
  return ref;
}

}  // namespace pt
