// The automatic player's driving: along a navigation route to a task's place, round whatever
// holds the truck up, to rest inside a zone.
#include <algorithm>
#include <cmath>

#include "app/playtest/Autoplay.h"
#include "app/playtest/AutoplayTaskSources.h"
#include "game/truck/PlayerCarController.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Engine.h"

namespace pt {

namespace {

constexpr float kCornerReached = 1.5f;  // route corners count as passed this close
constexpr float kRestMargin = 0.5f;     // a zone to rest in counts as reached this far inside
constexpr float kReplanMove = 1;        // a target that moved this far gets a new route at once
// The truck makes progress while it gets this far from where it last made progress within
// kStuckSeconds; else it is stuck and goes round. Wider than the bounce of a truck pressed
// against a vehicle (up to about 0.6 units), which must not count as progress.
constexpr float kProgress = 2;
constexpr double kStuckSeconds = 2;
constexpr double kReliftSeconds = 0.2;   // a finger the truck did not notice is lifted after this
constexpr float kEaseFrom = 6;           // near a zone to rest in, the stick eases off from here
constexpr float kMinDeflection = 0.35f;  // ... down to this much (still enough to creep in)
constexpr float kAtAim = 1e-3f;          // closer than this to the aim point there is no direction

}  // namespace

using autoplay::Flat;
using autoplay::FlatDistance;

void Autoplay::Stop() {
  hands_.Release();
  route_ = NavPath{};
  planTarget_ = Vec3(kNoTarget);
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
