// How the screen player drives: toward its target along the streets with the on-screen stick,
// round what the road map does not know.
#include "app/playtest/ScreenPlayer.h"

#include <cmath>

#include "app/playtest/ScreenSight.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Engine.h"

namespace pt {

namespace {

using sight::Flat;
using sight::FlatDistance;

constexpr float kCornerReached = 1.5f;
constexpr float kReplanSeconds = 0.5f, kReplanMove = 1;
constexpr float kProgress = 2;  // units the truck must get from where it stood (a jostle in place is no progress)
constexpr double kStuckSeconds = 2, kDetourSeconds = 4;
// A detour clears a car standing across the way: the truck no longer shoves past what it touches.
constexpr float kDetourBack = 2, kDetourSide = 10;

}  // namespace

// The street point nearest `pos` on the first ring of samples around it that meets a street.
bool ScreenPlayer::NearestStreet(NavSystem& nav, const Vec3& pos, Vec3& out) {
  for (float r = kArrowStep; r <= kArrowReach; r += kArrowStep) {
    bool found = false;
    for (int k = 0; k < kRingSamples; ++k) {
      const float a = 2 * kPi * static_cast<float>(k) / kRingSamples;
      Vec3 onMesh;
      if (nav.SamplePosition(pos + Vec3(std::cos(a), 0, std::sin(a)) * r, onMesh) &&
          (!found || FlatDistance(onMesh, pos) < FlatDistance(out, pos))) {
        out = onMesh;
        found = true;
      }
    }
    if (found) return true;
  }
  return false;
}

void ScreenPlayer::Head(Engine& engine, const std::string& goal, const Vec3& target) {
  goal_ = goal;
  driving_ = true;
  target_ = target;
  Drive(engine);
}

// Drives toward target_ along the streets (the road map, snow ignored); against something the
// map does not know (a fountain, a parked car) it goes round, to one side and then the other.
void ScreenPlayer::Drive(Engine& engine) {
  const double now = engine.clock().Time();
  const Vec3 pos = truck_.Get()->transform().Position();
  if (now >= nextPlan_ || FlatDistance(plannedFor_, target_) > kReplanMove) {
    nextPlan_ = now + kReplanSeconds;
    plannedFor_ = target_;
    route_ = NavPath{};
    corner_ = 0;
    if (NavSystem* nav = NavSystem::Find()) {
      // Off the streets (in a yard, on open snow, a building's door): from and to the nearest
      // street point, the last stretch straight.
      Vec3 from = pos, to = target_, onMesh;
      if (!nav->SamplePosition(pos, onMesh)) NearestStreet(*nav, pos, from);
      if (!nav->SamplePosition(target_, onMesh)) NearestStreet(*nav, target_, to);
      nav->CalculatePath(from, to, route_, NavFilter::AllPass);
      if (from != pos) route_.corners.insert(route_.corners.begin(), from);
    }
  }
  while (corner_ < route_.corners.size() && FlatDistance(route_.corners[corner_], pos) < kCornerReached) ++corner_;
  const Vec3 aim = corner_ < route_.corners.size() ? route_.corners[corner_] : target_;
  if (glm::length(Flat(pos - lastPos_)) > kProgress) {
    lastPos_ = pos;
    progressAt_ = now;
  }
  if (now < detourUntil_) {
    const Vec2 to = detour_ - Flat(pos);
    if (glm::length(to) > kCornerReached) {
      hands_.Stick(engine, glm::normalize(to));
      return;
    }
    detourUntil_ = 0;
  }
  Vec2 ahead = Flat(aim) - Flat(pos);
  if (glm::length(ahead) < 1e-3f) {
    hands_.Release();
    return;
  }
  ahead = glm::normalize(ahead);
  if (hands_.StickHeld() && now - progressAt_ > kStuckSeconds) {
    const Vec2 side = Vec2(-ahead.y, ahead.x) * (detourLeft_ ? 1.0f : -1.0f);
    detourLeft_ = !detourLeft_;
    detour_ = Flat(pos) - ahead * kDetourBack + side * kDetourSide;
    detourUntil_ = now + kDetourSeconds;
    progressAt_ = now;
    route_ = NavPath{};
    nextPlan_ = 0;
    hands_.Release();  // and puts the finger down afresh, should the stick have lost it
    return;
  }
  if (!hands_.StickHeld()) progressAt_ = now;
  hands_.Stick(engine, ahead);
}

}  // namespace pt
