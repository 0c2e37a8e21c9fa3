#pragma once
// A component that can run timed routines. Routines stop when the component is destroyed or
// its object deactivated, or when stopped explicitly.
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Component.h"

namespace pt {

class Behaviour : public Component {
 public:
  using RoutineId = RoutineScheduler::Id;
  ~Behaviour() override;
  // Runs the routine at once up to its first wait. Returns 0 if it finished without waiting.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineId id) const;
};

}  // namespace pt
