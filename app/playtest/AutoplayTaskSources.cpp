#include "app/playtest/AutoplayTaskSources.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "app/playtest/Autoplay.h"
#include "game/flow/GameManager.h"
#include "game/guidance/HintsManager.h"
#include "game/rescue/Level_8_Manager.h"
#include "game/rescue/PetController.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/UpgradeManager.h"
#include "game/tutorial/TutorialManager.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"

namespace pt {

namespace {

using autoplay::Active;
using autoplay::Flat;
using autoplay::FlatDistance;

constexpr float kBlockingSnow = 0.2f;             // cells from this much snow up block vehicles
constexpr float kPetReach = 4.5f;                 // a pet starts following within sqrt(30) units
constexpr float kFetchArrive = kPetReach * 0.5f;  // drives well inside that, so the pet surely comes
constexpr float kHomeArrive = 2;                  // a following pet's home counts as reached this close
constexpr float kPathWidth = 2.5f;                // snow this close to a vehicle's route is in its way
constexpr float kRunwayCleared = 0.9f;            // a runway this clear gets its plane (it needs over 0.85)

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
  bool shopShut = false;  // closed with the truck inside: it opens again only once the truck left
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
  if (shop && shop->canUpgrade && open && !s.shopShut &&
      truck.currentSnowAmount <= truck.maxSnowAmount * truck.minDumpPercent)
    OfferZone(picker, TaskPriority::Shop, "shop", s, s.lists.shops);
}

// A full truck still clears snow but earns nothing: it sells unless rescue work is close by; a
// nearly full one sells when there is nothing else to do.
void OfferSale(const Situation& s, TaskPicker& picker) {
  const PlayerCarController& truck = s.truck;
  if (s.tutorial && Active(s.tutorial->sellLock)) return;
  const bool full = truck.isFull || truck.currentSnowAmount >= truck.maxSnowAmount;
  const bool nearlyFull = truck.currentSnowAmount >= Autoplay::kSellShare * truck.maxSnowAmount;
  if (full)
    OfferZone(picker, TaskPriority::SellFull, "sell", s, s.lists.sellZones);
  else if (nearlyFull)
    OfferZone(picker, TaskPriority::SellNearlyFull, "sell", s, s.lists.sellZones);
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
    GameObject* exit =
        area == airport->landAreaTriggersManager.Get() ? airport->landExitPoint.Get() : airport->departExitPoint.Get();
    if (exit) picker.Offer(RescueTask("call a plane", exit->transform().Position(), s.pos));
  } else {
    for (const auto& c : area->SnowCells().Cells())
      if (c.snowAmount >= kBlockingSnow)
        if (Collider* col = c.col.Get())
          picker.Offer(RescueTask("clear the runway", col->transform().Position(), s.pos));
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

void OfferMapTasks(Engine& engine, const AutoplayLists& lists, GameManager& gm, PlayerCarController& truck,
                   const Vec3& pos, bool shopShut, TaskPicker& picker) {
  Situation here{engine, lists, gm, truck, pos, BlockingCells(lists)};
  here.shopShut = shopShut;
  for (TaskSource source : kTaskSources) source(here, picker);
}

bool NearZone(const std::vector<Ref<GameObject>>& tagged, const Vec3& pos, float margin) {
  const Zone z = ZoneTagged(tagged);
  return z.found &&
         Bounds{z.bounds.min - Vec3(margin), z.bounds.max + Vec3(margin)}.Contains(Vec3(pos.x, z.centre.y, pos.z));
}

}  // namespace pt
