/*
 * Picks the live virtual camera and moves this object and its Camera towards it. Each Step chooses
 * the best enabled candidate, restarts the blend if that differs from live_, then writes the pose
 * and field of view at the eased weight.
 */
#include "platform/render/CameraBrain.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"

namespace pt {

void CameraBrain::Reflect(Fields<CameraBrain>& f) { f.Field("defaultBlend", &CameraBrain::defaultBlend); }

void CameraBrain::Step(float dt) {
  RenderSystem* sys = RenderSystem::Find();
  if (!sys) return;
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : sys->VirtualCameras()) {
    if (!v->IsActiveAndEnabled()) continue;
    // The higher priority wins; on a tie, the larger stamp does.
    if (!best || v->priority > best->priority || (v->priority == best->priority && v->Stamp() > best->Stamp()))
      best = v;
  }
  Transform& t = transform();
  Camera* cam = gameObject().GetComponent<Camera>();
  const float aspect = cam && cam->PixelHeight() > 0
                           ? static_cast<float>(cam->PixelWidth()) / static_cast<float>(cam->PixelHeight())
                           : 0;
  if (!best) {
    live_.Reset();
    return;
  }
  if (live_.Get() != best) {
    // After a blend its duration stays set, so a camera found after a spell with none is blended
    // to, not cut to.
    bool first = !live_ && blendDuration_ == 0 && blendTime_ == 0;
    live_ = best;
    // Starting from the present pose, not the old virtual camera's, keeps a switch during a blend
    // free of jumps.
    fromPosition_ = t.Position();
    fromRotation_ = t.Rotation();
    fromFov_ = cam ? cam->fieldOfView : best->FieldOfViewFor(aspect);
    blendTime_ = dt;  // the frame of the switch is the blend's first
    // The first camera of a scene is a cut: there is nothing sensible to blend from.
    blendDuration_ = first ? 0 : std::max(defaultBlend, 0.0f);
  } else {
    blendTime_ += dt;
  }
  const Transform& vt = best->transform();
  float w = blendDuration_ > 0 ? Evaluate(Ease::InOutCubic, Clamp01(blendTime_ / blendDuration_)) : 1.0f;
  t.SetPose(LerpUnclamped(fromPosition_, vt.Position(), w), Slerp(fromRotation_, vt.Rotation(), w));
  if (cam) cam->fieldOfView = LerpUnclamped(fromFov_, best->FieldOfViewFor(aspect), w);
  if (blendDuration_ <= 0) blendTime_ = 0;
}

}  // namespace pt
