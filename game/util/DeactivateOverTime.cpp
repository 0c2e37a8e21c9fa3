/*
 * Each enable starts a delayed routine and each disable cancels it, so counts do not overlap.
 */
#include "game/util/DeactivateOverTime.h"

#include "platform/scene/GameObject.h"

namespace pt {

void DeactivateOverTime::OnEnable() { StartRoutine(DeactivateAfterDelay()); }

void DeactivateOverTime::OnDisable() { StopAllRoutines(); }

Routine DeactivateOverTime::DeactivateAfterDelay() {
  co_await WaitForSeconds{timeLeft};
  gameObject().SetActive(false);
}

}  // namespace pt
