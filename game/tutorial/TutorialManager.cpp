/*
 * Drives the level's opening as a chain of unlocks. Events from the shop, the snow dump and the
 * traffic, plus two polled conditions, lead to the Unlock methods; these change the scene, set a
 * flag in SaveManager::data and raise OnUnlocked unless saved progress is being re-applied. The
 * flags decide which unlock comes next. Arrow moves and banners run later through After, so a step
 * can be over before its banner appears.
 */
#include "game/tutorial/TutorialManager.h"

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/guidance/HintsManager.h"
#include "game/guidance/StepDisplay.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/traffic/NPCVehicleInstantiator.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/UpgradeManager.h"
#include "game/util/SceneInstance.h"
#include "platform/scene/Engine.h"

namespace pt {

Ref<TutorialManager> TutorialManager::instance;

namespace {
void SetActive(const Ref<GameObject>& obj, bool on) {
  if (GameObject* o = obj.Get()) o->SetActive(on);
}
}  // namespace

void TutorialManager::Reflect(Fields<TutorialManager>& f) {
  f.Field("sellPos", &TutorialManager::sellPos)
      .Field("shopPos", &TutorialManager::shopPos)
      .Field("tollPos1", &TutorialManager::tollPos1)
      .Field("tollPos2", &TutorialManager::tollPos2)
      .Field("tollPos3", &TutorialManager::tollPos3)
      .Field("sellLock", &TutorialManager::sellLock)
      .Field("shopLock", &TutorialManager::shopLock)
      .Field("baseAreaLock", &TutorialManager::baseAreaLock)
      .Field("sellUnlockNotification", &TutorialManager::sellUnlockNotification)
      .Field("shopUnlockNotification", &TutorialManager::shopUnlockNotification)
      .Field("TollUnlockNotification", &TutorialManager::TollUnlockNotification)
      .Field("incomingTolls", &TutorialManager::incomingTolls);
}

void TutorialManager::OnCreate() {
  // A second tutorial fails the claim and never subscribes; with two listeners on the shared
  // flags, one arrival would open two tolls.
  duplicate_ = !ClaimSceneInstance(instance, *this);
  if (!duplicate_) Listen();
}

void TutorialManager::OnDestroy() {
  StopListening();
  if (instance.Get() == this) instance.Reset();
}

// The first purchase of the game opens the first toll road, before the price is paid; a
// vehicle let through no longer needs the arrow on the toll road; each vehicle's arrival
// opens the next toll road.
void TutorialManager::Listen() {
  // The listeners hold a Ref, not a raw pointer, so a call that comes after the tutorial is
  // destroyed finds nothing and does nothing.
  Ref<TutorialManager> self = this;
  purchaseId_ = UpgradeManager::OnBeforePurchase.Add([self] {
    if (TutorialManager* t = self.Get(); t && !SaveManager::data->toll_1_Unlocked) t->UnlockToll_1();
  });
  releasedId_ = NPCCarControllerPathfinding::OnAnyVehicleReleased.Add([self] {
    TutorialManager* t = self.Get();
    SaveGameData* save = SaveManager::data.get();
    if (t && save && !save->allTollsUnlocked)
      if (HintsManager* hints = HintsManager::instance.Get()) hints->RemoveHelpUnit(t->gameObject());
  });
  arrivedId_ = NPCCarControllerPathfinding::OnAnyVehicleArrived.Add([self] {
    TutorialManager* t = self.Get();
    SaveGameData* save = SaveManager::data.get();
    if (!t || !save) return;
    // One arrival opens one stage at most, and each branch sets the flag that the next arrival
    // tests: with toll 2 open and toll 3 closed, this arrival opens toll 3 and the next one opens
    // all.
    if (!save->toll_2_Unlocked)
      t->UnlockToll_2();
    else if (!save->toll_3_Unlocked)
      t->UnlockToll_3();
    else if (!save->allTollsUnlocked)
      t->UnlockAllTolls();
  });
}

void TutorialManager::StopListening() {
  // An id of 0 means not subscribed, as in a duplicate; zeroing the ids lets a second call do
  // nothing.
  if (purchaseId_) UpgradeManager::OnBeforePurchase.Remove(purchaseId_);
  if (releasedId_) NPCCarControllerPathfinding::OnAnyVehicleReleased.Remove(releasedId_);
  if (arrivedId_) NPCCarControllerPathfinding::OnAnyVehicleArrived.Remove(arrivedId_);
  purchaseId_ = releasedId_ = arrivedId_ = 0;
}

void TutorialManager::OnStart() {
  if (duplicate_) return;
  playerCar = Engine::Current().scenes().FindObjectOfType<PlayerCarController>();
  if (GameManager* gm = GameManager::instance.Get()) {
    Ref<TutorialManager> self = this;
    gm->OnSnowDumped.Add([self] {
      if (TutorialManager* t = self.Get()) {
        t->soldSinceSellOpened_ = true;
        t->EndStep(t->sellUnlockNotification);
      }
    });
  }
  if (!SaveManager::data) return;
  const SaveGameData& save = *SaveManager::data;
  reapplying_ = true;
  if (save.sellUnlocked) UnlockSell(false);
  if (save.shopUnlocked) UnlockShop(false);
  // The all-tolls flag is tested first because toll 1's flag stays set; otherwise toll 1 would
  // bring back its arrow and banner in later levels.
  if (save.allTollsUnlocked)
    UnlockAllTolls();
  else if (save.toll_1_Unlocked)
    UnlockToll_1();
  reapplying_ = false;
}

void TutorialManager::OnUpdate() {
  if (duplicate_ || !SaveManager::data) return;
  const SaveGameData& save = *SaveManager::data;
  if (!save.sellUnlocked)
    if (PlayerCarController* car = playerCar.Get(); car && car->isFull) UnlockSell(true);
  if (!save.shopUnlocked)
    if (GameManager* gm = GameManager::instance.Get(); gm && gm->CurrentCoinAmount() >= kShopUnlockCoins)
      UnlockShop(true);
  // With 3 cars freed when toll 1 opened, the step ends once the count reaches 4. The reset to -1
  // makes this run once and keeps a banner still in its delay from beginning the finished step.
  if (unblockedAtTollOpen_ >= 0 && save.carsUnblocked > unblockedAtTollOpen_) {
    unblockedAtTollOpen_ = -1;
    EndStep(TollUnlockNotification);
  }
}

void TutorialManager::UnlockSell(bool showNotification) {
  SetActive(sellLock, false);
  if (showNotification) {
    After(kNotificationDelay, [this] { MoveHelpTo(nullptr, sellPos); });
    // Cleared at the opening so that only later sales count. A sale during the delay sets it
    // again, and the banner then shows without beginning a step that is already done.
    soldSinceSellOpened_ = false;
    After(kNotificationDelay, [this] {
      SetActive(sellUnlockNotification, true);
      if (!soldSinceSellOpened_) BeginStep(sellUnlockNotification);
    });
  }
  SaveManager::data->sellUnlocked = true;
  if (showNotification) OnUnlocked.Invoke();
}

void TutorialManager::UnlockShop(bool showNotification) {
  SetActive(shopLock, false);
  if (showNotification) {
    After(0, [this] { MoveHelpTo(sellPos, shopPos); });
    // The next step's banner replaces the last one; two never stand on top of each other.
    After(kNotificationDelay, [this] {
      SetActive(sellUnlockNotification, false);
      SetActive(shopUnlockNotification, true);
      // A purchase during the delay has already opened toll 1 and ended this step; if it began
      // now, no later purchase would end it.
      if (!SaveManager::data->toll_1_Unlocked) BeginStep(shopUnlockNotification);
    });
  }
  SaveManager::data->shopUnlocked = true;
  if (showNotification) OnUnlocked.Invoke();
}

void TutorialManager::UnlockToll_1() {
  SetActive(baseAreaLock, false);
  EndStep(shopUnlockNotification);  // the purchase that opens toll 1 is the shop step's end
  // The baseline is taken anew on a re-apply too, so cars freed earlier do not count towards this
  // step.
  unblockedAtTollOpen_ = SaveManager::data->carsUnblocked;
  After(0, [this] { MoveHelpTo(shopPos, tollPos1); });
  After(kNotificationDelay, [this] {
    SetActive(sellUnlockNotification, false);
    SetActive(shopUnlockNotification, false);
    SetActive(TollUnlockNotification, true);
    if (unblockedAtTollOpen_ >= 0) BeginStep(TollUnlockNotification);
  });
  EnableSpawner(0);
  SaveManager::data->toll_1_Unlocked = true;
  if (!reapplying_) OnUnlocked.Invoke();
}

void TutorialManager::UnlockToll_2() {
  After(0, [this] { MoveHelpTo(tollPos1, tollPos2); });
  EnableSpawner(1);
  SaveManager::data->toll_2_Unlocked = true;
  if (!reapplying_) OnUnlocked.Invoke();
}

void TutorialManager::UnlockToll_3() {
  After(0, [this] { MoveHelpTo(tollPos2, tollPos3); });
  EnableSpawner(2);
  SaveManager::data->toll_3_Unlocked = true;
  if (!reapplying_) OnUnlocked.Invoke();
}

void TutorialManager::UnlockAllTolls() {
  if (HintsManager* hints = HintsManager::instance.Get()) hints->RemoveHelpUnit(gameObject());
  // Needed on the re-apply path, which comes here without going through UnlockToll_1.
  SetActive(baseAreaLock, false);
  for (size_t i = 0; i < incomingTolls.size(); ++i) EnableSpawner(i);
  SaveManager::data->allTollsUnlocked = true;
  if (!reapplying_) OnUnlocked.Invoke();
}

// Either end may be empty: the sell step has no previous place and only adds one. Without a
// HintsManager the unlock still goes through, just without the arrow.
void TutorialManager::MoveHelpTo(const Ref<GameObject>& previous, const Ref<GameObject>& next) {
  HintsManager* hints = HintsManager::instance.Get();
  if (!hints) return;
  if (GameObject* p = previous.Get()) hints->RemoveHelpDestination(*p);
  if (GameObject* n = next.Get()) hints->RequestHelp(gameObject(), *n, false);
}

void TutorialManager::BeginStep(const Ref<GameObject>& banner) {
  if (StepDisplay* line = StepDisplay::Live())
    if (GameObject* b = banner.Get()) line->Begin(*b);
}

void TutorialManager::EndStep(const Ref<GameObject>& banner) {
  if (StepDisplay* line = StepDisplay::Live())
    if (const GameObject* b = banner.Get()) line->Done(*b);
}

void TutorialManager::EnableSpawner(size_t index) {
  // With fewer spawners listed than tolls, the missing ones are skipped, yet the unlock's flag is
  // still set.
  if (index >= incomingTolls.size()) return;
  if (NPCVehicleInstantiator* s = incomingTolls[index].Get()) s->Enabled(true);
}

void TutorialManager::After(float seconds, std::function<void()> callback) {
  StartRoutine(DoAfterDelay(std::move(callback), seconds));
}

// Callback is taken by value so that the coroutine frame owns it across the wait; a reference
// would dangle, since After's own parameter is gone once After returns.
Routine TutorialManager::DoAfterDelay(std::function<void()> Callback, float delayAmount) {
  co_await WaitForSeconds{delayAmount};
  Callback();
}

}  // namespace pt
