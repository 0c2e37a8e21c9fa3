#pragma once
// Scene data for the level's navmesh build: the agent it is built for and the voxel sizes.
// Put one on any object of a level; it applies to the build that follows the scene load.
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"

namespace pt {

class NavMeshSettings : public Component {
 public:
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  float cellSize = 0.25f;
  float cellHeight = 0.2f;
  int32_t tileSize = 128;

  static void Reflect(Fields<NavMeshSettings>& f);
  void OnCreate() override;
};

}  // namespace pt
