#pragma once
namespace pt {
// Registers the HUD's components for scene files (idempotent): UIController,
// LevelProgressUI, WorldLabel.
void RegisterHudComponents();
}  // namespace pt
