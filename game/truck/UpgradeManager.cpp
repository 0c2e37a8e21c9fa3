/*
 * Runs the truck's shop, which has a speed, a plow and a truck track, each an ordered list of
 * priced entries with a saved index of the last one bought (-1 for none). On creation the saved
 * indices are brought into range; on the first frame the gains of the entries up to each index are
 * added to the truck's scene values. A purchase raises the index, pays, adds the new entry's gains
 * and saves. Loading and buying must therefore add the same gains, or the truck would differ after
 * a reload. Coin events recompute what can be afforded.
 */
#include "game/truck/UpgradeManager.h"

#include <memory>
#include <string>

#include "game/flow/SaveManager.h"
#include "game/services/PluginsManager.h"
#include "game/truck/ScalePunch.h"
#include "game/truck/PlayerCarController.h"
#include "game/util/SceneInstance.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace pt {

Ref<UpgradeManager> UpgradeManager::instance;

namespace {

// The running game's amount comes first; the saved count serves scenes that have no game manager.
int32_t Coins() {
  GameManager* gm = GameManager::instance.Get();
  return gm ? gm->CurrentCoinAmount() : SaveManager::data->coinCount;
}

void SetActive(const Ref<Text>& t, bool on) {
  if (Text* x = t.Get()) x->gameObject().SetActive(on);
}

void SetActiveAll(const std::vector<Ref<GameObject>>& objects, bool on) {
  for (const auto& r : objects)
    if (GameObject* o = r.Get()) o->SetActive(on);
}

// Grows the object's scale by `gain` on each axis (re-applying saved levels: no bounce).
void GrowScale(GameObject* o, float gain) {
  if (!o) return;
  o->transform().LocalScale(o->transform().LocalScale() + Vec3(gain));
  for (Collider* c : o->GetComponents<Collider>()) c->Refresh();
}

// One track's widgets for saved index `level` over `count` levels whose next price is `nextPrice`.
void ShowTrack(int32_t level, int32_t count, int32_t nextPrice, const Ref<Text>& levelText, const Ref<Text>& priceText,
               const Ref<Text>& maxedText, const Ref<Button>& button) {
  Text* lt = levelText.Get();
  Button* b = button.Get();
  // The saved index counts from 0 and the label from 1: in a track of 5, index -1 shows LVL 0 with
  // the first entry's price, index 3 shows LVL 4, and index 4 shows LVL 5 as maxed. Widening
  // before adding 1 avoids overflow at the largest index.
  if (int64_t{level} + 1 < count) {
    if (lt) lt->text = "LVL " + std::to_string(level + 1);
    if (Text* pt = priceText.Get()) pt->text = "$" + std::to_string(nextPrice);
    if (b) b->interactable = Coins() >= nextPrice;
  } else {
    if (lt) lt->text = "LVL " + std::to_string(count);
    SetActive(maxedText, true);
    SetActive(priceText, false);
    if (b) b->interactable = false;
  }
}

// True when there is a next entry and the coins cover its price. With prices 100 and 250 and index
// 0, 200 coins are too few and 250 are enough; at index 1 nothing is left, so the answer is false
// whatever the coins.
template <class U>
bool Affordable(const std::vector<U>& track, int32_t level, int32_t coins) {
  const auto next = static_cast<size_t>(int64_t{level} + 1);
  return next < track.size() && coins >= track[next].price;
}

// A completed track has nothing to buy; its saved index never runs past the track.
template <class U>
bool HasNext(const std::vector<U>& track, int32_t level) {
  return static_cast<size_t>(int64_t{level} + 1) < track.size();
}

// Gives 0 for a completed track, a value ShowTrack does not display because it takes its maxed
// branch.
template <class U>
int32_t NextPrice(const std::vector<U>& track, int32_t level) {
  const auto next = static_cast<size_t>(int64_t{level} + 1);
  return next < track.size() ? track[next].price : 0;
}

// Null for an index outside the track, including -1. The pointer leads into the vector itself, so
// it holds only while the track is not resized.
template <class U>
const U* LevelOf(const std::vector<U>& track, int32_t level) {
  return level >= 0 && static_cast<size_t>(level) < track.size() ? &track[static_cast<size_t>(level)] : nullptr;
}

}  // namespace

void UpgradeManager::Upgrade::Reflect(Fields<Upgrade>& f) { f.Field("price", &Upgrade::price); }

void UpgradeManager::SpeedUpgrade::Reflect(Fields<SpeedUpgrade>& f) {
  // Adds the inherited price to the entry's own fields; without it the cost could not be set in
  // scene data.
  f.Base<Upgrade>()
      .Field("speedGain", &SpeedUpgrade::speedGain)
      .Field("snowCollectionSpeedGain", &SpeedUpgrade::snowCollectionSpeedGain);
}

void UpgradeManager::PlowUpgrade::Reflect(Fields<PlowUpgrade>& f) {
  f.Base<Upgrade>()
      .Field("snowCollectionSpeedGain", &PlowUpgrade::snowCollectionSpeedGain)
      .Field("plowMeshSizeGain", &PlowUpgrade::plowMeshSizeGain);
}

void UpgradeManager::TruckUpgrade::Reflect(Fields<TruckUpgrade>& f) {
  f.Base<Upgrade>()
      .Field("speedGain", &TruckUpgrade::speedGain)
      .Field("snowCollectionSpeedGain", &TruckUpgrade::snowCollectionSpeedGain)
      .Field("maxSnowAmountGain", &TruckUpgrade::maxSnowAmountGain)
      .Field("dumpCoinAmountGain", &TruckUpgrade::dumpCoinAmountGain)
      .Field("meshSizeGain", &TruckUpgrade::meshSizeGain)
      .Field("color", &TruckUpgrade::color)
      .Field("visibleBodies", &TruckUpgrade::visibleBodies);
}

void UpgradeManager::Reflect(Fields<UpgradeManager>& f) {
  using U = UpgradeManager;
  f.Field("onlyForLoading", &U::onlyForLoading)
      .Field("upgradePanel", &U::upgradePanel)
      .Field("shopCam", &U::shopCam)
      .Field("speedUpgrades", &U::speedUpgrades)
      .Field("speedUpgradeButton", &U::speedUpgradeButton)
      .Field("speedLevelText", &U::speedLevelText)
      .Field("speedPriceText", &U::speedPriceText)
      .Field("speedMaxedText", &U::speedMaxedText)
      .Field("plowUpgrades", &U::plowUpgrades)
      .Field("plowUpgradeButton", &U::plowUpgradeButton)
      .Field("plowLevelText", &U::plowLevelText)
      .Field("plowPriceText", &U::plowPriceText)
      .Field("plowMaxedText", &U::plowMaxedText)
      .Field("truckUpgrades", &U::truckUpgrades)
      .Field("truckUpgradeButton", &U::truckUpgradeButton)
      .Field("truckLevelText", &U::truckLevelText)
      .Field("truckPriceText", &U::truckPriceText)
      .Field("truckMaxedText", &U::truckMaxedText)
      .Field("wheels", &U::wheels)
      .State("canUpgrade", &U::canUpgrade)
      .Action("OpenUpgrades", &U::OpenUpgrades)
      .Action("ExitUpgrades", &U::ExitUpgrades)
      .Action("UpgradeSpeed", &U::UpgradeSpeed)
      .Action("UpgradePlow", &U::UpgradePlow)
      .Action("UpgradeTruck", &U::UpgradeTruck);
}

// An instance that fails to claim the scene's slot is marked and does nothing on its first frame,
// so the gains are not added to the truck twice.
void UpgradeManager::OnCreate() {
  duplicate_ = !ClaimSceneInstance(instance, *this);
  if (!duplicate_) ClampSavedLevels();
}

// A saved index past the end of its track (a damaged or edited record) means the whole track
// is bought; the loops and sums below then never run beyond the track. Done when created, so
// every first frame (objectives, hints, the shop) sees the checked values.
void UpgradeManager::ClampSavedLevels() {
  SaveGameData& d = *SaveManager::data;
  std::string changes;
  auto clamp = [&](const char* name, int32_t& level, size_t count) {
    if (count == 0) return;  // a shop without this track says nothing about it
    const int32_t top = static_cast<int32_t>(count) - 1;
    // For a track of 5, a saved 7 becomes 4 and a saved -3 becomes -1, which stands for nothing
    // bought.
    const int32_t to = level < -1 ? -1 : (level > top ? top : level);
    if (to == level) return;
    changes +=
        (changes.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(level) + "->" + std::to_string(to);
    // The level is a reference into the save data, so the corrected value is what the next save
    // writes.
    level = to;
  };
  clamp("currentSpeedLevel", d.currentSpeedLevel, speedUpgrades.size());
  clamp("currentPlowLevel", d.currentPlowLevel, plowUpgrades.size());
  clamp("currentTruckLevel", d.currentTruckLevel, truckUpgrades.size());
  if (!changes.empty()) log::Warning("saved upgrade levels out of range (past their tracks), reset: " + changes);
}

void UpgradeManager::OnStart() {
  if (duplicate_) return;
  // Must come before LoadUpgrades, which does nothing without the truck.
  playerCarController = Engine::Current().scenes().FindObjectOfType<PlayerCarController>();
  // A manager used only for loading skips the coin listeners and the shop display but still
  // applies the saved upgrades below.
  if (!onlyForLoading) {
    CheckUpgradeAffordability();
    if (GameManager* gm = GameManager::instance.Get()) {
      // The listener holds a Ref rather than this, so a call after the manager is gone finds
      // nothing and does no work.
      Ref<UpgradeManager> self = this;
      auto check = [self] {
        if (UpgradeManager* m = self.Get()) m->CheckUpgradeAffordability();
      };
      increasedId_ = gm->OnCoinIncreased.Add(check);
      decreasedId_ = gm->OnCoinDecreased.Add(check);
      // Remembered so that OnDestroy removes the ids from the manager that issued them, even if
      // the current instance has changed by then.
      listenedManager_ = gm;
    }
    UpdateUpgradeUI();
  }
  LoadUpgrades();
}

void UpgradeManager::OnDestroy() {
  if (GameManager* gm = listenedManager_.Get()) {
    gm->OnCoinIncreased.Remove(increasedId_);
    gm->OnCoinDecreased.Remove(decreasedId_);
  }
}

// Compares the coins with the next price of each track and keeps the results as flags. It runs on
// the first frame and on each coin event.
void UpgradeManager::CheckUpgradeAffordability() {
  const SaveGameData& d = *SaveManager::data;
  const int32_t coins = Coins();
  canUpgradeSpeed = Affordable(speedUpgrades, d.currentSpeedLevel, coins);
  canUpgradePlow = Affordable(plowUpgrades, d.currentPlowLevel, coins);
  canUpgradeTruck = Affordable(truckUpgrades, d.currentTruckLevel, coins);
  canUpgrade = canUpgradeSpeed || canUpgradePlow || canUpgradeTruck;
  if (canUpgrade)
    if (GameObject* panel = upgradePanel.Get(); panel && panel->ActiveInHierarchy()) UpdateUpgradeUI();
}

// Rebuilds the truck by adding the gains of entry 0 up to and including the saved index. It must
// run once per scene, since a second run would add everything again.
void UpgradeManager::LoadUpgrades() {
  PlayerCarController* car = playerCarController.Get();
  if (!car) return;
  const SaveGameData& d = *SaveManager::data;
  // Levels past the end of a track (a scene with fewer levels than the record) are skipped.
  for (int32_t i = 0; i <= d.currentSpeedLevel && static_cast<size_t>(i) < speedUpgrades.size(); ++i)
    if (const SpeedUpgrade* u = LevelOf(speedUpgrades, i)) {
      // Builds on startMoveSpeed, not moveSpeed, which deep snow lowers; otherwise a passing
      // slow-down would become permanent. The setter also raises startMoveSpeed, so gains pile up:
      // 4 with two gains of 0.5 gives 5.
      car->MoveSpeed(car->startMoveSpeed + u->speedGain);
      car->snowCollectionSpeed += u->snowCollectionSpeedGain;
    }
  for (int32_t i = 0; i <= d.currentPlowLevel && static_cast<size_t>(i) < plowUpgrades.size(); ++i)
    if (const PlowUpgrade* u = LevelOf(plowUpgrades, i)) {
      car->snowCollectionSpeed += u->snowCollectionSpeedGain;
      GrowScale(car->plow.Get(), u->plowMeshSizeGain);
    }
  if (d.currentTruckLevel < 0) return;
  for (int32_t i = 0; i <= d.currentTruckLevel && static_cast<size_t>(i) < truckUpgrades.size(); ++i)
    if (const TruckUpgrade* u = LevelOf(truckUpgrades, i)) {
      car->MoveSpeed(car->startMoveSpeed + u->speedGain);
      car->snowCollectionSpeed += u->snowCollectionSpeedGain;
      car->maxSnowAmount += u->maxSnowAmountGain;
      car->dumpCoinAmount += u->dumpCoinAmountGain;
      GrowScale(&car->gameObject(), u->meshSizeGain);
    }
  // Colour and bodies do not add up like the gains, so only the highest entry bought decides them.
  const TruckUpgrade* top = LevelOf(truckUpgrades, d.currentTruckLevel);
  if (!top) return;
  Recolor(top->color);
  if (d.currentTruckLevel >= 1) {
    // Only entry 0's bodies are hidden, which relies on the scene starting with those showing and
    // the ones of the levels between switched off. Entry 0 exists here because top was found in
    // the same track.
    SetActiveAll(truckUpgrades[0].visibleBodies, false);
    SetActiveAll(top->visibleBodies, true);
  }
}

// One new material, copied from the first colourable body's, shared by all of them.
void UpgradeManager::Recolor(const Color& color) {
  PlayerCarController* car = playerCarController.Get();
  if (!car || car->colorableBodies.empty()) return;
  MeshRenderer* first = car->colorableBodies[0].Get();
  if (!first) return;
  // Copying keeps the material's other settings and leaves the original's colour unchanged for
  // whatever else uses it.
  auto material = std::make_shared<Material>(first->DrawMaterial());
  material->MainColor(color);
  for (const auto& r : car->colorableBodies)
    if (MeshRenderer* m = r.Get()) m->SharedMaterial(material);
}

void UpgradeManager::OpenUpgrades() {
  if (PlayerCarController* car = playerCarController.Get()) car->isShopping = true;
  // Refreshed before the panel appears, since coins may have changed while it was hidden.
  UpdateUpgradeUI();
  if (GameObject* panel = upgradePanel.Get()) panel->SetActive(true);
}

void UpgradeManager::ExitUpgrades() {
  if (GameObject* cam = shopCam.Get()) cam->SetActive(false);
  if (GameObject* panel = upgradePanel.Get()) panel->SetActive(false);
  if (PlayerCarController* car = playerCarController.Get()) {
    // Restarts the zone's wait at closing time. Counted from the entry, a 3 s delay would already
    // be over after ten seconds in the shop.
    car->lastZoneTime = static_cast<float>(Engine::Current().clock().Time());
    car->isShopping = false;
    car->ShopClosed();
  }
}

// Raised before the index, coins or truck change, so listeners still see the state before the
// purchase. A completed track returns earlier and raises nothing.
void UpgradeManager::BeforePurchase() { OnBeforePurchase.Invoke(); }

// Called after the index has risen and the price is paid, so the display shows the following
// entry's price against the reduced coins.
void UpgradeManager::AfterPurchase() {
  SaveManager::SaveGameData();
  UpdateUpgradeUI();
}

void UpgradeManager::UpgradeSpeed() {
  if (!HasNext(speedUpgrades, SaveManager::data->currentSpeedLevel)) return;
  BeforePurchase();
  // Raised before paying, so a coin listener that runs during the payment already checks the
  // following entry.
  const int32_t level = ++SaveManager::data->currentSpeedLevel;
  const SpeedUpgrade* u = LevelOf(speedUpgrades, level);
  GameManager* gm = GameManager::instance.Get();
  // The price is widened before it is negated, so the negation cannot overflow.
  if (gm && u) gm->CurrentCoinAmount(GameManager::AddCoins(gm->CurrentCoinAmount(), -int64_t{u->price}));
  if (PlayerCarController* car = playerCarController.Get(); car && u) {
    car->MoveSpeed(car->startMoveSpeed + u->speedGain);
    car->snowCollectionSpeed += u->snowCollectionSpeedGain;
  }
  // A gain of 0 makes the wheels bounce without a lasting change of size.
  for (const auto& w : wheels) GrowAndPunch(w.Get(), 0, 0.2f);
  AfterPurchase();
  if (gm) gm->SpeedUpgraded();
  if (PluginsManager* p = PluginsManager::instance.Get()) p->LogEvent("Speed");
}

void UpgradeManager::UpgradePlow() {
  if (!HasNext(plowUpgrades, SaveManager::data->currentPlowLevel)) return;
  BeforePurchase();
  const int32_t level = ++SaveManager::data->currentPlowLevel;
  const PlowUpgrade* u = LevelOf(plowUpgrades, level);
  GameManager* gm = GameManager::instance.Get();
  if (gm && u) gm->CurrentCoinAmount(GameManager::AddCoins(gm->CurrentCoinAmount(), -int64_t{u->price}));
  if (PlayerCarController* car = playerCarController.Get(); car && u) {
    car->snowCollectionSpeed += u->snowCollectionSpeedGain;
    // The growth lasts and equals what LoadUpgrades adds for this entry; only the punch is extra.
    GrowAndPunch(car->plow.Get(), u->plowMeshSizeGain, 0.1f);
  }
  AfterPurchase();
  if (gm) gm->PlowUpgraded();
  if (PluginsManager* p = PluginsManager::instance.Get()) p->LogEvent("Size");
}

void UpgradeManager::UpgradeTruck() {
  if (!HasNext(truckUpgrades, SaveManager::data->currentTruckLevel)) return;
  BeforePurchase();
  const int32_t level = ++SaveManager::data->currentTruckLevel;
  const TruckUpgrade* u = LevelOf(truckUpgrades, level);
  GameManager* gm = GameManager::instance.Get();
  if (gm && u) gm->CurrentCoinAmount(GameManager::AddCoins(gm->CurrentCoinAmount(), -int64_t{u->price}));
  if (PlayerCarController* car = playerCarController.Get(); car && u) {
    if (level > 0) {
      // Hiding the old bodies before showing the new ones keeps a body that both levels list
      // visible.
      SetActiveAll(truckUpgrades[static_cast<size_t>(level - 1)].visibleBodies, false);
      SetActiveAll(u->visibleBodies, true);
    }
    Recolor(u->color);
    car->MoveSpeed(car->startMoveSpeed + u->speedGain);
    car->snowCollectionSpeed += u->snowCollectionSpeedGain;
    car->maxSnowAmount += u->maxSnowAmountGain;
    car->dumpCoinAmount += u->dumpCoinAmountGain;
    // Scales the whole truck object, whereas the plow track scales the plow alone.
    GrowAndPunch(&car->gameObject(), u->meshSizeGain, 0.1f);
  }
  AfterPurchase();
  if (gm) gm->TruckUpgraded();
  if (PluginsManager* p = PluginsManager::instance.Get()) p->LogEvent("Truck");
}

// Redraws all three tracks together because they share one purse: buying in one can put another's
// next entry out of reach.
void UpgradeManager::UpdateUpgradeUI() {
  UpdateSpeedUI();
  UpdatePlowUI();
  UpdateTruckUI();
}

void UpgradeManager::UpdateSpeedUI() {
  const int32_t l = SaveManager::data->currentSpeedLevel;
  ShowTrack(l, static_cast<int32_t>(speedUpgrades.size()), NextPrice(speedUpgrades, l), speedLevelText, speedPriceText,
            speedMaxedText, speedUpgradeButton);
}

void UpgradeManager::UpdatePlowUI() {
  const int32_t l = SaveManager::data->currentPlowLevel;
  ShowTrack(l, static_cast<int32_t>(plowUpgrades.size()), NextPrice(plowUpgrades, l), plowLevelText, plowPriceText,
            plowMaxedText, plowUpgradeButton);
}

void UpgradeManager::UpdateTruckUI() {
  const int32_t l = SaveManager::data->currentTruckLevel;
  ShowTrack(l, static_cast<int32_t>(truckUpgrades.size()), NextPrice(truckUpgrades, l), truckLevelText, truckPriceText,
            truckMaxedText, truckUpgradeButton);
}

}  // namespace pt
