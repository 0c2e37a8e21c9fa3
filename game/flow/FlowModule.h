#pragma once
namespace pt {
// Registers the game-flow components for scene files (idempotent): SaveManager, GameManager,
// ObjectivesManager, LevelDebugCanvas.
void RegisterGameFlowComponents();
}  // namespace pt
