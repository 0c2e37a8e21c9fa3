#pragma once
// The first level's step-by-step opening: the sell zone when the truck's load is first full, the
// shop at 50 coins, the first toll road at the first purchase, then the second, third and all
// toll roads as rescued vehicles arrive. Each step removes a lock or starts a toll road's traffic,
// points the guidance arrow at the opened place and sets its flag in the progress record. On the
// first frame the saved flags are applied again, so later levels start with everything open.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/Ref.h"

namespace pt {

class NPCVehicleInstantiator;
class PlayerCarController;

class TutorialManager : public Behaviour {
 public:
  // The live tutorial of the current level; absent once its object is destroyed.
  static Ref<TutorialManager> instance;

  // Guidance arrow destinations.
  Ref<GameObject> sellPos, shopPos, tollPos1, tollPos2, tollPos3;
  // Lock objects; the base-area lock goes when the first toll opens.
  Ref<GameObject> sellLock, shopLock, baseAreaLock;
  Ref<GameObject> sellUnlockNotification, shopUnlockNotification, TollUnlockNotification;
  // Spawners of the toll roads' traffic: index 0 for toll 1, 1 for toll 2, 2 for toll 3.
  std::vector<Ref<NPCVehicleInstantiator>> incomingTolls;

  // Raised when a zone or toll opens during play (not when saved unlocks are re-applied).
  Event OnUnlocked;

  // Coins at which the shop opens.
  static constexpr int32_t kShopUnlockCoins = 50;
  static constexpr float kNotificationDelay = 1;

  // Opens toll 1: base-area lock off, arrow to toll 1, toll notification after 1 s, spawner 0 on.
  void UnlockToll_1();
  // Arrow moves on to toll 2 / toll 3 and that toll's spawner starts. No notification.
  void UnlockToll_2();
  void UnlockToll_3();
  // Ends the tutorial's guidance and starts every toll spawner.
  void UnlockAllTolls();

  static void Reflect(Fields<TutorialManager>& f);
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  // The lower layers' events this tutorial listens to while it is the live one.
  void Listen();
  void StopListening();
  void UnlockSell(bool showNotification);
  void UnlockShop(bool showNotification);
  // Waits delayAmount seconds (0: the next frame), then calls Callback.
  Routine DoAfterDelay(std::function<void()> Callback, float delayAmount);
  void After(float seconds, std::function<void()> callback);
  // Drops `previous` from the arrow's destinations and points it at `next`.
  void MoveHelpTo(const Ref<GameObject>& previous, const Ref<GameObject>& next);
  void EnableSpawner(size_t index);
  // The step line (HUD) carries the newest step banner's text until that step is done: the sell
  // step at the next sale, the shop step at the first purchase, the toll step once a car is freed.
  void BeginStep(const Ref<GameObject>& banner);
  void EndStep(const Ref<GameObject>& banner);

  Ref<PlayerCarController> playerCar;
  bool soldSinceSellOpened_ = false;
  int32_t unblockedAtTollOpen_ = -1;  // cars freed when toll 1 opened; -1: no toll step waits
  bool reapplying_ = false;           // the first frame re-applies saved unlocks: no OnUnlocked
  bool duplicate_ = false;            // found a live tutorial when created; waits to be destroyed
  Event::Id purchaseId_ = 0, releasedId_ = 0, arrivedId_ = 0;
};

}  // namespace pt
