#pragma once
// Entry point of the routine layer for the app and tests.
namespace pt {
class Engine;
// Adds the RoutineScheduler and then the TweenManager (both run in the late updates, routines
// first). Either one already there is kept.
void InstallRoutines(Engine& engine);
}  // namespace pt
