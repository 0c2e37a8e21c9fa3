#pragma once
// A barrier with a signal light. With canPlayerOpen it opens only once the truck and a
// non-player vehicle are both at it; without, a vehicle opens it alone and the truck only after
// the level is completed. It closes when the last truck or vehicle collider has left.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pt {

class Animator;
class Collider;
class MeshRenderer;

class GateController : public Component {
 public:
  bool canPlayerOpen = false;
  Ref<Animator> gateAnimator;       // gets the bool "IsOpen"
  Ref<MeshRenderer> lightRenderer;  // its material's "_EmissionColor" shows the state
  Color closedColor{1, 0, 0, 1};
  Color openedColor{0, 1, 0, 1};
  int32_t holdingCarCount = 0;  // truck and vehicle colliders inside the trigger

  static constexpr const char* kOpenParam = "IsOpen";
  static constexpr const char* kLightProperty = "_EmissionColor";

  static void Reflect(Fields<GateController>& f);
  void OnTriggerBegin(Collider& other) override;
  void OnTriggerEnd(Collider& other) override;

  bool Locked() const { return locked; }

 private:
  void SetOpen(bool open);

  bool locked = true;
  bool waitingForPlayer = false;
  bool waitingForNPC = false;
};

}  // namespace pt
