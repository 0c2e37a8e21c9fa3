/*
 * Throws the listed pieces outward once at start, then gives each its own timed routine, so the
 * debris vanishes piece by piece.
 */
#include "game/truck/CrackedCrate.h"

#include "platform/core/Random.h"
#include "platform/scene/Engine.h"

namespace pt {

void CrackedCrate::Reflect(Fields<CrackedCrate>& f) {
  f.Field("explosionForce", &CrackedCrate::explosionForce)
      .Field("explosionRadius", &CrackedCrate::explosionRadius)
      .Field("upwardsModifier", &CrackedCrate::upwardsModifier)
      .Field("debrisMinLife", &CrackedCrate::debrisMinLife)
      .Field("debrisMaxLife", &CrackedCrate::debrisMaxLife)
      .Field("rigidbodies", &CrackedCrate::rigidbodies);
}

void CrackedCrate::OnStart() {
  const Vec3 centre = transform().Position();
  for (const auto& r : rigidbodies) {
    Rigidbody* rb = r.Get();
    if (!rb) continue;
    // VelocityChange ignores mass, so heavy and light pieces are thrown alike.
    rb->AddExplosionForce(explosionForce, centre, explosionRadius, upwardsModifier, ForceMode::VelocityChange);
    StartRoutine(RemoveAfter(&rb->gameObject(), Random::Global().Range(debrisMinLife, debrisMaxLife)));
  }
}

// The piece is held as a Ref because it may be destroyed during the wait; Get then yields null and
// nothing happens.
Routine CrackedCrate::RemoveAfter(Ref<GameObject> piece, float seconds) {
  co_await WaitForSeconds{seconds};
  if (GameObject* p = piece.Get()) Engine::Current().scenes().Destroy(*p);
}

}  // namespace pt
