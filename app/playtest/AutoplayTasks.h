#pragma once
// The automatic player's choice of what to do next. Task sources read the map and offer tasks,
// each with a priority and a distance; the player takes the first task of the most urgent
// priority, the nearest among those (the first offered among equals).
#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

namespace pt {

// Most urgent first.
enum class TaskPriority : int {
  Exit,            // the objectives are met: drive out through the exit
  Shop,            // an upgrade is affordable and the load is small enough to leave unsold
  NearbyRescue,    // rescue work within kNearbyWork of the truck: even a full truck does it first
  SellFull,        // a full load earns nothing more: sell it
  Rescue,          // rescue work further away (pets, road blocks, snow on routes, runways)
  SellNearlyFull,  // a nearly full load, when there is no rescue work
  Plow,            // the nearest snow, for money and for the objectives
};

// A full truck finishes rescue work this close (in units) before it goes to sell.
inline constexpr float kNearbyWork = 20;

// Rescue work's priority by its distance from the truck.
inline TaskPriority RescuePriority(float distance) {
  return distance <= kNearbyWork ? TaskPriority::NearbyRescue : TaskPriority::Rescue;
}

struct AutoplayTask {
  TaskPriority priority = TaskPriority::Plow;
  const char* goal = "";    // what the player reports doing ("sell", "plow", ...)
  Vec3 at{0};               // where it drives
  float arrive = 0;         // done this close (0: until the task is gone)
  float distance = 0;       // on the ground from the truck; snow to plow counts nearer by its depth
  bool restInZone = false;  // to come to rest inside `zone` (the sell and shop zones)
  Bounds zone;
};

// Takes the task offers one by one and keeps the one to take.
class TaskPicker {
 public:
  void Offer(const AutoplayTask& t) {
    if (!found_ || t.priority < best_.priority || (t.priority == best_.priority && t.distance < best_.distance)) {
      best_ = t;
      found_ = true;
    }
  }
  // The task to take, or nullptr when none was offered.
  const AutoplayTask* Chosen() const { return found_ ? &best_ : nullptr; }

 private:
  AutoplayTask best_;
  bool found_ = false;
};

}  // namespace pt
