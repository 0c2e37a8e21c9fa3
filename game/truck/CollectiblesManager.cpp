/*
 * Runs the level's pick-ups from two timers: one for boosts, one for gold crates. A spawned
 * pick-up raises an active flag that stops its timer; taking it leads to IncreaseSpeed,
 * IncreasePlowSize or TakeGoldCrate. A boost lowers its flag when CountDown ends and calls its end
 * method, a crate as soon as it is taken. The HUD gets the spawned objects and two callbacks for
 * repeating the last boost. OnStart must run first, because it finds the truck, the HUD and the
 * widget's parts.
 */
#include "game/truck/CollectiblesManager.h"

#include <string>

#include "game/flow/GameManager.h"
#include "game/services/AdsManager.h"
#include "game/truck/CollectiblesDisplay.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/ScalePunch.h"
#include "game/util/SceneInstance.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"

namespace pt {

Ref<CollectiblesManager> CollectiblesManager::instance;

namespace {

constexpr float kCrateRetrySeconds = 10;

// Does nothing when the scene has no GameManager.
void AddCoins(int32_t amount) {
  if (GameManager* gm = GameManager::instance.Get())
    gm->CurrentCoinAmount(GameManager::AddCoins(gm->CurrentCoinAmount(), amount));
}

void ShowMoney(int32_t amount) {
  if (GameManager* gm = GameManager::instance.Get()) gm->ShowMoneyNotification(amount);
}

// Also false without an AdsManager, and then CrateSpawnCheck never spawns a crate.
bool VideoReady() {
  AdsManager* ads = AdsManager::instance.Get();
  return ads && ads->IsRVReady();
}

}  // namespace

void CollectiblesManager::Reflect(Fields<CollectiblesManager>& f) {
  using C = CollectiblesManager;
  f.Field("spawnBounds", &C::spawnBounds)
      .Field("speedCollectible", &C::speedCollectible)
      .Field("plowCollectible", &C::plowCollectible)
      .Field("goldCrateCollectible", &C::goldCrateCollectible)
      .Field("boostSpawnInterval", &C::boostSpawnInterval)
      .Field("crateSpawnInterval", &C::crateSpawnInterval)
      .Field("speedMultiplier", &C::speedMultiplier)
      .Field("plowMeshSizeGain", &C::plowMeshSizeGain)
      .Field("speedCountDown", &C::speedCountDown)
      .Field("plowCountDown", &C::plowCountDown)
      .Field("firstTimeMoney", &C::firstTimeMoney)
      .Field("minMoneyAmount", &C::minMoneyAmount)
      .Field("maxMoneyAmount", &C::maxMoneyAmount)
      .Field("rewardMoneyMultiplier", &C::rewardMoneyMultiplier)
      .Field("collectiblesCountDown", &C::collectiblesCountDown)
      .Field("goldCrateOfferPanel", &C::goldCrateOfferPanel)
      .Field("rewardAcceptMoneyText", &C::rewardAcceptMoneyText)
      .Field("rewardCancelMoneyText", &C::rewardCancelMoneyText)
      .Field("moneySign", &C::moneySign)
      .ReadOnly("speedCollectibleActive", &C::speedCollectibleActive)
      .ReadOnly("plowCollectibleActive", &C::plowCollectibleActive)
      .ReadOnly("goldCrateActive", &C::goldCrateActive)
      .ReadOnly("boostTimer", &C::boostTimer)
      .ReadOnly("crateTimer", &C::crateTimer)
      .ReadOnly("lastBoostCountdown", &C::lastBoostCountdown)
      .ReadOnly("boostSecondsLeft", &C::boostSecondsLeft)
      .Action("CancelRewardOffer", &C::CancelRewardOffer)
      .Action("AcceptRewardOffer", &C::AcceptRewardOffer);
}

// When the claim fails, duplicate_ keeps OnStart and OnUpdate from doing anything, so two managers
// never spawn side by side.
void CollectiblesManager::OnCreate() { duplicate_ = !ClaimSceneInstance(instance, *this); }

void CollectiblesManager::OnStart() {
  if (duplicate_) return;
  SceneManager& scenes = Engine::Current().scenes();
  playerCarController = scenes.FindObjectOfType<PlayerCarController>();
  // The search gives the interface, which is no Component itself, so a cross-cast reaches the
  // object's Component side for the Ref. Without a HUD the result is null and later casts back
  // give null too.
  uIController = dynamic_cast<Component*>(scenes.FindObjectOfType<CollectiblesDisplay>());
  // The widget's children are found by position, so their order in the scene matters. A missing
  // child leaves its Ref empty, and CountDown then skips that part.
  if (GameObject* w = collectiblesCountDown.Get()) {
    if (w->ChildCount() > 1) countdownFill = w->Child(1)->GetComponent<Image>();
    if (w->ChildCount() > 2) countDownText = w->Child(2)->GetComponent<Text>();
  }
  // The HUD's extension offer reads the last boost's length and repeats it through these.
  if (CollectiblesDisplay* ui = dynamic_cast<CollectiblesDisplay*>(uIController.Get())) {
    // The callbacks stay with the HUD and may be called after this manager is gone, so they hold a
    // Ref and test it instead of capturing this.
    Ref<CollectiblesManager> self = this;
    ui->lastBoostCountdown = [self] {
      CollectiblesManager* m = self.Get();
      return m ? m->lastBoostCountdown : 0;
    };
    // Looks up LastBoostFunction at call time, so the HUD's one callback follows whichever boost
    // was picked up last.
    ui->LastBoostFunction = [self] {
      if (CollectiblesManager* m = self.Get(); m && m->LastBoostFunction) m->LastBoostFunction();
    };
  }
}

void CollectiblesManager::OnUpdate() {
  if (duplicate_) return;
  const float dt = Engine::Current().clock().DeltaTime();
  BoostSpawnCheck(dt);
  CrateSpawnCheck(dt);
}

void CollectiblesManager::BoostSpawnCheck(float dt) {
  // The timer stands still while a boost waits or runs. With an interval of 60, a boost left lying
  // for 100 s and then run for 20 s is followed by the next one 60 s after it ends.
  if (speedCollectibleActive || plowCollectibleActive) return;
  boostTimer += dt;
  if (boostTimer < boostSpawnInterval) return;
  boostTimer = 0;
  CollectiblesDisplay* ui = dynamic_cast<CollectiblesDisplay*>(uIController.Get());
  if (BoostFor(Random::Global().Value()) == CollectibleType::speed) {
    GameObject* o = speedCollectible ? SpawnCollectible(*speedCollectible) : nullptr;
    if (ui) ui->speedBoost = o;
    speedCollectibleActive = true;
  } else {
    GameObject* o = plowCollectible ? SpawnCollectible(*plowCollectible) : nullptr;
    if (ui) ui->plowBoost = o;
    plowCollectibleActive = true;
  }
}

// Like the boost timer, this one stands still while a crate waits to be taken.
void CollectiblesManager::CrateSpawnCheck(float dt) {
  if (goldCrateActive) return;
  crateTimer += dt;
  if (crateTimer < crateSpawnInterval) return;
  if (!VideoReady()) {
    // With an interval of 60 the timer goes back to 50. An interval below 10 gives a negative
    // timer, which still means a 10 s wait: 5 becomes -5.
    crateTimer = crateSpawnInterval - kCrateRetrySeconds;  // try again 10 s later
    return;
  }
  crateTimer = 0;
  GameObject* o = goldCrateCollectible ? SpawnCollectible(*goldCrateCollectible) : nullptr;
  if (CollectiblesDisplay* ui = dynamic_cast<CollectiblesDisplay*>(uIController.Get())) ui->goldCrate = o;
  goldCrateActive = true;
}

GameObject* CollectiblesManager::SpawnCollectible(const ObjectTemplate& collectible) {
  // Without a spawn area the pick-up appears at the manager's own position.
  Vec3 p = transform().Position();
  if (MeshRenderer* area = spawnBounds.Get()) {
    const Bounds b = area->WorldBounds();
    Random& r = Random::Global();
    // One draw after the other: the order of a call's arguments is the compiler's choice (GCC
    // and clang differ), which would place the same seed's pickups apart. z first, as GCC did.
    const float z = r.Range(b.min.z, b.max.z);
    const float x = r.Range(b.min.x, b.max.x);
    p = Vec3(x, area->transform().Position().y, z);
  }
  GameObject* o = Engine::Current().scenes().Instantiate(collectible);
  if (o) o->transform().Position(p);
  return o;
}

// Runs for a pick-up and again for the HUD's extension offer. EndSpeedBoost undoes it with the
// same factor and the opposite punch, so the two must be changed together.
void CollectiblesManager::IncreaseSpeed() {
  if (PlayerCarController* car = playerCarController.Get()) {
    car->MoveSpeed(car->startMoveSpeed * speedMultiplier);
    GrowAndPunch(&car->gameObject(), 0, 0.1f);
  }
  LastBoostFunction = [this] { IncreaseSpeed(); };
  // An extension can come after the end method has lowered the flag and the spawn timer has run
  // on, say to 15 s. Raising the flag and zeroing the timer gives a full interval after the
  // extended boost as well.
  speedCollectibleActive = true;
  lastBoostCountdown = speedCountDown;
  boostTimer = 0;
  StartRoutine(CountDown(speedCountDown, [this] { EndSpeedBoost(); }));
}

void CollectiblesManager::EndSpeedBoost() {
  if (PlayerCarController* car = playerCarController.Get()) {
    car->MoveSpeed(car->startMoveSpeed / speedMultiplier);
    GrowAndPunch(&car->gameObject(), 0, -0.1f);
  }
  // From here BoostSpawnCheck counts again.
  speedCollectibleActive = false;
  if (GameManager* gm = GameManager::instance.Get()) gm->BoosterEnded();
}

// The plow's counterpart of IncreaseSpeed. The flag, timer and count-down are set even when no
// plow is found, so the boost still ends in the normal way.
void CollectiblesManager::IncreasePlowSize() {
  PlayerCarController* car = playerCarController.Get();
  if (GameObject* plow = car ? car->plow.Get() : nullptr) {
    GrowAndPunch(plow, plowMeshSizeGain, 0.25f);
  }
  LastBoostFunction = [this] { IncreasePlowSize(); };
  plowCollectibleActive = true;
  lastBoostCountdown = plowCountDown;
  boostTimer = 0;
  StartRoutine(CountDown(plowCountDown, [this] { EndPlowBoost(); }));
}

void CollectiblesManager::EndPlowBoost() {
  PlayerCarController* car = playerCarController.Get();
  if (GameObject* plow = car ? car->plow.Get() : nullptr) {
    // Takes back exactly what IncreasePlowSize added; the amounts must stay mirrored.
    GrowAndPunch(plow, -plowMeshSizeGain, -0.25f);
  }
  plowCollectibleActive = false;
  if (GameManager* gm = GameManager::instance.Get()) gm->BoosterEnded();
}

// Shows each number for one second, then hides the widget and calls Callback. From 20 the label
// runs 20 to 1 and the fill 1.0 to 0.05. A start of zero or less skips the loop, so nothing is
// divided by zero and Callback runs straight away. Callback is taken by value because the routine
// outlives the caller's temporary. The widget Refs are read again after each wait, since the
// objects may have gone meanwhile.
Routine CollectiblesManager::CountDown(int32_t startAmount, std::function<void()> Callback) {
  int32_t counter = startAmount;
  if (GameObject* w = collectiblesCountDown.Get()) w->SetActive(true);
  while (counter > 0) {
    if (Image* fill = countdownFill.Get())
      fill->fillAmount = static_cast<float>(counter) / static_cast<float>(startAmount);
    if (Text* t = countDownText.Get()) t->text = std::to_string(counter);
    boostSecondsLeft = counter;
    counter -= 1;
    co_await WaitForSeconds{1};
  }
  boostSecondsLeft = 0;
  if (GameObject* w = collectiblesCountDown.Get()) w->SetActive(false);
  if (Callback) Callback();
}

int32_t CollectiblesManager::GetCrateMoney() {
  // The flag is true once the first crate has been paid, so this branch is taken once per manager.
  if (!firstTimeCrate) {
    firstTimeCrate = true;
    return firstTimeMoney;
  }
  return Random::Global().Range(minMoneyAmount, maxMoneyAmount);
}

void CollectiblesManager::TakeGoldCrate() {
  // Lets the crate timer run again, from the zero it was given at the spawn.
  goldCrateActive = false;
  const int32_t m = GetCrateMoney();
  AddCoins(m);
  // Must be set before the panel opens, because both buttons pay from it. With 100 coins and a
  // multiplier of 5, the labels read +$500 and +$100.
  currentMoneyOffer = m;
  if (Text* t = rewardAcceptMoneyText.Get())
    t->text = "COLLECT\n<color=green>+" + moneySign + std::to_string(m * rewardMoneyMultiplier);
  if (Text* t = rewardCancelMoneyText.Get()) t->text = "or \ncollect +" + moneySign + std::to_string(m);
  if (GameObject* panel = goldCrateOfferPanel.Get()) panel->SetActive(true);
  // Disabling the truck also drops its joystick listeners; both buttons enable it again.
  SetTruckEnabled(false);
}

void CollectiblesManager::CancelRewardOffer() {
  if (GameObject* panel = goldCrateOfferPanel.Get()) panel->SetActive(false);
  AddCoins(currentMoneyOffer);
  ShowMoney(currentMoneyOffer);
  SetTruckEnabled(true);
}

void CollectiblesManager::AcceptRewardOffer() {
  if (GameObject* panel = goldCrateOfferPanel.Get()) panel->SetActive(false);
  SetTruckEnabled(true);
  AdsManager* ads = AdsManager::instance.Get();
  // Without an AdsManager the panel has closed and the truck drives on, with only the coins
  // TakeGoldCrate paid.
  if (!ads) return;
  ads->PlayRewardedVideoAd();
  Ref<CollectiblesManager> self = this;
  // Reads the offer when the reward arrives, not when the video starts.
  ads->OnRVRewardReceived = [self] {
    // The video may outlast the scene, in which case the manager is gone and nothing is paid.
    CollectiblesManager* m = self.Get();
    if (!m) return;
    const int32_t amount = m->currentMoneyOffer * m->rewardMoneyMultiplier;
    AddCoins(amount);
    ShowMoney(amount);
  };
}

void CollectiblesManager::SetTruckEnabled(bool on) {
  if (PlayerCarController* car = playerCarController.Get()) car->Enabled(on);
}

}  // namespace pt
