#pragma once
// A broken crate's effect: on its first frame its pieces burst apart from the crate's centre and
// each piece is removed after a random few seconds. The crate's own object stays.
#include <vector>

#include "platform/data/Reflect.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/Ref.h"

namespace pt {

class CrackedCrate : public Behaviour {
 public:
  float explosionForce = 30;
  float explosionRadius = 10;
  float upwardsModifier = 1;
  float debrisMinLife = 3;
  float debrisMaxLife = 5;
  std::vector<Ref<Rigidbody>> rigidbodies;  // the crate's pieces

  static void Reflect(Fields<CrackedCrate>& f);
  void OnStart() override;

 private:
  Routine RemoveAfter(Ref<GameObject> piece, float seconds);
};

}  // namespace pt
