#pragma once
// Deactivates its own object timeLeft seconds after each activation; deactivating the object
// earlier ends the count, so every activation starts a fresh one.
#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"
#include "platform/routine/Routine.h"

namespace pt {

class DeactivateOverTime : public Behaviour {
 public:
  float timeLeft = 3.0f;

  static void Reflect(Fields<DeactivateOverTime>& f) { f.Field("timeLeft", &DeactivateOverTime::timeLeft); }
  void OnEnable() override;
  // Ends the count at once, so an object deactivated and activated again within one frame
  // still gets a full timeLeft.
  void OnDisable() override;

 private:
  Routine DeactivateAfterDelay();
};

}  // namespace pt
