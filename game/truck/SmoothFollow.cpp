/*
 * Each physics step builds a goal position axis by axis, eases toward it with a velocity kept
 * between steps, and then, if asked, turns part of the way to the target's rotation. The offset is
 * measured once on the first frame, so where both objects stand at that moment decides the
 * distance kept later.
 */
#include "game/truck/SmoothFollow.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace pt {

void SmoothFollow::MatchTarget() {
  followRotation = true;
  alignX = alignY = alignZ = true;
  maintainStartOffset = false;
  // With the start offset off, the goal is built from these two values, so zeros leave the
  // target's own position on the followed axes. The move there is still smoothed.
  distanceFromTarget = 0;
  heightFromTarget = 0;
}

void SmoothFollow::OnStart() {
  if (maintainStartOffset)
    if (GameObject* t = followTarget.Get()) startOffset = transform().Position() - t->transform().Position();
}

void SmoothFollow::OnPhysicsStep() {
  GameObject* target = followTarget.Get();
  if (!target) return;
  float dt = Engine::Current().clock().DeltaTime();
  Vec3 own = transform().Position();
  Vec3 tp = target->transform().Position();
  const bool follow[3] = {followX, followY, followZ};
  for (int i = 0; i < 3; ++i) {
    if (follow[i]) {
      desiredPos[i] = tp[i];
    } else {
      desiredPos[i] = own[i];
      startOffset[i] = 0;  // an unfollowed axis loses its start offset for good
    }
  }
  desiredFinalPosition = maintainStartOffset ? desiredPos + startOffset
                                             : desiredPos - target->transform().Forward() * distanceFromTarget +
                                                   Vec3(0, heightFromTarget, 0);
  // The smoothing time is a number of steps times the step length: 30 steps of 0.02 s give 0.6 s.
  // The floor keeps it above zero when either factor is zero.
  transform().Position(
      SmoothDamp(own, desiredFinalPosition, followVelocity, std::max(1e-4f, dt * followDampSpeed), dt));
  if (followRotation) {
    Vec3 e = target->transform().EulerAngles();
    Vec3 mine = transform().EulerAngles();
    // An axis that is not aligned aims at the object's own present angle.
    Vec3 aim{alignX ? e.x : mine.x, alignY ? e.y : mine.y, alignZ ? e.z : mine.z};
    // Covers a fraction of the remaining turn, 2 percent for a 0.02 s step at speed 1, so the turn
    // slows as it closes in.
    transform().Rotation(Slerp(transform().Rotation(), FromEuler(aim), dt * rotationSpeed));
  }
}

void SmoothFollow::Reflect(Fields<SmoothFollow>& f) {
  using S = SmoothFollow;
  f.Field("followTarget", &S::followTarget)
      .Field("followRotation", &S::followRotation)
      .Field("followDampSpeed", &S::followDampSpeed)
      .Field("rotationSpeed", &S::rotationSpeed)
      .Field("followX", &S::followX)
      .Field("followY", &S::followY)
      .Field("followZ", &S::followZ)
      .Field("alignX", &S::alignX)
      .Field("alignY", &S::alignY)
      .Field("alignZ", &S::alignZ)
      .Field("maintainStartOffset", &S::maintainStartOffset)
      .Field("distanceFromTarget", &S::distanceFromTarget)
      .Field("heightFromTarget", &S::heightFromTarget)
      .Action("MatchTarget", &S::MatchTarget);
}

}  // namespace pt
