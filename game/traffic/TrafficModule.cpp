/*
 * Registers the traffic component types under fixed string names, so scene files can create them
 * by name.
 */
#include "game/traffic/TrafficModule.h"

#include "game/traffic/GateController.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/traffic/NPCVehicleInstantiator.h"
#include "game/traffic/NPCVehicleWaypoint.h"
#include "game/util/GameLayers.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterTrafficComponents() {
  // The layers are defined before the component types are added; keep this order when adding a
  // type.
  DefineGameLayers();
  auto& r = ComponentRegistry::Get();
  r.Add<NPCCarControllerPathfinding>("NPCCarControllerPathfinding");
  r.Add<NPCVehicleInstantiator>("NPCVehicleInstantiator");
  r.Add<NPCVehicleWaypoint>("NPCVehicleWaypoint");
  r.Add<GateController>("GateController");
}

}  // namespace pt
