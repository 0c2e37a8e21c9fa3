#pragma once
// Private to platform/nav: which open polygons (walkable, not blocked) reach one another.
// A path search toward an unreachable goal would visit every polygon it can reach (a
// millisecond on a large field); with component labels the planner knows at once that the
// goal is out of reach and plans, cheaply, to the reachable polygon nearest to it instead.
// The topology is fixed at build time (compact adjacency); toggles only flip open flags and
// mark the labels for a lazy refresh before the next query that needs them.
#include <recastnavigation/DetourNavMesh.h>

#include <cstdint>
#include <vector>

namespace pt {

class NavConnectivity {
 public:
  // Indexes every polygon of the mesh and takes its open state from its flags.
  void Build(const dtNavMesh& nav, unsigned short blockedFlag);
  void Clear();
  bool Empty() const { return refs_.empty(); }

  // Dense index of a polygon reference, or -1.
  int Index(const dtNavMesh& nav, dtPolyRef ref) const;
  void SetOpen(int index, bool open);
  bool IsOpen(int index) const { return open_[index] != 0; }
  // Component label of an open polygon (refreshing the labels when toggles made them stale).
  int Label(int index);
  // Labels of the open polygons next to a polygon (a start on a blocked area leaves through them).
  void NeighbourLabels(int index, std::vector<int>& out);
  // The open polygon nearest to p (by its bounds on the ground plane) in any of the components.
  dtPolyRef NearestInComponents(const std::vector<int>& labels, const float* p) const;

 private:
  void Relabel();
  std::vector<dtPolyRef> refs_;
  std::vector<uint32_t> tileBase_;  // dense index of each tile's first polygon
  std::vector<int32_t> adjStart_, adj_;
  std::vector<float> bounds_;  // minX, minZ, maxX, maxZ per polygon
  std::vector<uint8_t> open_;
  std::vector<int32_t> label_;
  std::vector<int32_t> queue_;
  bool dirty_ = true;
};

}  // namespace pt
