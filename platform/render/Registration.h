#pragma once
// Registers a component with the running engine's RenderSystem while it is enabled.
#include "platform/render/RenderSystem.h"

namespace pt::detail {

template <class T>
void RegisterWithRenderer(T* c, RenderSystem*& system) {
  if (system) return;
  system = RenderSystem::Find();
  if (system) system->Add(c);
}

template <class T>
void UnregisterFromRenderer(T* c, RenderSystem*& system) {
  if (system) system->Remove(c);
  system = nullptr;
}

}  // namespace pt::detail
