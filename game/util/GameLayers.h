#pragma once
namespace pt {
// Gives the game's object layers their slots: "Player" 6, "NPCVehicle" 7, "SnowTrigger" 8,
// "Obstacle" 9, "Pet" 10, "Pickup" 11, "Trigger" 12, "Debris" 13, "VehicleExit" 14. Scene files
// name layers, but the imprint cameras' culling masks are numbers (1216: Player, NPCVehicle and
// Pet), so the slots must not move. Idempotent; every game folder's registration calls it
// first, and so does the level tool.
void DefineGameLayers();
}  // namespace pt
