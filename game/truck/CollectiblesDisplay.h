#pragma once
// What the pick-up manager hands the HUD, which sits a layer above and implements this: the
// live pick-ups it marks off screen, and the last boost for the extension offer. The manager
// finds it on its first frame as it finds any component (FindObjectOfType<CollectiblesDisplay>).
#include <cstdint>
#include <functional>

#include "platform/scene/Ref.h"

namespace pt {

class GameObject;

struct CollectiblesDisplay {
  // Current pick-up targets, written by the pick-up manager when it spawns one.
  Ref<GameObject> speedBoost, plowBoost, goldCrate;
  // Also set by the pick-up manager: the count-down (seconds) of the boost picked up last, and
  // an action applying that boost again with a fresh count-down. Read by the extension offer.
  std::function<int32_t()> lastBoostCountdown;
  std::function<void()> LastBoostFunction;

 protected:
  virtual ~CollectiblesDisplay() = default;
};

}  // namespace pt
