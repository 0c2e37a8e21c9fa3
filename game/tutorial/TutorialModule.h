#pragma once
namespace pt {
// Registers TutorialManager (the tutorial unlocks) for scene files (idempotent).
void RegisterTutorialComponents();
}  // namespace pt
