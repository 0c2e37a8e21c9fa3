#pragma once
// A virtual camera of the camera rig: a pose the main camera can take. The follow stage
// keeps the position at `follow` plus `followOffset` (damped); the aim stage turns it to keep
// `lookAt` (plus `lookAtOffset`) in the middle of the frame. The live virtual camera is the
// enabled one with the highest priority (the newest enabled wins a tie); the CameraBrain on
// the main camera blends to it.
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"

namespace pt {

class RenderSystem;

class VirtualCamera : public Component {
 public:
  int32_t priority = 10;
  Ref<GameObject> follow;
  Ref<GameObject> lookAt;
  Vec3 followOffset{0, 40, -15};
  bool offsetInTargetSpace = false;  // turn the offset with the follow target's heading
  float followDamping = 0;           // seconds to catch up; 0 sticks to the target
  Vec3 lookAtOffset{0};
  float aimDamping = 0;  // seconds; 0 aims at once
  float fieldOfView = 60;
  // On a narrow (portrait) screen the vertical field of view widens so the horizontal one is at
  // least this many degrees; 0: the vertical one always holds.
  float minHorizontalFieldOfView = 0;

  static void Reflect(Fields<VirtualCamera>& f);
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The vertical field of view for a screen of this width / height.
  float FieldOfViewFor(float aspect) const;
  static constexpr float kMaxFieldOfView = 120;
  // Moves this virtual camera's own transform by its stages for a frame of dt seconds.
  void UpdatePose(float dt);
  unsigned long long Stamp() const { return stamp_; }
  // Snaps the damped stages (a cut).
  void Snap() { snapped_ = false; }

 private:
  RenderSystem* system_ = nullptr;  // the system it is registered with
  bool snapped_ = false;
  unsigned long long stamp_ = 0;
  Vec3 velocity_{0};
};

}  // namespace pt
