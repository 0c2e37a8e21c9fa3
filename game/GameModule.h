#pragma once
// Every component type the game's scene files may name: the platform's and the game's.
namespace pt {
// Idempotent.
void RegisterAllComponents();
}  // namespace pt
