#pragma once
namespace pt {
// Registers every component type that scene files may name (idempotent).
void RegisterComponentTypes();
}
