#pragma once
// Non-player vehicles, their spawners, waypoints and gates, and the tutorial unlocks.
namespace pt {

// Registers NPCCarControllerPathfinding, NPCVehicleInstantiator, NPCVehicleWaypoint,
// GateController and TutorialManager for scene files (idempotent).
void RegisterTrafficComponents();

}  // namespace pt
