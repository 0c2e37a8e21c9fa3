#pragma once
// A person walking in a straight line to the object tagged `destinationTag`, turning toward it
// every frame and moved directly (no physics, no navigation). Touching that object's collider
// pays the reward, counts a passenger rescue and removes the person; other contacts are ignored.
#include <cstdint>
#include <string>

#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pt {

class Collider;

class PassengerController : public Component {
 public:
  std::string destinationTag = "AirportEntrance";
  float moveSpeed = 4;     // world units per second
  float rotateSpeed = 90;  // turning factor per second; the factor per frame is clamped to 1
  TemplateRef rescueFX;    // optional effect at arrival
  int32_t rescueReward = 150;

  static void Reflect(Fields<PassengerController>& f);
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerBegin(Collider& other) override;

 private:
  Ref<GameObject> destination;
  Ref<Collider> destinationCollider;
  bool rescued_ = false;
};

}  // namespace pt
