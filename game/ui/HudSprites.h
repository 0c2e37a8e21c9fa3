#pragma once
namespace pt {
// Adds the HUD's own sprites to the UI atlas: "Truck", "Car", "Dog" and "Plane" (the markers'
// and the panels' icons). Idempotent; RegisterHudComponents calls it.
void DefineHudSprites();
}  // namespace pt
