/*
 * Looks for each system before adding it, so a second call changes nothing and an existing
 * scheduler keeps its running routines.
 */
#include "platform/routine/RoutineModule.h"

#include <memory>

#include "platform/routine/RoutineScheduler.h"
#include "platform/routine/Tween.h"
#include "platform/scene/Engine.h"

namespace pt {

void InstallRoutines(Engine& engine) {
  if (!engine.GetSystem<RoutineScheduler>()) engine.AddSystem(std::make_unique<RoutineScheduler>());
  if (!engine.GetSystem<TweenManager>()) engine.AddSystem(std::make_unique<TweenManager>());
}

}  // namespace pt
