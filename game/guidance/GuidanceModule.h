#pragma once
namespace pt {
// Registers HintsManager (help requests and the guidance arrow) for scene files (idempotent).
void RegisterGuidanceComponents();
}  // namespace pt
