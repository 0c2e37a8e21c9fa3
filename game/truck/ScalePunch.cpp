/*
 * Makes an object's growth permanent first and then bounces it, so the bounce is measured from the
 * grown scale.
 */
#include "game/truck/ScalePunch.h"

#include "platform/physics/Collider.h"
#include "platform/routine/Tween.h"

namespace pt {

void GrowAndPunch(GameObject* o, float gain, float fraction) {
  if (!o) return;
  constexpr int kVibrato = 5;
  constexpr float kElasticity = 0.5f;
  tween::Kill(*o, true);
  if (gain != 0) {
    o->transform().LocalScale(o->transform().LocalScale() + Vec3(gain));
    for (Collider* c : o->GetComponents<Collider>()) c->Refresh();
  }
  // At scale 2 and fraction 0.1 the punch is 0.2 on each axis.
  tween::PunchScale(o->transform(), o->transform().LocalScale() * fraction, 1, kVibrato, kElasticity);
}

}  // namespace pt
