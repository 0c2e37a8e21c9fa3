#pragma once
// One supply delivery: on its first frame it throws `spawnCount` boxes, one every
// spawnTime / spawnCount seconds, in single jumps from the loading position (the object tagged
// `startPosTag`) to its own position; right after the wait that follows the last throw it pays
// the delivery, counts a delivered supply and removes its object. Each box is removed when its
// jump lands, independently of the controller.
#include <cstdint>
#include <string>

#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"

namespace pt {

class SupplyController : public Behaviour {
 public:
  std::string startPosTag = "VanSupplyStartPos";
  TemplateRef supplyPrefab;
  int32_t spawnCount = 10;
  float spawnPosRandomness = 1;  // half-width of the random x and z offset of a box's start
  float spawnTime = 1;           // seconds over which all boxes are thrown
  int32_t deliveryReward = 150;

  static constexpr float kJumpPower = 1;
  static constexpr float kJumpSeconds = 1;

  static void Reflect(Fields<SupplyController>& f);
  void OnStart() override;

 private:
  Routine Deliver();
  Vec3 startPos{0};
};

}  // namespace pt
