#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/flow/TutorialManager.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/traffic/Level_8_Manager.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/traffic/PetController.h"
#include "game/truck/CollectiblesManager.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/UpgradeManager.h"
#include "game/ui/HintsManager.h"
#include "game/ui/UIController.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"

namespace pt {

namespace {

constexpr float kBlockingSnow = 0.2f;   // cells from this much snow up block vehicles
constexpr float kTapSpacing = 0.4f;     // seconds between two button taps
constexpr float kCornerReached = 1.5f;  // route corners count as passed this close
constexpr float kPetReach = 4.5f;       // a pet starts following within sqrt(30) units
constexpr float kPathWidth = 2.5f;      // snow this close to a vehicle's route is in its way
constexpr float kRunwayCleared = 0.9f;  // a runway this clear gets its plane (it needs over 0.85)
constexpr float kNearbyWork = 20;       // a full truck finishes rescue work this close first

Vec2 Flat(const Vec3& v) { return {v.x, v.z}; }
float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Flat(a) - Flat(b)); }

bool Active(const Ref<GameObject>& r) { return r && r.Get()->ActiveInHierarchy(); }

// The first active button below `root` whose click calls `action`.
Button* ButtonCalling(GameObject& root, const std::string& action) {
  std::vector<Button*> buttons;
  root.GetComponentsInChildren<Button>(buttons);
  for (Button* b : buttons)
    for (const ClickAction& a : b->onClick)
      if (a.method == action && b->gameObject().ActiveInHierarchy()) return b;
  return nullptr;
}

// Squared distance from p to the segment a-b, on the ground plane.
float SegmentDistanceSq(const Vec2& p, const Vec2& a, const Vec2& b) {
  const Vec2 ab = b - a;
  const float len = glm::dot(ab, ab);
  const float t = len > 0 ? std::clamp(glm::dot(p - a, ab) / len, 0.0f, 1.0f) : 0;
  const Vec2 d = p - (a + ab * t);
  return glm::dot(d, d);
}

struct SnowCell {
  Vec3 position;
  float amount;
};

std::vector<SnowCell> BlockingCells(Engine& engine) {
  std::vector<SnowCell> out;
  for (auto* field : engine.scenes().FindObjectsOfType<SnowTriggersManagerPathfinding>())
    for (const auto& c : field->snowTriggers)
      if (c.snowAmount >= kBlockingSnow)
        if (Collider* col = c.col.Get()) out.push_back({col->transform().Position(), c.snowAmount});
  return out;
}

}  // namespace

// A tagged zone: its centre and extent.
struct Autoplay::Zone {
  Vec3 centre{0};
  Bounds bounds;
  bool found = false;
};

namespace {

Autoplay::Zone ZoneTagged(Engine& engine, const std::string& tag) {
  using Zone = Autoplay::Zone;
  Zone z;
  GameObject* o = engine.scenes().FindWithTag(tag);
  if (!o) return z;
  z.found = true;
  z.centre = o->transform().Position();
  if (auto* col = o->GetComponent<Collider>(); col && col->InWorld()) {
    z.bounds = col->WorldBounds();
    z.centre = (z.bounds.min + z.bounds.max) * 0.5f;
  } else {
    z.bounds = Bounds{z.centre - Vec3(1), z.centre + Vec3(1)};
  }
  return z;
}

}  // namespace

Autoplay::Autoplay(uint64_t seed) : random_(seed) {}

void Autoplay::Stop() {
  hands_.Release();
  route_ = NavPath{};
  planTarget_ = Vec3(1e9f);
}

void Autoplay::Tick(Engine& engine) {
  const std::string before = goal_;
  Decide(engine);
  if (goal_ != before) log::Info("autoplay: " + goal_ + " at " + std::to_string(engine.clock().Time()) + " s");
}

void Autoplay::Decide(Engine& engine) {
  hands_.Attach(engine);
  SceneManager& scenes = engine.scenes();
  if (scenes.ActiveSceneName() != scene_) {  // a new level: nothing carries over
    scene_ = scenes.ActiveSceneName();
    hands_.Forget();
    truck_ = nullptr;
    hud_ = nullptr;
    drive_.active = false;
    route_ = NavPath{};
    planTarget_ = Vec3(1e9f);
    stuckSince_ = -1;
  }
  // The mediation debugger opens on a burst of presses, which a driving player can make; like a
  // player it closes the screen (one tap) before anything else.
  if (GameObject* dbg = scenes.FindByName("Mediation Debugger"); dbg && dbg->ActiveInHierarchy() && !dbg->DestroyPending()) {
    goal_ = "close the debugger";
    Stop();
    if (engine.clock().Time() >= nextTap_)
      if (GameObject* shade = dbg->FindChild("Shade")) {
        hands_.Tap(*shade);
        nextTap_ = engine.clock().Time() + kTapSpacing;
      }
    return;
  }
  if (!truck_) truck_ = scenes.FindObjectOfType<PlayerCarController>();  // looked up once a scene
  PlayerCarController* truck = truck_.Get();
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !truck) {
    goal_ = "wait for a level";
    return;
  }
  if (gm->levelCompleted) {
    goal_ = "leave the level";
    Stop();
    return;
  }
  if (AnswerOffers(engine)) return;
  if (truck->isDumping) {
    goal_ = "sell";
    Stop();
    return;
  }
  if (truck->isShopping) {
    Stop();
    Shop(engine);
    return;
  }
  if (!truck->Enabled()) {  // stopped for an offer
    Stop();
    return;
  }
  const Vec3 pos = truck->transform().Position();
  TutorialManager* tutorial = TutorialManager::instance.Get();
  // The map is read a few times a second; in between the truck keeps to its course.
  const double now = engine.clock().Time();
  if (now < nextDecision_ && drive_.active) {
    Follow(engine, pos);
    return;
  }
  nextDecision_ = now + kDecideSeconds;

  if (gm->objectivesCompleted) {
    Zone gate = ZoneTagged(engine, "ExitGate");
    if (gate.found) Go(engine, pos, "exit", gate.centre, 0, nullptr);
    return;
  }

  // The rescue work on the map: road blocks where vehicles wait, snow on the routes of whoever
  // asks for help, pets to fetch and to lead home. The nearest task is taken, so the truck
  // works through one area before it crosses the map.
  struct Task {
    const char* goal = nullptr;
    Vec3 at{0};
    float arrive = 0;
    float distance = std::numeric_limits<float>::max();
  };
  Task task;
  auto offer = [&](const char* goal, const Vec3& at, float arrive) {
    const float d = FlatDistance(at, pos);
    if (d < task.distance) task = Task{goal, at, arrive, d};
  };
  for (PetController* pet : scenes.FindObjectsOfType<PetController>()) {
    if (!pet->FollowingPlayer()) {
      offer("fetch a pet", pet->transform().Position(), kPetReach * 0.5f);
    } else if (GameObject* home = pet->destination.Get()) {
      offer("bring a pet home", home->transform().Position(), 2);
    }
  }
  std::vector<Collider*> blocks;
  scenes.ForEachObject([&](GameObject& o) {
    if (o.Tag() != "NPCVehicleStopTrigger" || !o.ActiveInHierarchy()) return;
    for (Collider* c : o.GetComponents<Collider>())
      if (c->Enabled()) blocks.push_back(c);
  });
  for (auto* v : scenes.FindObjectsOfType<NPCCarControllerPathfinding>()) {
    if (!v->waitingForRoadUnlock) continue;
    Collider* block = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (Collider* c : blocks)
      if (float d = FlatDistance(c->transform().Position(), v->transform().Position()); d < bestD) {
        bestD = d;
        block = c;
      }
    if (block) offer("open a road block", block->transform().Position(), 0);
  }
  std::vector<SnowCell> cells = BlockingCells(engine);
  NavSystem* nav = NavSystem::Find();
  if (HintsManager* hints = HintsManager::instance.Get(); hints && nav && !cells.empty()) {
    for (const auto& h : hints->helpList) {
      GameObject* unit = h.unit.Get();
      GameObject* dest = h.destinationPoint.Get();
      if (!unit || !dest || !h.moveable) continue;  // fixed places are just directions
      NavPath p;
      nav->CalculatePath(unit->transform().Position(), dest->transform().Position(), p, NavFilter::AllPass);
      for (const SnowCell& c : cells) {
        float off = std::numeric_limits<float>::max();
        for (size_t i = 1; i < p.corners.size(); ++i)
          off = std::min(off, SegmentDistanceSq(Flat(c.position), Flat(p.corners[i - 1]), Flat(p.corners[i])));
        if (off <= kPathWidth * kPathWidth) offer("clear a road", c.position, 0);
      }
    }
  }

  // The airport's runways take turns: clear the current one, then touch its exit to call the
  // plane (the turn then passes to the other runway).
  if (Level_8_Manager* airport = scenes.FindObjectOfType<Level_8_Manager>()) {
    if (SnowTriggersManagerPathfinding* area = airport->CurrentArea()) {
      if (area->clearedPercent > kRunwayCleared) {
        GameObject* exit = area == airport->landAreaTriggersManager.Get() ? airport->landExitPoint.Get()
                                                                           : airport->departExitPoint.Get();
        if (exit) offer("call a plane", exit->transform().Position(), 0);
      } else {
        for (const auto& c : area->snowTriggers)
          if (c.snowAmount >= kBlockingSnow)
            if (Collider* col = c.col.Get()) offer("clear the runway", col->transform().Position(), 0);
      }
    }
  }

  // Upgrades when affordable (rare, and they make the rest quicker).
  UpgradeManager* shop = UpgradeManager::instance.Get();
  const bool shopOpen = !tutorial || !Active(tutorial->shopLock);
  if (shop && shop->canUpgrade && shopOpen && truck->currentSnowAmount <= truck->maxSnowAmount * truck->minDumpPercent) {
    Zone z = ZoneTagged(engine, "Upgrades");
    if (z.found) {
      Go(engine, pos, "shop", z.centre, 0, &z);
      return;
    }
  }
  // A full truck still clears snow but earns nothing: it sells unless work is close by; a nearly
  // full one sells when there is nothing else to do.
  const bool sellOpen = !tutorial || !Active(tutorial->sellLock);
  const bool full = truck->isFull || truck->currentSnowAmount >= truck->maxSnowAmount;
  const bool nearlyFull = truck->currentSnowAmount >= kSellShare * truck->maxSnowAmount;
  if (sellOpen && ((full && task.distance > kNearbyWork) || (nearlyFull && !task.goal))) {
    Zone dump = ZoneTagged(engine, "SnowDump");
    if (dump.found) {
      Go(engine, pos, "sell", dump.centre, 0, &dump);
      return;
    }
  }
  if (task.goal) {
    Go(engine, pos, task.goal, task.at, task.arrive, nullptr);
    return;
  }

  // Nothing urgent: plow the nearest snow for money (and for clearing objectives).
  const SnowCell* target = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const SnowCell& c : cells)
    if (float d = FlatDistance(c.position, pos) - c.amount; d < best) {
      best = d;
      target = &c;
    }
  if (target) {
    Go(engine, pos, "plow", target->position, 0, nullptr);
    return;
  }
  goal_ = "idle";
  drive_.active = false;
  Stop();
}

void Autoplay::Go(Engine& engine, const Vec3& pos, const char* goal, const Vec3& target, float arrive,
                  const Zone* restIn) {
  goal_ = goal;
  drive_.active = true;
  drive_.target = target;
  drive_.arrive = arrive;
  drive_.restInZone = restIn != nullptr;
  if (restIn) drive_.zoneMin = restIn->bounds.min, drive_.zoneMax = restIn->bounds.max;
  Follow(engine, pos);
}

void Autoplay::Follow(Engine& engine, const Vec3& pos) {
  // A zone where the truck must come to rest: let go once well inside.
  constexpr float kMargin = 0.5f;
  if (drive_.restInZone && pos.x > drive_.zoneMin.x + kMargin && pos.x < drive_.zoneMax.x - kMargin &&
      pos.z > drive_.zoneMin.z + kMargin && pos.z < drive_.zoneMax.z - kMargin) {
    Stop();
    return;
  }
  DriveTo(engine, drive_.target, drive_.restInZone, drive_.arrive);
}

bool Autoplay::AnswerOffers(Engine& engine) {
  const double now = engine.clock().Time();
  if (CollectiblesManager* pickups = CollectiblesManager::instance.Get();
      pickups && Active(pickups->goldCrateOfferPanel)) {
    goal_ = "answer the crate offer";
    Stop();
    if (now >= nextTap_) {
      const bool video = random_.Value() < kAcceptOfferChance;
      if (Button* b = ButtonCalling(*pickups->goldCrateOfferPanel.Get(), video ? "AcceptRewardOffer" : "CancelRewardOffer"))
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
    nextTap_ = now + kTapSpacing;
  }
  return true;
}

void Autoplay::DriveTo(Engine& engine, const Vec3& target, bool stopInside, float arriveRadius) {
  PlayerCarController* truck = truck_.Get();
  if (!truck) return;
  const double now = engine.clock().Time();
  const Vec3 pos = truck->transform().Position();
  if (FlatDistance(pos, target) <= arriveRadius) {
    Stop();
    return;
  }
  // Replan when the target moved or the route is old.
  if (now >= nextPlan_ || FlatDistance(planTarget_, target) > 1.0f) {
    nextPlan_ = now + kReplanSeconds;
    planTarget_ = target;
    route_ = NavPath{};
    corner_ = 0;
    if (NavSystem* nav = NavSystem::Find()) nav->CalculatePath(pos, target, route_, NavFilter::AllPass);
  }
  Vec3 aim = target;
  while (corner_ < route_.corners.size() && FlatDistance(route_.corners[corner_], pos) < kCornerReached) ++corner_;
  if (corner_ < route_.corners.size()) aim = route_.corners[corner_];
  // Off the mesh's end (the target itself is off the mesh): the last stretch goes straight.
  if (corner_ >= route_.corners.size()) aim = target;

  // Stuck against something (the routes ignore props on the roads, such as a fountain): go
  // round it, to a point a little back and well to one side of the way ahead, the other side
  // the next time.
  if (glm::length(Flat(pos - lastPos_)) > 0.5f) {
    lastPos_ = pos;
    stuckSince_ = now;
  } else if (stuckSince_ < 0) {
    stuckSince_ = now;
  }
  if (now < reverseUntil_) {
    const Vec2 to = detour_ - Flat(pos);
    if (glm::length(to) > kCornerReached) {
      hands_.Stick(engine, glm::normalize(to));
      return;
    }
    reverseUntil_ = 0;
  }
  if (hands_.StickHeld() && now - stuckSince_ > 2.0) {
    Vec2 ahead = Flat(aim) - Flat(pos);
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : Vec2(0, 1);
    const Vec2 side = Vec2(-ahead.y, ahead.x) * (detourLeft_ ? 1.0f : -1.0f);
    detourLeft_ = !detourLeft_;
    detour_ = Flat(pos) - ahead * kDetourBack + side * kDetourSide;
    reverseUntil_ = now + kDetourSeconds;
    stuckSince_ = now;
    route_ = NavPath{};
    return;
  }
  // A finger that went down before the truck listened (its first frame) does not count as
  // touching the stick: lift it and put it down again.
  if (hands_.StickHeld() && !truck->isJoystickActive && now >= liftCheck_) {
    hands_.Release();
    liftCheck_ = now + 0.2;
    return;
  }
  if (!hands_.StickHeld()) liftCheck_ = now + 0.2;
  Vec2 dir = Flat(aim) - Flat(pos);
  const float dist = glm::length(dir);
  if (dist < 1e-3f) return;
  dir /= dist;
  // Near a zone where the truck must come to rest, ease off so it stops inside.
  float deflection = 1;
  if (stopInside) deflection = std::clamp(FlatDistance(pos, target) / 6.0f, 0.35f, 1.0f);
  hands_.Stick(engine, dir * deflection);
}

}  // namespace pt
