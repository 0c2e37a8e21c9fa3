#pragma once
// On the main camera: each frame, after the other late updates, moves the camera to the live
// virtual camera, blending over `defaultBlend` seconds when the live one changes. Disabled, it
// leaves the camera where it is.
#include "platform/data/Reflect.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/Component.h"

namespace pt {

class CameraBrain : public Component {
 public:
  float defaultBlend = 1.0f;  // seconds; 0 cuts

  static void Reflect(Fields<CameraBrain>& f);

  // The virtual camera the brain is showing (or blending to); null when there is none.
  VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
  bool IsBlending() const { return blendTime_ < blendDuration_; }
  // Runs one step of the rig for a frame of dt seconds (the render system calls it).
  void Step(float dt);

 private:
  Ref<VirtualCamera> live_;
  Vec3 fromPosition_{0};
  Quat fromRotation_{kIdentity};
  float fromFov_ = 60;
  float blendTime_ = 0, blendDuration_ = 0;
};

}  // namespace pt
