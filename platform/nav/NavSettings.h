#pragma once
// Build settings of a level's navmesh, in world units and degrees.

namespace pt {

struct NavSettings {
  // The agent the mesh is built for: its radius keeps paths that far from walls and drops;
  // it needs `agentHeight` of free space, steps up or down at most `agentMaxClimb` and walks
  // on slopes up to `agentMaxSlope` degrees.
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  // Voxel size on the ground plane and vertically. Finer is more exact and slower to build;
  // a blockable area should be at least 4 voxels across.
  float cellSize = 0.25f;
  float cellHeight = 0.2f;
  // Side of a square tile in voxels; tiles are built one by one.
  int tileSize = 128;
  // Longest polygon edge along the mesh border and how far a simplified border may stray from
  // the voxels, world units.
  float maxEdgeLength = 12.0f;
  float maxSimplificationError = 1.3f;
  // Half extents of the box searched for the polygon nearest to a query point.
  float queryExtentX = 2.0f;
  float queryExtentY = 4.0f;
  float queryExtentZ = 2.0f;
  // Weight of the distance-to-goal estimate in path searches: 1 gives shortest paths; above 1
  // the search is greedier and visits far fewer polygons on the many equal-cost routes of a
  // cell grid, with paths at most this factor longer (in practice near-straight after string
  // pulling).
  float heuristicWeight = 2.0f;
  // Search nodes of a path query (at most 65535) and polygons of a path.
  int maxSearchNodes = 8192;
  int maxPathPolygons = 2048;
  // A blockable area's square takes the walkable surface within this height below and above its
  // centre.
  float areaBelow = 2.0f;
  float areaAbove = 2.0f;
};

}  // namespace pt
