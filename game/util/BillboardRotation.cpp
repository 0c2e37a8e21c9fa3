/*
 * Looks the camera object up once at start, by tag if there is no main camera, and copies its
 * forward axis each frame; without one, rotation stays untouched.
 */
#include "game/util/BillboardRotation.h"

#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"

namespace pt {

void BillboardRotation::OnStart() {
  if (Camera* cam = Camera::Main())
    cameraTransform = &cam->gameObject();
  else
    cameraTransform = Engine::Current().scenes().FindWithTag("MainCamera");
}

void BillboardRotation::OnUpdate() {
  GameObject* cam = cameraTransform.Get();
  if (!cam) return;
  transform().Rotation(LookRotation(cam->transform().Forward(), kUp));
}

}  // namespace pt
