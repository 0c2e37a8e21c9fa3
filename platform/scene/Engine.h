#pragma once
// The engine context: clock, scenes and the systems of the layers above (physics, navigation,
// routines, tweens, rendering, ...), and one frame of the loop in its fixed order:
//   input -> fixed steps (OnPhysicsStep of every component, then each system's physics step,
//   e.g. the world step and its trigger events) -> OnUpdate -> systems' late updates
//   (routines, tweens, camera rig, in registration order) -> render -> end of frame
//   -> deferred destroys -> a requested scene load.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneManager.h"

namespace pt {

class Engine;

// A per-engine service driven by the frame loop. Every hook is optional.
class System {
 public:
  virtual ~System() = default;
  virtual void OnFrameBegin(Engine&) {}          // input
  virtual void OnPhysicsStep(Engine&, float) {}  // after the components' OnPhysicsStep
  virtual void OnLateUpdate(Engine&) {}          // after OnUpdate
  virtual void OnRender(Engine&) {}
  virtual void OnEndOfFrame(Engine&) {}
  virtual void OnSceneUnloading(Engine&, Scene&) {}
  virtual void OnSceneBuilt(Engine&, Scene&) {}  // objects exist; none of their hooks ran yet
  // A scene load is done: its objects had OnCreate and OnEnable, none had OnStart yet; runs
  // before the scene manager's OnSceneLoaded event reaches the components.
  virtual void OnSceneLoaded(Engine&, Scene&) {}
  virtual void OnFocus(Engine&, bool) {}  // after the components heard of it
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the game code talks to; set while an Engine is alive (the newest one).
  static Engine& Current();
  static Engine* CurrentOrNull();

  Clock& clock() { return clock_; }
  SceneManager& scenes() { return scenes_; }
  Random& random() { return random_; }

  template <class T>
  T& AddSystem(std::unique_ptr<T> s) {
    T& ref = *s;
    systemsByType_[std::type_index(typeid(T))] = s.get();
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    auto it = systemsByType_.find(std::type_index(typeid(T)));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Runs one frame of the loop with the given unscaled frame time. Fixed steps are taken with
  // an accumulator, at most MaxStepsPerFrame of them. Returns false if a scene load failed.
  bool Frame(double frameSeconds);
  int MaxStepsPerFrame() const { return maxSteps_; }
  void MaxStepsPerFrame(int n) { maxSteps_ = n < 1 ? 1 : n; }
  // Fixed steps taken in the last frame.
  int StepsLastFrame() const { return stepsLastFrame_; }

  // Focus gained or lost (the app went to or came back from the background, was minimised or
  // lost the keyboard focus). Losing it is a save point of the components; while the engine is
  // out of focus, frames run with no game time (no steps, no updates of timers), and the first
  // frame back counts as zero seconds too, so the time away never arrives as a burst of steps.
  void SetFocus(bool focused);
  bool Focused() const { return focused_; }

 private:
  Clock clock_;
  Random random_;
  SceneManager scenes_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemsByType_;
  double accumulator_ = 0;
  int maxSteps_ = 8;
  int stepsLastFrame_ = 0;
  bool focused_ = true;
  bool resumed_ = false;  // the next frame is the first one back in focus
  Engine* previous_ = nullptr;
};

}  // namespace pt
