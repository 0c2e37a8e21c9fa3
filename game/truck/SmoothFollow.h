#pragma once
// Makes its object trail a target smoothly, per world axis: follow the target's coordinate or
// keep its own; keep the offset measured on the first frame or sit a fixed distance behind and
// above the target; optionally turn toward the target's rotation per axis. Runs every physics step.
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pt {

class SmoothFollow : public Component {
 public:
  Ref<GameObject> followTarget;
  bool followRotation = false;
  float followDampSpeed = 30;  // smoothing time in physics steps
  float rotationSpeed = 1;
  bool followX = true, followY = true, followZ = true;
  bool alignX = false, alignY = false, alignZ = false;
  bool maintainStartOffset = true;
  float distanceFromTarget = 15;
  float heightFromTarget = 40;
  Vec3 desiredFinalPosition{0};
  Vec3 desiredPos{0};
  Vec3 startOffset{0};
  Vec3 followVelocity{0};

  // Places the object exactly on the target from now on, turning fully to its rotation.
  void MatchTarget();

  static void Reflect(Fields<SmoothFollow>& f);
  void OnStart() override;
  void OnPhysicsStep() override;
};

}  // namespace pt
