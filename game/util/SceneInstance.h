#pragma once
// The managers' "one per scene" rule: a manager publishes itself through its static instance
// when created; a newcomer that finds a live one (the previous level's, already destroyed,
// counts as absent) destroys its own object instead.
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

namespace pt {

// Returns whether `self` became the instance; false means its object is on its way out.
template <class T>
bool ClaimSceneInstance(Ref<T>& instance, T& self) {
  if (instance && instance.Get() != &self) {
    Engine::Current().scenes().Destroy(self.gameObject());
    return false;
  }
  instance = &self;
  return true;
}

}  // namespace pt
