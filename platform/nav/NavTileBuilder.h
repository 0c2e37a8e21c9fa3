#pragma once
// Private to platform/nav: builds the Detour data of one navmesh tile with Recast.
#include <string>
#include <vector>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshImpl.h"
#include "platform/nav/NavSettings.h"

namespace pt {

struct NavTileData {
  unsigned char* data = nullptr;  // Detour tile data (dtAlloc); the mesh frees it once added
  int size = 0;
  int polygonCount = 0;
  std::string error;  // set when the build failed
};

class NavTileBuilder {
 public:
  // Keeps references to the inputs; they must outlive the builder. Check Error() first.
  NavTileBuilder(const NavGeometry& geometry, const NavSettings& settings, const std::vector<NavAreaState>& cells);
  const std::string& Error() const { return error_; }
  int TilesX() const { return tilesX_; }
  int TilesZ() const { return tilesZ_; }
  const float* Origin() const { return bmin_; }
  float TileWorldSize() const { return settings_.tileSize * settings_.cellSize; }

  // Builds tile (tx, tz). A tile without walkable ground gives no data and no error.
  NavTileData Build(int tx, int tz) const;

 private:
  void Bin();
  void BinRect(float minX, float minZ, float maxX, float maxZ, int item, std::vector<std::vector<int>>& bins) const;

  const NavGeometry& geometry_;
  const NavSettings& settings_;
  const std::vector<NavAreaState>& areas_;
  std::string error_;
  float bmin_[3] = {0, 0, 0};
  float bmax_[3] = {0, 0, 0};
  int tilesX_ = 0;
  int tilesZ_ = 0;
  int borderSize_ = 0;
  std::vector<std::vector<int>> tileTriangles_;
  std::vector<std::vector<int>> tileAreas_;
  std::vector<std::vector<int>> tileSolids_;
};

}  // namespace pt
