/*
 * Runs the game loop over the scene manager and the systems, and publishes the newest engine
 * through a global pointer. The constructor forwards the scene events to the systems in the order
 * they were added. Frame turns frame time into fixed steps and then updates, renders, destroys and
 * loads; SetFocus makes it count zero time while away, though updates and rendering still run.
 */
#include "platform/scene/Engine.h"

#include <cassert>

namespace pt {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine() : previous_(g_current) {
  g_current = this;
  scenes_.onSceneBuilt = [this](Scene& s) {
    for (auto& sys : systems_) sys->OnSceneBuilt(*this, s);
  };
  scenes_.onSceneLoaded = [this](Scene& s) {
    for (auto& sys : systems_) sys->OnSceneLoaded(*this, s);
  };
  scenes_.onSceneUnloading = [this](Scene& s) {
    for (auto& sys : systems_) sys->OnSceneUnloading(*this, s);
  };
}

Engine::~Engine() {
  // Scenes go before the systems their components talk to.
  scenes_.ActiveScene().DestroyAll();
  scenes_.PersistentScene().DestroyAll();
  while (!systems_.empty()) systems_.pop_back();
  g_current = previous_;
}

Engine& Engine::Current() {
  assert(g_current && "no engine is running");
  return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

bool Engine::Frame(double frameSeconds) {
  if (!focused_ || resumed_) {
    // Away or just back: the wall time since the last frame is not game time.
    frameSeconds = 0;
    accumulator_ = 0;
    resumed_ = false;
  }
  clock_.BeginFrame(frameSeconds);
  for (auto& s : systems_) s->OnFrameBegin(*this);

  // Fixed steps: game time accumulates scaled; each step advances the fixed clock.
  accumulator_ += clock_.DeltaTime();
  // The accumulator holds scaled time, so the step is scaled too: a fixed step of 0.02 at scale
  // 0.5 gives 0.01. A scale of 0 skips the loop, which would otherwise take maxSteps_ steps.
  float step = clock_.FixedDeltaTime() * clock_.TimeScale();
  stepsLastFrame_ = 0;
  if (step > 0) {
    // The small tolerance lets a sum that rounding left just short of a step still count as one.
    while (accumulator_ + 1e-9 >= step && stepsLastFrame_ < maxSteps_) {
      accumulator_ -= step;
      ++stepsLastFrame_;
      clock_.BeginFixedStep();
      clock_.SetInFixedStep(true);
      // A previous step may have created components, and RunPhysicsStep skips those that have not
      // started.
      scenes_.RunStarts();
      scenes_.RunPhysicsStep();
      for (auto& s : systems_) s->OnPhysicsStep(*this, step);
      clock_.SetInFixedStep(false);
    }
    // With 8 steps of 0.02 and 0.5 accumulated, 0.34 is left and dropped; a remainder below one
    // step is kept.
    if (stepsLastFrame_ == maxSteps_ && accumulator_ >= step) accumulator_ = 0;  // drop the backlog
  }

  scenes_.RunStarts();
  scenes_.RunUpdate();
  for (auto& s : systems_) s->OnLateUpdate(*this);
  for (auto& s : systems_) s->OnRender(*this);
  for (auto& s : systems_) s->OnEndOfFrame(*this);
  scenes_.RunDeferredDestroys();
  return scenes_.ProcessPendingLoad();
}

void Engine::SetFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  if (focused) resumed_ = true;
  scenes_.RunFocus(focused);
  for (auto& s : systems_) s->OnFocus(*this, focused);
}

}  // namespace pt
