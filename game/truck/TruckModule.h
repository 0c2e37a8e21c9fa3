#pragma once
namespace pt {
// Registers the player truck's components for scene files (idempotent).
void RegisterTruckComponents();
}  // namespace pt
