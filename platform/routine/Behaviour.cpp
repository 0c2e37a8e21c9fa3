#include "platform/routine/Behaviour.h"

namespace pt {

Behaviour::~Behaviour() {
  // The scheduler drops the routines of dead owners; nothing to free here.
}

Behaviour::RoutineId Behaviour::StartRoutine(Routine routine) {
  return RoutineScheduler::Get().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
  if (Engine::CurrentOrNull()) RoutineScheduler::Get().Stop(id);
}

bool Behaviour::IsRoutineRunning(RoutineId id) const {
  return Engine::CurrentOrNull() && RoutineScheduler::Get().IsRunning(id);
}

void Behaviour::StopAllRoutines() {
  if (Engine::CurrentOrNull()) RoutineScheduler::Get().StopAll(*this);
}

}  // namespace pt
