/*
 * Turns its object by a small frame-time rotation; a speed of 90 about one unit axis gives 1.5
 * degrees in 1/60 s.
 */
#include "game/util/RotateThis.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace pt {

void RotateThis::OnCreate() { _transform = &transform(); }

void RotateThis::OnUpdate() {
  Vec3 euler = direction * speed * Engine::Current().clock().DeltaTime();
  if (euler == Vec3(0)) return;  // a still object stays bit-for-bit still
  Quat q = FromEuler(euler);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (isLocal)
    _transform->LocalRotation(_transform->LocalRotation() * q);
  else
    _transform->Rotation(q * _transform->Rotation());
}

}  // namespace pt
