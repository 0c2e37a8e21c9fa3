/*
 * Makes the traffic components known to the component registry by name, after defining the game's
 * layers.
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
  DefineGameLayers();
  auto& r = ComponentRegistry::Get();
  // Each Find guard skips a name already registered, so a second call adds nothing. These strings
  // must match the names used in scene files.
  if (!r.Find("NPCCarControllerPathfinding")) r.Add<NPCCarControllerPathfinding>("NPCCarControllerPathfinding");
  if (!r.Find("NPCVehicleInstantiator")) r.Add<NPCVehicleInstantiator>("NPCVehicleInstantiator");
  if (!r.Find("NPCVehicleWaypoint")) r.Add<NPCVehicleWaypoint>("NPCVehicleWaypoint");
  if (!r.Find("GateController")) r.Add<GateController>("GateController");
}

}  // namespace pt
