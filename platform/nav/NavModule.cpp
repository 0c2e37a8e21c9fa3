/*
 * Adds a single NavSystem to an engine and enters the navigation components in the component
 * registry under their names.
 */
#include "platform/nav/NavModule.h"

#include "platform/data/Reflect.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavSystem.h"

namespace pt {

NavSystem& InstallNav(Engine& engine) {
  // A repeated call returns the system already there instead of adding another.
  if (auto* existing = engine.GetSystem<NavSystem>()) return *existing;
  return engine.AddSystem(std::make_unique<NavSystem>());
}

void RegisterNavComponents() {
  auto& r = ComponentRegistry::Get();
  r.Add<NavSurface>("NavSurface");
  r.Add<NavObstacle>("NavObstacle");
  r.Add<NavAgent>("NavAgent");
  r.Add<NavMeshSettings>("NavMeshSettings");
}

}  // namespace pt
