#pragma once
namespace pt {
// Adds the HUD's own sprites to the UI atlas: "Coin", "Padlock", "Truck", "Car", "Dog" and
// "Plane" (the money, the locks, the markers' and the panels' icons). Idempotent; RegisterHudComponents calls it.
void DefineHudSprites();
}  // namespace pt
