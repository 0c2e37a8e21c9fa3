#pragma once
// Non-player vehicles, their spawners, waypoints and gates.
namespace pt {

// Registers NPCCarControllerPathfinding, NPCVehicleInstantiator, NPCVehicleWaypoint and
// GateController for scene files (idempotent).
void RegisterTrafficComponents();

}  // namespace pt
