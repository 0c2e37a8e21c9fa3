#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/rescue/Level_8_Manager.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/rescue/PetController.h"
#include "game/truck/CollectiblesManager.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/UpgradeManager.h"
#include "game/guidance/HintsManager.h"
#include "game/ui/UIController.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/services/UiOverlayPresenter.h"
#include "platform/ui/Button.h"

namespace pt {

namespace {

constexpr float kBlockingSnow = 0.2f;   // cells from this much snow up block vehicles
constexpr float kTapSpacing = 0.4f;     // seconds between two button taps
constexpr float kCornerReached = 1.5f;  // route corners count as passed this close
constexpr float kPetReach = 4.5f;       // a pet starts following within sqrt(30) units
constexpr float kFetchArrive = kPetReach * 0.5f;  // drives well inside that, so the pet surely comes
constexpr float kHomeArrive = 2;        // a following pet's home counts as reached this close
constexpr float kPathWidth = 2.5f;      // snow this close to a vehicle's route is in its way
constexpr float kRunwayCleared = 0.9f;  // a runway this clear gets its plane (it needs over 0.85)
constexpr float kRestMargin = 0.5f;     // a zone to rest in counts as reached this far inside
constexpr float kReplanMove = 1;        // a target that moved this far gets a new route at once
// The truck makes progress while it gets this far from where it last made progress within
// kStuckSeconds; else it is stuck and goes round. Wider than the bounce of a truck pressed
// against a vehicle (up to about 0.6 units), which must not count as progress.
constexpr float kProgress = 2;
constexpr double kStuckSeconds = 2;
constexpr double kReliftSeconds = 0.2;  // a finger the truck did not notice is lifted after this
constexpr float kEaseFrom = 6;          // near a zone to rest in, the stick eases off from here
constexpr float kMinDeflection = 0.35f;  // ... down to this much (still enough to creep in)
constexpr float kAtAim = 1e-3f;         // closer than this to the aim point there is no direction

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

// The active ones of a list, in its order.
template <class T>
std::vector<T*> ActiveOf(const std::vector<Ref<T>>& list) {
  std::vector<T*> out;
  for (const Ref<T>& r : list)
    if (T* c = r.Get(); c && c->gameObject().ActiveInHierarchy()) out.push_back(c);
  return out;
}

std::vector<SnowCell> BlockingCells(const AutoplayLists& lists) {
  std::vector<SnowCell> out;
  for (auto* field : ActiveOf(lists.snowFields))
    for (const auto& c : field->SnowCells().Cells())
      if (c.snowAmount >= kBlockingSnow)
        if (Collider* col = c.col.Get()) out.push_back({col->transform().Position(), c.snowAmount});
  return out;
}

// A tagged zone: its centre and extent.
struct Zone {
  Vec3 centre{0};
  Bounds bounds;
  bool found = false;
};

Zone ZoneTagged(const std::vector<Ref<GameObject>>& tagged) {
  Zone z;
  GameObject* o = nullptr;
  for (const Ref<GameObject>& r : tagged)
    if (GameObject* t = r.Get(); t && t->ActiveInHierarchy()) {
      o = t;
      break;
    }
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

// What the task sources read: the level's state as the player sees it.
struct Situation {
  Engine& engine;
  const AutoplayLists& lists;
  GameManager& gm;
  PlayerCarController& truck;
  Vec3 pos;                     // the truck's
  std::vector<SnowCell> cells;  // snow deep enough to block vehicles
  TutorialManager* tutorial = TutorialManager::instance.Get();
};

// A task source reads one part of the map and offers the tasks it finds.
using TaskSource = void (*)(const Situation&, TaskPicker&);

AutoplayTask TaskAt(TaskPriority priority, const char* goal, const Vec3& at, const Vec3& from, float arrive = 0) {
  AutoplayTask t;
  t.priority = priority;
  t.goal = goal;
  t.at = at;
  t.arrive = arrive;
  t.distance = FlatDistance(at, from);
  return t;
}

AutoplayTask RescueTask(const char* goal, const Vec3& at, const Vec3& from, float arrive = 0) {
  AutoplayTask t = TaskAt(TaskPriority::Rescue, goal, at, from, arrive);
  t.priority = RescuePriority(t.distance);
  return t;
}

// A zone the truck drives into and comes to rest in.
void OfferZone(TaskPicker& picker, TaskPriority priority, const char* goal, const Situation& s,
               const std::vector<Ref<GameObject>>& tagged) {
  const Zone z = ZoneTagged(tagged);
  if (!z.found) return;
  AutoplayTask t = TaskAt(priority, goal, z.centre, s.pos);
  t.restInZone = true;
  t.zone = z.bounds;
  picker.Offer(t);
}

void OfferExit(const Situation& s, TaskPicker& picker) {
  if (!s.gm.objectivesCompleted) return;
  const Zone gate = ZoneTagged(s.lists.exitGates);
  if (gate.found) picker.Offer(TaskAt(TaskPriority::Exit, "exit", gate.centre, s.pos));
}

// Upgrades when affordable (rare, and they make the rest quicker), unless the load is worth
// selling first.
void OfferShop(const Situation& s, TaskPicker& picker) {
  UpgradeManager* shop = UpgradeManager::instance.Get();
  const PlayerCarController& truck = s.truck;
  const bool open = !s.tutorial || !Active(s.tutorial->shopLock);
  if (shop && shop->canUpgrade && open && truck.currentSnowAmount <= truck.maxSnowAmount * truck.minDumpPercent)
    OfferZone(picker, TaskPriority::Shop, "shop", s, s.lists.shops);
}

// A full truck still clears snow but earns nothing: it sells unless rescue work is close by; a
// nearly full one sells when there is nothing else to do.
void OfferSale(const Situation& s, TaskPicker& picker) {
  const PlayerCarController& truck = s.truck;
  if (s.tutorial && Active(s.tutorial->sellLock)) return;
  const bool full = truck.isFull || truck.currentSnowAmount >= truck.maxSnowAmount;
  const bool nearlyFull = truck.currentSnowAmount >= Autoplay::kSellShare * truck.maxSnowAmount;
  if (full) OfferZone(picker, TaskPriority::SellFull, "sell", s, s.lists.sellZones);
  else if (nearlyFull) OfferZone(picker, TaskPriority::SellNearlyFull, "sell", s, s.lists.sellZones);
}

void OfferPets(const Situation& s, TaskPicker& picker) {
  for (PetController* pet : ActiveOf(s.lists.pets)) {
    if (!pet->FollowingPlayer()) {
      picker.Offer(RescueTask("fetch a pet", pet->transform().Position(), s.pos, kFetchArrive));
    } else if (GameObject* home = pet->destination.Get()) {
      picker.Offer(RescueTask("bring a pet home", home->transform().Position(), s.pos, kHomeArrive));
    }
  }
}

// The road block nearest to each vehicle that waits for one to open.
void OfferRoadBlocks(const Situation& s, TaskPicker& picker) {
  std::vector<NPCCarControllerPathfinding*> waiting;
  for (auto* v : NPCCarControllerPathfinding::EnabledVehicles())
    if (v->waitingForRoadUnlock) waiting.push_back(v);
  if (waiting.empty()) return;
  std::vector<Collider*> blocks;
  for (const Ref<GameObject>& r : s.lists.roadBlocks) {
    GameObject* o = r.Get();
    if (!o || !o->ActiveInHierarchy()) continue;
    for (Collider* c : o->GetComponents<Collider>())
      if (c->Enabled()) blocks.push_back(c);
  }
  for (auto* v : waiting) {
    Collider* block = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (Collider* c : blocks)
      if (float d = FlatDistance(c->transform().Position(), v->transform().Position()); d < bestD) {
        bestD = d;
        block = c;
      }
    if (block) picker.Offer(RescueTask("open a road block", block->transform().Position(), s.pos));
  }
}

// Snow on the way of whoever asks for help to their destination.
void OfferRouteSnow(const Situation& s, TaskPicker& picker) {
  NavSystem* nav = NavSystem::Find();
  HintsManager* hints = HintsManager::instance.Get();
  if (!hints || !nav || s.cells.empty()) return;
  for (const auto& h : hints->helpList) {
    GameObject* unit = h.unit.Get();
    GameObject* dest = h.destinationPoint.Get();
    if (!unit || !dest || !h.moveable) continue;  // fixed places are just directions
    NavPath p;
    nav->CalculatePath(unit->transform().Position(), dest->transform().Position(), p, NavFilter::AllPass);
    for (const SnowCell& c : s.cells) {
      float off = std::numeric_limits<float>::max();
      for (size_t i = 1; i < p.corners.size(); ++i)
        off = std::min(off, SegmentDistanceSq(Flat(c.position), Flat(p.corners[i - 1]), Flat(p.corners[i])));
      if (off <= kPathWidth * kPathWidth) picker.Offer(RescueTask("clear a road", c.position, s.pos));
    }
  }
}

// The airport's runways take turns: clear the current one, then touch its exit to call the
// plane (the turn then passes to the other runway).
void OfferRunways(const Situation& s, TaskPicker& picker) {
  const std::vector<Level_8_Manager*> airports = ActiveOf(s.lists.airports);
  Level_8_Manager* airport = airports.empty() ? nullptr : airports.front();
  SnowTriggersManagerPathfinding* area = airport ? airport->CurrentArea() : nullptr;
  if (!area) return;
  if (area->clearedPercent > kRunwayCleared) {
    GameObject* exit = area == airport->landAreaTriggersManager.Get() ? airport->landExitPoint.Get()
                                                                       : airport->departExitPoint.Get();
    if (exit) picker.Offer(RescueTask("call a plane", exit->transform().Position(), s.pos));
  } else {
    for (const auto& c : area->SnowCells().Cells())
      if (c.snowAmount >= kBlockingSnow)
        if (Collider* col = c.col.Get()) picker.Offer(RescueTask("clear the runway", col->transform().Position(), s.pos));
  }
}

// The nearest snow, deeper snow counting as nearer.
void OfferSnow(const Situation& s, TaskPicker& picker) {
  for (const SnowCell& c : s.cells) {
    AutoplayTask t = TaskAt(TaskPriority::Plow, "plow", c.position, s.pos);
    t.distance -= c.amount;
    picker.Offer(t);
  }
}

// In the order they offer; among rescue tasks at the same distance the first offered wins.
constexpr TaskSource kTaskSources[] = {OfferExit,       OfferShop,      OfferSale,    OfferPets,
                                       OfferRoadBlocks, OfferRouteSnow, OfferRunways, OfferSnow};

}  // namespace

Autoplay::Autoplay(uint64_t seed) : random_(seed) {}

void Autoplay::Stop() {
  hands_.Release();
  route_ = NavPath{};
  planTarget_ = Vec3(kNoTarget);
}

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

  const Situation here{engine, lists_, *gm, *truck, pos, BlockingCells(lists_)};
  TaskPicker picker;
  for (TaskSource source : kTaskSources) source(here, picker);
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
    if (tag == "NPCVehicleStopTrigger") lists_.roadBlocks.emplace_back(&o);
    else if (tag == "ExitGate") lists_.exitGates.emplace_back(&o);
    else if (tag == "Upgrades") lists_.shops.emplace_back(&o);
    else if (tag == "SnowDump") lists_.sellZones.emplace_back(&o);
  });
}

// The mediation debugger opens on a burst of presses, which a driving player can make; like a
// player it closes the screen (one tap) before anything else.
bool Autoplay::CloseDebugger(Engine& engine) {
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

void Autoplay::Go(Engine& engine, const Vec3& pos, const AutoplayTask& task) {
  goal_ = task.goal;
  drive_.active = true;
  drive_.target = task.at;
  drive_.arrive = task.arrive;
  drive_.restInZone = task.restInZone;
  if (task.restInZone) drive_.zoneMin = task.zone.min, drive_.zoneMax = task.zone.max;
  Follow(engine, pos);
}

void Autoplay::Follow(Engine& engine, const Vec3& pos) {
  // A zone where the truck must come to rest: let go once well inside.
  if (drive_.restInZone && pos.x > drive_.zoneMin.x + kRestMargin && pos.x < drive_.zoneMax.x - kRestMargin &&
      pos.z > drive_.zoneMin.z + kRestMargin && pos.z < drive_.zoneMax.z - kRestMargin) {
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
  if (now >= nextPlan_ || FlatDistance(planTarget_, target) > kReplanMove) {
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

  // A finger that went down before the truck listened (its first frame) does not count as
  // touching the stick: lift it and put it down again, on a detour too (else a detour that
  // cannot move the truck is followed by the next one for ever).
  if (hands_.StickHeld() && !truck->isJoystickActive && now >= liftCheck_) {
    hands_.Release();
    liftCheck_ = now + kReliftSeconds;
    return;
  }
  if (!hands_.StickHeld()) liftCheck_ = now + kReliftSeconds;
  // Stuck against something (the routes ignore props on the roads, such as a fountain): go
  // round it, to a point a little back and well to one side of the way ahead, the other side
  // the next time.
  if (glm::length(Flat(pos - lastPos_)) > kProgress) {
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
  if (hands_.StickHeld() && now - stuckSince_ > kStuckSeconds) {
    Vec2 ahead = Flat(aim) - Flat(pos);
    ahead = glm::length(ahead) > kAtAim ? glm::normalize(ahead) : Vec2(0, 1);
    const Vec2 side = Vec2(-ahead.y, ahead.x) * (detourLeft_ ? 1.0f : -1.0f);
    detourLeft_ = !detourLeft_;
    detour_ = Flat(pos) - ahead * kDetourBack + side * kDetourSide;
    reverseUntil_ = now + kDetourSeconds;
    stuckSince_ = now;
    route_ = NavPath{};
    return;
  }
  Vec2 dir = Flat(aim) - Flat(pos);
  const float dist = glm::length(dir);
  if (dist < kAtAim) return;
  dir /= dist;
  // Near a zone where the truck must come to rest, ease off so it stops inside.
  float deflection = 1;
  if (stopInside) deflection = std::clamp(FlatDistance(pos, target) / kEaseFrom, kMinDeflection, 1.0f);
  hands_.Stick(engine, dir * deflection);
}

}  // namespace pt
