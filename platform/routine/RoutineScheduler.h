#pragma once
// Runs the routines of all components: resumes those whose waits are over, once per frame after
// OnUpdate (and the end-of-frame waits after rendering).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Engine.h"

namespace pt {

class Component;

class RoutineScheduler : public System {
 public:
  using Id = uint64_t;
  ~RoutineScheduler() override;

  // Runs the routine at once up to its first wait; returns its id (0 if it already finished).
  Id Start(Component& owner, Routine routine);
  void Stop(Id id);
  void StopAll(const Component& owner);
  size_t Count() const;
  size_t CountFor(const Component& owner) const;
  // True while the routine with this id has not finished or been stopped (0: never running).
  bool IsRunning(Id id) const;

  void OnLateUpdate(Engine&) override;
  void OnEndOfFrame(Engine&) override;

  // The scheduler of the current engine (created on first use).
  static RoutineScheduler& Get();

 private:
  struct Entry {
    Id id;
    const Component* owner;
    std::weak_ptr<LifeToken> token;
    Routine::Handle handle;
    uint64_t deactivations = 0;  // the owner's object's count when the routine started
    bool dead = false;
  };
  void Pass(bool endOfFrame);
  void Sweep();
  bool OwnerGone(const Entry& e) const;
  std::vector<Entry> entries_;
  Id nextId_ = 1;
  int depth_ = 0;
};

}  // namespace pt
