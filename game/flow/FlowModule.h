#pragma once
namespace pt {
// Registers the game-flow and guidance components for scene files (idempotent).
void RegisterGameFlowComponents();
}  // namespace pt
