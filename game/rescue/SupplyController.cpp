/*
 * Plays a delivery as one routine started by OnStart, which first looks up the loading position.
 * Deliver throws the boxes at even intervals, pays once and destroys its own object, while the
 * boxes finish their jumps alone.
 */
#include "game/rescue/SupplyController.h"

#include "game/flow/GameManager.h"
#include "game/flow/SaveGameData.h"
#include "game/rescue/RescueModule.h"
#include "platform/core/Log.h"
#include "platform/routine/Tween.h"
#include "platform/scene/Engine.h"

namespace pt {

void SupplyController::Reflect(Fields<SupplyController>& f) {
  f.Field("startPosTag", &SupplyController::startPosTag)
      .Field("supplyPrefab", &SupplyController::supplyPrefab)
      .Field("spawnCount", &SupplyController::spawnCount)
      .Field("spawnPosRandomness", &SupplyController::spawnPosRandomness)
      .Field("spawnTime", &SupplyController::spawnTime)
      .Field("deliveryReward", &SupplyController::deliveryReward);
}

void SupplyController::OnStart() {
  // If the tag is not found, startPos stays at the origin and the delivery still runs from there.
  if (GameObject* start = Engine::Current().scenes().FindWithTag(startPosTag))
    startPos = start->transform().Position();
  else
    log::Error("SupplyController on \"" + gameObject().Name() + "\": no object tagged \"" + startPosTag + "\"");
  StartRoutine(Deliver());
}

Routine SupplyController::Deliver() {
  Engine& engine = Engine::Current();
  int32_t left = spawnCount;
  // A count of zero or less skips the loop, and with it the division by spawnCount, and pays at
  // once.
  while (left > 0) {
    float x = engine.random().Range(-spawnPosRandomness, spawnPosRandomness);
    float z = engine.random().Range(-spawnPosRandomness, spawnPosRandomness);
    if (supplyPrefab) {
      if (GameObject* box = engine.scenes().Instantiate(*supplyPrefab)) {
        box->transform().Position(startPos + Vec3(x, 0, z));
        Ref<GameObject> boxRef = box;
        // The callback captures only the box, because the last jumps outlive this controller: by
        // default the tenth box leaves at about 0.9 s, payment comes at 1 s and the box lands at
        // 1.9 s.
        tween::Jump(box->transform(), transform().Position(), kJumpPower, 1, kJumpSeconds).OnComplete([boxRef] {
          if (GameObject* b = boxRef.Get()) Engine::Current().scenes().Destroy(*b);
        });
      }
    }
    // Waits even if no box could be made, so a missing prefab does not shorten the delivery.
    co_await WaitForSeconds{spawnTime / static_cast<float>(spawnCount)};
    --left;
  }
  PayRescue(deliveryReward, "Supplies  +1", &GameManager::SupplyDelivered, &SaveGameData::supplyDelivered, "Supply");
  engine.scenes().Destroy(gameObject());
}

}  // namespace pt
