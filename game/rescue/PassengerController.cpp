/*
 * Steers the person in OnUpdate and ends the walk in OnTriggerBegin. Both rely on OnStart having
 * found the tagged object, whose position gives the direction and whose collider identifies
 * arrival. Once rescued_ is set, movement and further contacts are ignored.
 */
#include "game/rescue/PassengerController.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/flow/SaveGameData.h"
#include "game/rescue/RescueModule.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"

namespace pt {

void PassengerController::Reflect(Fields<PassengerController>& f) {
  f.Field("destinationTag", &PassengerController::destinationTag)
      .Field("moveSpeed", &PassengerController::moveSpeed)
      .Field("rotateSpeed", &PassengerController::rotateSpeed)
      .Field("rescueFX", &PassengerController::rescueFX)
      .Field("rescueReward", &PassengerController::rescueReward);
}

void PassengerController::OnStart() {
  destination = Engine::Current().scenes().FindWithTag(destinationTag);
  if (GameObject* d = destination.Get()) destinationCollider = d->GetComponent<Collider>();
  if (!destinationCollider)
    log::Error("PassengerController on \"" + gameObject().Name() + "\": no object tagged \"" + destinationTag +
               "\" with a collider");
}

void PassengerController::OnUpdate() {
  GameObject* d = destination.Get();
  if (!d || rescued_) return;
  float dt = Engine::Current().clock().DeltaTime();
  Transform& t = transform();
  Vec3 dir = d->transform().Position() - t.Position();
  // Drops the height difference so the person turns about the vertical and does not tilt toward a
  // higher or lower target.
  dir.y = 0;
  // Right on the target there is no direction to look in, so the turn is skipped. The clamp
  // prevents turning past the target: at 90 and 1/60 s the factor is 1.5, cut to 1, a full turn in
  // one frame.
  if (glm::dot(dir, dir) > 1e-10f) t.Rotation(Slerp(t.Rotation(), LookRotation(dir), std::min(1.0f, rotateSpeed * dt)));
  t.Position(t.Position() + t.Forward() * moveSpeed * dt);
}

void PassengerController::OnTriggerBegin(Collider& other) {
  // If no collider was found at start, the reference is null and no contact matches.
  if (rescued_ || &other != destinationCollider.Get()) return;
  rescued_ = true;  // one payment even if a second contact arrives before the deferred destroy
  PayRescue(rescueReward, "Passenger  +1", &GameManager::PassengerRescued, &SaveGameData::passengersRescued,
            "Passenger");
  SceneManager& scenes = Engine::Current().scenes();
  if (rescueFX)
    if (GameObject* fx = scenes.Instantiate(*rescueFX)) fx->transform().Position(transform().Position());
  scenes.Destroy(gameObject());
}

}  // namespace pt
