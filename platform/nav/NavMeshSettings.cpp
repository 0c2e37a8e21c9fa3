/*
 * Hands a scene's navmesh values to the navigation system when the component is created, which
 * must precede the build that uses them.
 */
#include "platform/nav/NavMeshSettings.h"

#include "platform/nav/NavSystem.h"

namespace pt {

void NavMeshSettings::Reflect(Fields<NavMeshSettings>& f) {
  f.Field("agentRadius", &NavMeshSettings::agentRadius)
      .Field("agentHeight", &NavMeshSettings::agentHeight)
      .Field("agentMaxClimb", &NavMeshSettings::agentMaxClimb)
      .Field("agentMaxSlope", &NavMeshSettings::agentMaxSlope)
      .Field("cellSize", &NavMeshSettings::cellSize)
      .Field("cellHeight", &NavMeshSettings::cellHeight)
      .Field("tileSize", &NavMeshSettings::tileSize);
}

void NavMeshSettings::OnCreate() {
  auto* sys = NavSystem::Find();
  if (!sys) return;
  // Starts from the current settings so that those without a field here, such as the search node
  // limit, survive. With several such components, the last one created wins.
  NavSettings s = sys->Settings();
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentMaxClimb = agentMaxClimb;
  s.agentMaxSlope = agentMaxSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.tileSize = tileSize;
  sys->Settings(s);
}

}  // namespace pt
