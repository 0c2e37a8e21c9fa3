#pragma once
// The HUD's line for the current step, as the hints (below the HUD) see it: StepLine implements
// it and publishes itself here while it is the level's step line.
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pt {

class GameObject;

struct StepDisplay {
  // The live step line; absent without one (its object destroyed counts as absent).
  static inline Ref<Component> live;
  static StepDisplay* Live() { return dynamic_cast<StepDisplay*>(live.Get()); }

  // `banner` is now the current step; its step is done.
  virtual void Begin(GameObject& banner) = 0;
  virtual void Done(const GameObject& banner) = 0;

 protected:
  virtual ~StepDisplay() = default;
};

}  // namespace pt
