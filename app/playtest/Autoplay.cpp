#include "app/playtest/Autoplay.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "app/playtest/AutoplayTaskSources.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/rescue/Level_8_Manager.h"
#include "game/rescue/PetController.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/truck/CollectiblesManager.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/UpgradeManager.h"
#include "game/ui/UIController.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/services/UiOverlayPresenter.h"
#include "platform/ui/Button.h"

namespace pt {

namespace {

using autoplay::Active;

constexpr float kTapSpacing = 0.4f;  // seconds between two button taps

// The first active button below `root` whose click calls `action`.
Button* ButtonCalling(GameObject& root, const std::string& action) {
  std::vector<Button*> buttons;
  root.GetComponentsInChildren<Button>(buttons);
  for (Button* b : buttons)
    for (const ClickAction& a : b->onClick)
      if (a.method == action && b->gameObject().ActiveInHierarchy()) return b;
  return nullptr;
}

}  // namespace

Autoplay::Autoplay(uint64_t seed) : random_(seed) {}

void Autoplay::Tick(Engine& engine) {
  const std::string before = goal_;
  Decide(engine);
  if (goal_ != before) log::Info("autoplay: " + goal_ + " at " + std::to_string(engine.clock().Time()) + " s");
}

// Before the map: the screens a player answers first (they stop the truck or wait for a tap).
// Returns whether one of them took this turn.
bool Autoplay::AnswerScreens(Engine& engine, GameManager& gm, PlayerCarController& truck) {
  if (gm.levelCompleted) {
    goal_ = "leave the level";
    Stop();
    return true;
  }
  if (AnswerOffers(engine)) return true;
  if (truck.isDumping) {
    goal_ = "sell";
    Stop();
    return true;
  }
  if (truck.isShopping) {
    Stop();
    Shop(engine);
    return true;
  }
  if (!truck.Enabled()) {  // stopped for an offer
    Stop();
    return true;
  }
  return false;
}

void Autoplay::Decide(Engine& engine) {
  hands_.Attach(engine);
  SceneManager& scenes = engine.scenes();
  if (scenes.ActiveSceneName() != scene_) StartLevel(scenes, scenes.ActiveSceneName());
  if (CloseDebugger(engine)) return;
  if (!truck_) truck_ = scenes.FindObjectOfType<PlayerCarController>();  // looked up once a scene
  PlayerCarController* truck = truck_.Get();
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !truck) {
    goal_ = "wait for a level";
    return;
  }
  if (AnswerScreens(engine, *gm, *truck)) return;
  const Vec3 pos = truck->transform().Position();
  // The map is read a few times a second; in between the truck keeps to its course.
  const double now = engine.clock().Time();
  if (now < nextDecision_ && drive_.active) {
    Follow(engine, pos);
    return;
  }
  nextDecision_ = now + kDecideSeconds;

  // Out of a shop's zone it closed once the truck's whole body is: its centre this far outside.
  constexpr float kClearOfZone = 4;
  if (shopClosedInside_) shopClosedInside_ = NearZone(lists_.shops, pos, kClearOfZone);
  TaskPicker picker;
  OfferMapTasks(engine, lists_, *gm, *truck, pos, shopClosedInside_, picker);
  if (const AutoplayTask* task = picker.Chosen()) {
    Go(engine, pos, *task);
    return;
  }
  goal_ = "idle";
  drive_.active = false;
  Stop();
}

void Autoplay::StartLevel(SceneManager& scenes, const std::string& scene) {  // a new level: nothing carries over
  scene_ = scene;
  hands_.Forget();
  truck_ = nullptr;
  hud_ = nullptr;
  drive_.active = false;
  route_ = NavPath{};
  planTarget_ = Vec3(kNoTarget);
  stuckSince_ = -1;
  // What the map is read from: the level's fixed parts, gathered once as it starts (the vehicles,
  // which come and go, are kept by their own enabling and disabling).
  lists_ = AutoplayLists{};
  scenes.ForEachObject([this](GameObject& o) {
    for (auto* f : o.GetComponents<SnowTriggersManagerPathfinding>()) lists_.snowFields.emplace_back(f);
    for (auto* p : o.GetComponents<PetController>()) lists_.pets.emplace_back(p);
    for (auto* a : o.GetComponents<Level_8_Manager>()) lists_.airports.emplace_back(a);
    const std::string& tag = o.Tag();
    if (tag == "NPCVehicleStopTrigger")
      lists_.roadBlocks.emplace_back(&o);
    else if (tag == "ExitGate")
      lists_.exitGates.emplace_back(&o);
    else if (tag == "Upgrades")
      lists_.shops.emplace_back(&o);
    else if (tag == "SnowDump")
      lists_.sellZones.emplace_back(&o);
  });
  shopClosedInside_ = false;
}

// The mediation debugger opens on a burst of presses, which a driving player can make; like a
// player it closes the screen (one tap) before anything else.
bool Autoplay::CloseDebugger(Engine& engine) {
  // The rating dialog too: "NOT NOW", as a player in a hurry answers it.
  if (GameObject* rate = UiOverlayPresenter::OpenReviewDialog(); rate && rate->ActiveInHierarchy()) {
    goal_ = "answer the rating";
    Stop();
    GameObject* panel = rate->FindChild("Panel");
    if (GameObject* later = panel ? panel->FindChild("Later") : nullptr; later && engine.clock().Time() >= nextTap_) {
      hands_.Tap(*later);
      nextTap_ = engine.clock().Time() + kTapSpacing;
    }
    return true;
  }
  GameObject* dbg = UiOverlayPresenter::OpenDebugger();
  if (!dbg || !dbg->ActiveInHierarchy() || dbg->DestroyPending()) return false;
  goal_ = "close the debugger";
  Stop();
  if (engine.clock().Time() >= nextTap_)
    if (GameObject* shade = dbg->FindChild("Shade")) {
      hands_.Tap(*shade);
      nextTap_ = engine.clock().Time() + kTapSpacing;
    }
  return true;
}
bool Autoplay::AnswerOffers(Engine& engine) {
  const double now = engine.clock().Time();
  if (CollectiblesManager* pickups = CollectiblesManager::instance.Get();
      pickups && Active(pickups->goldCrateOfferPanel)) {
    goal_ = "answer the crate offer";
    Stop();
    if (now >= nextTap_) {
      const bool video = random_.Value() < kAcceptOfferChance;
      if (Button* b =
              ButtonCalling(*pickups->goldCrateOfferPanel.Get(), video ? "AcceptRewardOffer" : "CancelRewardOffer"))
        hands_.Tap(b->gameObject());
      nextTap_ = now + kTapSpacing;
    }
    return true;
  }
  // A reward offer button shows for a few seconds: take it or leave it by a seeded choice,
  // decided once each time it appears.
  if (!hud_) hud_ = engine.scenes().FindObjectOfType<UIController>();
  UIController* hud = hud_.Get();
  if (hud && Active(hud->RVButton)) {
    if (!offerSeen_) {
      offerSeen_ = true;
      if (random_.Value() < kAcceptOfferChance) hands_.Tap(*hud->RVButton.Get());
    }
  } else {
    offerSeen_ = false;
  }
  return false;
}

bool Autoplay::Shop(Engine& engine) {
  UpgradeManager* shop = UpgradeManager::instance.Get();
  const double now = engine.clock().Time();
  if (!shop || !Active(shop->upgradePanel) || now < nextTap_) {
    goal_ = "wait for the shop";
    return true;
  }
  goal_ = "buy upgrades";
  // The cheapest affordable level first.
  struct Offer {
    Ref<Button> button;
    int32_t price;
  };
  auto price = [](const auto& track, int32_t level) {
    const auto next = static_cast<size_t>(level + 1);
    return next < track.size() ? track[next].price : std::numeric_limits<int32_t>::max();
  };
  const SaveGameData& d = *SaveManager::data;
  Offer offers[] = {{shop->speedUpgradeButton, price(shop->speedUpgrades, d.currentSpeedLevel)},
                    {shop->plowUpgradeButton, price(shop->plowUpgrades, d.currentPlowLevel)},
                    {shop->truckUpgradeButton, price(shop->truckUpgrades, d.currentTruckLevel)}};
  std::sort(std::begin(offers), std::end(offers), [](const Offer& a, const Offer& b) { return a.price < b.price; });
  for (const Offer& o : offers) {
    Button* b = o.button.Get();
    if (b && b->interactable && b->gameObject().ActiveInHierarchy()) {
      hands_.Tap(b->gameObject());
      nextTap_ = now + kTapSpacing;
      return true;
    }
  }
  if (Button* close = ButtonCalling(*shop->upgradePanel.Get(), "ExitUpgrades")) {
    goal_ = "leave the shop";
    hands_.Tap(close->gameObject());
    shopClosedInside_ = true;
    nextTap_ = now + kTapSpacing;
  }
  return true;
}

}  // namespace pt
