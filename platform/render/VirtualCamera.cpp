/*
 * Computes a camera pose from a follow target and a look-at target, and a field of view from the
 * screen's shape. Enabling registers the camera with the renderer and takes a fresh stamp;
 * UpdatePose then places it first and aims it second, because the aim starts from the new
 * position. The snapped_ flag decides whether a step is damped or jumps.
 */
#include "platform/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Registration.h"
#include "platform/scene/GameObject.h"

namespace pt {

void VirtualCamera::Reflect(Fields<VirtualCamera>& f) {
  f.Field("priority", &VirtualCamera::priority);
  f.Field("follow", &VirtualCamera::follow);
  f.Field("lookAt", &VirtualCamera::lookAt);
  f.Field("followOffset", &VirtualCamera::followOffset);
  f.Field("offsetInTargetSpace", &VirtualCamera::offsetInTargetSpace);
  f.Field("followDamping", &VirtualCamera::followDamping);
  f.Field("lookAtOffset", &VirtualCamera::lookAtOffset);
  f.Field("aimDamping", &VirtualCamera::aimDamping);
  f.Field("fieldOfView", &VirtualCamera::fieldOfView);
  f.Field("minHorizontalFieldOfView", &VirtualCamera::minHorizontalFieldOfView);
}

float VirtualCamera::FieldOfViewFor(float aspect) const {
  if (minHorizontalFieldOfView <= 0 || aspect <= 0) return fieldOfView;
  // Half-angle tangents scale with the aspect. With a minimum of 60 and aspect 0.5: tan 30 =
  // 0.577, over 0.5 is 1.155, giving about 98 degrees. At aspect 2 it gives about 32, and the
  // clamp keeps a fieldOfView of 60.
  const float needed = 2 * glm::degrees(std::atan(std::tan(glm::radians(minHorizontalFieldOfView) / 2) / aspect));
  return std::clamp(needed, fieldOfView, kMaxFieldOfView);
}

void VirtualCamera::OnEnable() {
  detail::RegisterWithRenderer(this, system_);
  if (system_) stamp_ = system_->NextStamp();
  // The first UpdatePose after enabling jumps to the target instead of gliding from an old pose.
  snapped_ = false;
}
void VirtualCamera::OnDisable() { detail::UnregisterFromRenderer(this, system_); }
void VirtualCamera::OnDestroy() { detail::UnregisterFromRenderer(this, system_); }

void VirtualCamera::UpdatePose(float dt) {
  Transform& t = transform();
  Vec3 pos = t.Position();
  if (GameObject* f = follow.Get()) {
    Vec3 offset = followOffset;
    if (offsetInTargetSpace) {
      // Only the heading turns the offset, so the camera does not roll with the target.
      Vec3 fwd = ProjectOnPlane(f->transform().Forward(), kUp);
      // A target facing straight up or down has no heading, so kForward stands in.
      offset = LookRotation(fwd == Vec3(0) ? kForward : fwd) * offset;
    }
    Vec3 want = f->transform().Position() + offset;
    pos = (followDamping > 0 && snapped_) ? SmoothDamp(pos, want, velocity_, followDamping, dt) : want;
  }
  Quat rot = t.Rotation();
  if (GameObject* l = lookAt.Get()) {
    Vec3 dir = l->transform().Position() + lookAtOffset - pos;
    // With the target at the camera there is no direction to look in; the old rotation stays.
    if (glm::length(dir) > 1e-5f) {
      Quat want = LookRotation(dir);
      // Turns by a share of the remaining angle: dt 0.1 with aimDamping 0.5 turns a fifth of it.
      rot = (aimDamping > 0 && snapped_) ? Slerp(rot, want, Clamp01(dt / aimDamping)) : want;
    }
  }
  t.SetPose(pos, rot);
  snapped_ = true;
}

}  // namespace pt
