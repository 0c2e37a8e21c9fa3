#pragma once
// The result of a path query.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace pt {

enum class NavPathStatus {
  Complete,    // reaches the polygon of the destination
  Partial,     // ends as close to the destination as the open (unblocked) mesh allows
  Invalid,     // no mesh, or no polygon near the start or the destination
  OutOfNodes,  // the search ran out of nodes: a best guess, which says nothing about reachability
};

const char* ToString(NavPathStatus s);

// Which polygons a query may cross.
enum class NavFilter {
  AvoidBlocked,  // blocked areas are impassable
  AllPass,       // everything walkable, blocked areas too
};

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  // Straight-path corners from the start (first) to the reached end (last), on the mesh.
  std::vector<Vec3> corners;
  // Sum of the corner-to-corner distances.
  float length = 0;
  // The polygon corridor, for handing the path to an agent; valid for the mesh generation it
  // was planned on.
  std::vector<uint32_t> polygons;
  uint32_t meshGeneration = 0;
  NavFilter filter = NavFilter::AvoidBlocked;

  bool Complete() const { return status == NavPathStatus::Complete; }
  // Empties the path and marks it invalid, keeping the storage.
  void Clear() {
    status = NavPathStatus::Invalid;
    corners.clear();
    length = 0;
    polygons.clear();
  }
};

}  // namespace pt
