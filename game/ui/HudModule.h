#pragma once
namespace pt {
// Registers the HUD's components for scene files (idempotent): UIController,
// LevelProgressUI, WorldLabel; and defines the HUD's sprites (HudSprites.h).
void RegisterHudComponents();
}  // namespace pt
