/*
 * Turns the truck's first touch into one call on the pick-up manager, then leaves the effect and
 * sound and destroys the object. Without a manager the pick-up is still consumed, but grants
 * nothing.
 */
#include "game/truck/Collectible.h"

#include "game/truck/CollectiblesManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace pt {

void Collectible::Reflect(Fields<Collectible>& f) {
  f.Field("collectibleType", &Collectible::collectibleType)
      .Field("consumedFX", &Collectible::consumedFX)
      .Field("consumedAudio", &Collectible::consumedAudio);
}

void Collectible::OnTriggerBegin(Collider& other) {
  if (taken_ || other.gameObject().Tag() != "Player") return;
  // Set before anything else happens, so a second contact before the object is gone is ignored.
  taken_ = true;
  SceneManager& scenes = Engine::Current().scenes();
  if (CollectiblesManager* m = scenes.FindObjectOfType<CollectiblesManager>()) {
    switch (collectibleType) {
      case CollectibleType::goldCrate: m->TakeGoldCrate(); break;
      case CollectibleType::plowSize: m->IncreasePlowSize(); break;
      case CollectibleType::speed: m->IncreaseSpeed(); break;
    }
  }
  const Vec3 at = transform().Position();
  // The effect sits 0.7 below the pick-up: at height 1 it appears at 0.3.
  if (consumedFX)
    if (GameObject* fx = scenes.Instantiate(*consumedFX)) fx->transform().Position(at - Vec3(0, 0.7f, 0));
  if (!consumedAudio.empty())
    if (AudioSystem* audio = AudioSystem::Find()) audio->PlayClipAtPoint(consumedAudio, at);
  scenes.Destroy(gameObject());
}

}  // namespace pt
