#pragma once
namespace pt {
// Registers the HUD's components for scene files (idempotent): UIController, LevelProgressUI.
void RegisterHudComponents();
}  // namespace pt
