#include "app/playtest/ScreenPlayer.h"

#include <algorithm>
#include <cmath>

#include "app/playtest/ScreenSight.h"
#include "game/guidance/HintsManager.h"
#include "game/rescue/PetController.h"
#include "game/truck/UpgradeManager.h"
#include "game/ui/UIController.h"
#include "game/ui/WorldLabel.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"

namespace pt {

namespace {

using sight::Flat;
using sight::FlatDistance;
using sight::kReached;

constexpr double kShopInterest = 15;   // seconds the shop marker's news is acted on
constexpr double kIgnoreVehicle = 30;  // a vehicle marker that led to no road block, left alone
constexpr double kBlockMemory = 6;     // seconds a road block's label seen is headed for
constexpr double kFreeSeconds = 20;    // at most this long clearing round a fetched vehicle or pet
constexpr float kAroundUnit = 8;       // snow this near a fetched vehicle or pet holds it in

}  // namespace

ScreenPlayer::ScreenPlayer(uint64_t seed) : random_(seed) {}

void ScreenPlayer::Stop() {
  hands_.Release();
  driving_ = false;
}

void ScreenPlayer::StartLevel(Engine& engine) {
  SceneManager& scenes = engine.scenes();
  scene_ = scenes.ActiveSceneName();
  levelStart_ = engine.clock().Time();
  hands_.Forget();
  truck_ = scenes.FindWithTag("Player");
  hud_ = scenes.FindObjectOfType<UIController>();
  hints_ = HintsManager::instance;
  shop_ = UpgradeManager::instance;
  sellZone_ = scenes.FindWithTag("SnowDump");
  shopZone_ = scenes.FindWithTag("Upgrades");
  exitGate_ = scenes.FindWithTag("ExitGate");
  labels_.clear();
  for (WorldLabel* l : scenes.FindObjectsOfType<WorldLabel>()) labels_.push_back(l);
  pets_.clear();
  for (PetController* p : scenes.FindObjectsOfType<PetController>()) pets_.push_back(p);
  seenCells_.clear();
  sellSeen_ = shopSeen_ = false;
  snowSeen_.clear();
  petsSeen_.clear();
  blockUntil_ = freeUntil_ = 0;
  ignored_.clear();
  chasing_ = nullptr;
  shopWantedUntil_ = emptyingUntil_ = 0;
  lastLoad_ = 0;
  goingToSell_ = following_ = false;
  closedShopAt_ = Vec3(kFar);
  leadUntil_ = 0;
  route_ = NavPath{};
  plannedFor_ = Vec3(1e9f);
  driving_ = false;
}

void ScreenPlayer::Tick(Engine& engine) {
  hands_.Attach(engine);
  const std::string before = goal_;
  if (engine.scenes().ActiveSceneName() != scene_ || !truck_) StartLevel(engine);
  if (!truck_ || !hud_ || !Camera::Main()) {
    goal_ = "wait for a level";
  } else if (!AnswerScreens(engine)) {
    const double now = engine.clock().Time();
    if (now < levelStart_ + kSettleSeconds) {
      goal_ = "look at the level";
    } else if (now >= nextLook_) {
      nextLook_ = now + kLookSeconds;
      Decide(engine, Look(engine));
    } else if (driving_) {
      Drive(engine);
    }
  }
  if (goal_ != before) log::Info("screen player: " + goal_ + " at " + std::to_string(engine.clock().Time()) + " s");
}

void ScreenPlayer::Decide(Engine& engine, const Sight& s) {
  const double now = engine.clock().Time();
  // A sale: the gauge empties while the truck stands parked.
  if (s.load < lastLoad_ - 1e-3f) emptyingUntil_ = now + 0.5;
  lastLoad_ = s.load;
  if (now < emptyingUntil_) {
    following_ = false;
    goal_ = "wait out a sale";
    Stop();
    return;
  }
  const bool done = s.texts.find("ALL DONE") != std::string::npos;
  auto markOf = [&](MarkKind kind) -> const Mark* {
    const Mark* best = nullptr;
    for (const Mark& m : s.marks)
      if (m.kind == kind && (!best || FlatDistance(m.ground, s.truck) < FlatDistance(best->ground, s.truck))) best = &m;
    return best;
  };
  const Mark* sellMark = markOf(MarkKind::Sell);
  const Mark* shopMark = markOf(MarkKind::Shop);
  if (shopMark) shopWantedUntil_ = now + kShopInterest;
  // Where to sell: the pad where it was seen, else toward the sell building's marker.
  const bool canSell = sellMark || sellSeen_;
  const Vec3 sellAt = sellSeen_ ? sellAt_ : sellMark ? sellMark->ground : Vec3(0);
  // Once on its way to sell it keeps to it (the marker hides as the building comes into view)
  // until the load is sold.
  if (s.load <= kSmallLoad || done) goingToSell_ = false;
  if (s.full && canSell && (sellMark || !s.arrow) && !done) goingToSell_ = true;
  // Going for anything but the arrow ends following it: coming back, the arrow is taken afresh
  // (against its direction from before the trip it would seem to have turned round).
  if (goingToSell_ && canSell) {
    following_ = false;
    return Head(engine, "sell", sellAt);
  }
  // A road block's label in view: open it on the way (a car waits behind it).
  // Its label stays in mind a while: at the view's edge it slips in and out of sight.
  if (!s.blocks.empty()) {
    blockAt_ = Nearest(s.blocks, s.truck);
    blockUntil_ = now + kBlockMemory;
  }
  if (now < blockUntil_ && FlatDistance(blockAt_, s.truck) < kReached) blockUntil_ = 0;
  if (now < blockUntil_ && !done) {
    chasing_ = nullptr;
    following_ = false;
    return Head(engine, "open a road block", blockAt_);
  }
  if (!petsSeen_.empty() && !done) {
    following_ = false;
    return Head(engine, "fetch a pet", Nearest(petsSeen_, s.truck));
  }
  if (s.arrow) {
    // The arrow turning right round while the truck follows it is the fetch-and-lead of a
    // vehicle or pet whose road is snowed in: the way it led is the way to clear, so the truck
    // keeps to it a while before it goes back.
    const bool turned = following_ && glm::dot(s.arrowDir, followedDir_) < kTurnedRound;
    // (It also turns round once the truck reaches what it fetched, which then stands beside it:
    // what stands nearest is the one to free, and the snow seen around it is cleared first.)
    if (turned && !done && !s.units.empty() && FlatDistance(Nearest(s.units, s.truck), s.truck) < kBeside) {
      freeAt_ = Nearest(s.units, s.truck);
      freeUntil_ = now + kFreeSeconds;
    }
    if (now < freeUntil_ && !done) {
      const Vec3* snow = nullptr;
      for (const Vec3& p : s.snowSpots)
        if (FlatDistance(p, freeAt_) < kAroundUnit &&
            (!snow || FlatDistance(p, s.truck) < FlatDistance(*snow, s.truck)))
          snow = &p;
      if (snow) {
        following_ = false;
        return Head(engine, "free what the arrow fetched", *snow);
      }
      freeUntil_ = 0;  // no snow left around it in view
    }
    if (turned && now - followingSince_ > kFollowedLong && !done && !PointedAt(s) && !s.vehicleBeside) {
      leadDir_ = followedDir_;
      leadUntil_ = now + kLeadSeconds;
      following_ = false;  // afterwards the arrow is taken afresh
    }
    if (now < leadUntil_) {
      Sight led = s;
      led.arrowDir = leadDir_;
      return Head(engine, "clear the way the arrow led", AlongArrow(led));
    }
    if (!following_ || turned) followingSince_ = now;
    following_ = true;
    followedDir_ = s.arrowDir;
    // The arrow pointing at a place in view (a pad, the exit gate, a road block): that place.
    if (const Vec3* at = PointedAt(s)) return Head(engine, done ? "exit" : "follow the arrow", *at);
    return Head(engine, done ? "exit" : "follow the arrow", AlongArrow(s));
  }
  following_ = false;
  if (FlatDistance(s.truck, closedShopAt_) > kOffThePad) closedShopAt_ = Vec3(kFar);
  if (now < shopWantedUntil_ && s.load <= kSmallLoad && (shopMark || shopSeen_) && closedShopAt_.x == kFar)
    return Head(engine, "shop", shopSeen_ ? shopAt_ : shopMark->ground);
  if (s.load >= kSellShare && canSell) {
    goingToSell_ = true;
    return Head(engine, "sell", sellAt);
  }
  // A vehicle's marker: go and look. A chased vehicle now in view (its marker gone) that shows
  // no road-block label waits for nothing the truck can open: its marker is left alone a while.
  std::erase_if(ignored_, [&](const Ignored& i) { return i.until <= now; });
  const bool chasedShows = chasing_ && std::any_of(s.marks.begin(), s.marks.end(),
                                                   [&](const Mark& m) { return m.marker == chasing_.Get(); });
  if (chasing_ && !chasedShows) {
    ignored_.push_back({chasing_, now + kIgnoreVehicle});
    chasing_ = nullptr;
  }
  // The marker chased is kept while it shows (markers at both edges would turn the truck to and fro).
  const Mark* vehicle = nullptr;
  for (const Mark& m : s.marks) {
    if (m.kind != MarkKind::Vehicle) continue;
    if (std::any_of(ignored_.begin(), ignored_.end(), [&](const Ignored& i) { return i.marker.Get() == m.marker; }))
      continue;
    if (m.marker == chasing_.Get()) {
      vehicle = &m;
      break;
    }
    if (!vehicle || FlatDistance(m.ground, s.truck) < FlatDistance(vehicle->ground, s.truck)) vehicle = &m;
  }
  if (vehicle) {
    chasing_ = vehicle->marker;
    return Head(engine, "look for a stuck vehicle", vehicle->ground);
  }
  if (s.snow) return Head(engine, "plow", s.snowAt);
  if (!snowSeen_.empty()) return Head(engine, "plow snow seen before", Nearest(snowSeen_, s.truck));
  Head(engine, "look around", Unexplored(s.truck));
}

const Vec3& ScreenPlayer::Nearest(const std::vector<Vec3>& points, const Vec3& from) {
  const Vec3* best = &points[0];
  for (const Vec3& p : points)
    if (FlatDistance(p, from) < FlatDistance(*best, from)) best = &p;
  return *best;
}

// The cell of the coarse map grid a ground point lies in.
ScreenPlayer::Cell ScreenPlayer::CellOf(const Vec3& p) {
  return {static_cast<int>(std::floor(p.x / kExploreCell)), static_cast<int>(std::floor(p.z / kExploreCell))};
}

// The street point in the nearest map cell not yet seen (the view around the truck marks cells
// seen); the truck's own spot once every reachable cell is known.
Vec3 ScreenPlayer::Unexplored(const Vec3& truck) {
  NavSystem* nav = NavSystem::Find();
  if (!nav) return truck;
  const Cell here = CellOf(truck);
  for (int ring = 1; ring <= kExploreRings; ++ring)
    for (int dx = -ring; dx <= ring; ++dx)
      for (int dz = -ring; dz <= ring; ++dz) {
        if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
        const Cell c{here.x + dx, here.z + dz};
        if (seenCells_.count(c.Key())) continue;
        Vec3 onMesh;
        const Vec3 centre((static_cast<float>(c.x) + 0.5f) * kExploreCell, 0,
                          (static_cast<float>(c.z) + 0.5f) * kExploreCell);
        if (nav->SamplePosition(centre, onMesh) || NearestStreet(*nav, centre, onMesh)) {
          if (CellOf(onMesh).Key() == c.Key()) return onMesh;
        }
        seenCells_.insert(c.Key());  // no street in it: nothing to see there
      }
  return truck;
}

// The place in view the arrow points at, if any: a pad, the exit gate or a road block's label.
const Vec3* ScreenPlayer::PointedAt(const Sight& s) const {
  const Vec3* best = nullptr;
  float bestCos = -2;
  auto consider = [&](const Vec3& p) {
    const Vec2 to = Flat(p) - Flat(s.truck);
    const float d = glm::length(to);
    if (d < 1e-3f) return;
    // Within 10 degrees, or within the place's own width (a pad nearby fills a wide angle).
    const float within = std::min(kPointedAt, std::cos(std::atan(kPlaceHalfWidth / d)));
    if (const float c = glm::dot(to / d, s.arrowDir); c > within && c > bestCos) {
      bestCos = c;
      best = &p;
    }
  };
  for (const Vec3& p : s.places) consider(p);
  for (const Vec3& p : s.blocks) consider(p);
  return best;
}

// Where the arrow leads: the farthest street point on its line within kArrowReach; where the
// line crosses no street far enough ahead (a fence or a yard lies between), the street nearest
// the line's far end, which the streets lead round to.
Vec3 ScreenPlayer::AlongArrow(const Sight& s) const {
  const Vec3 dir(s.arrowDir.x, 0, s.arrowDir.y);
  const Vec3 far = s.truck + dir * kArrowReach;
  NavSystem* nav = NavSystem::Find();
  if (!nav) return far;
  for (float d = kArrowReach; d >= kArrowMinStreet; d -= kArrowStep) {
    Vec3 onMesh;
    const Vec3 p = s.truck + dir * d;
    if (nav->SamplePosition(p, onMesh) && FlatDistance(onMesh, p) < kOnStreet) return onMesh;
  }
  Vec3 street;
  return NearestStreet(*nav, far, street) ? street : far;
}

}  // namespace pt
