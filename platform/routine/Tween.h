#pragma once
// Tweens: a value animated over a duration of scaled game time, with an ease and an optional
// completion callback. Tweens are keyed to a target object, so one call can kill all of a
// target's tweens (optionally completing them: jump to the end value and run the callback).
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Engine.h"

namespace pt {

class GameObject;
class Transform;

class Tween {
 public:
  using Apply = std::function<void(float t)>;  // t: eased progress in [0, 1]
  Tween& SetEase(Ease e) {
    ease_ = e;
    return *this;
  }
  Tween& SetDelay(float seconds) {
    delay_ = seconds;
    return *this;
  }
  Tween& OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
  }
  // The ease is applied by the tween (default) or left to Apply (jump, punch need raw time).
  Tween& RawTime(bool raw) {
    raw_ = raw;
    return *this;
  }
  float Duration() const { return duration_; }
  bool Finished() const { return finished_; }

 private:
  friend class TweenManager;
  const void* key_ = nullptr;
  std::weak_ptr<LifeToken> token_;
  float duration_ = 0, elapsed_ = 0, delay_ = 0;
  Ease ease_ = Ease::OutQuad;
  bool raw_ = false;
  bool finished_ = false;
  Apply apply_;
  std::function<void()> onComplete_;
};

class TweenManager : public System {
 public:
  // Adds a tween on a target key; it stops silently if the token dies.
  Tween& Add(const void* key, std::weak_ptr<LifeToken> token, float duration, Tween::Apply apply);
  // Kills the target's tweens; with complete, each first jumps to its end and runs its callback.
  // Returns how many were killed.
  int Kill(const void* key, bool complete = false);
  int CountFor(const void* key) const;
  size_t Count() const;

  // Advances every tween by the frame's scaled time.
  void OnLateUpdate(Engine& engine) override;
  void Advance(float dt);

  static TweenManager& Get();

 private:
  void Finish(Tween& t, bool runCallback);
  std::vector<std::unique_ptr<Tween>> tweens_;
};

// Tweens of transforms (keyed to the transform's object) and of plain values.
namespace tween {
Tween& Move(Transform& t, const Vec3& to, float duration);
Tween& LocalMove(Transform& t, const Vec3& to, float duration);
// Rotation the shortest way.
Tween& Rotate(Transform& t, const Quat& to, float duration);
Tween& LocalRotate(Transform& t, const Quat& to, float duration);
Tween& Scale(Transform& t, const Vec3& to, float duration);
// Local z scale only (keeps x and y as they are at each step).
Tween& ScaleZ(Transform& t, float to, float duration);
// Moves to `to` in `count` hops of height `power` (world units), ending exactly at `to`.
Tween& Jump(Transform& t, const Vec3& to, float power, int count, float duration);
// Shakes the local scale by up to `punch` around its current value and returns to it exactly.
// vibrato: oscillations over the duration; elasticity in [0, 1]: how far it swings back past
// the base (0 only outward).
Tween& PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1);
Tween& Float(const void* key, std::weak_ptr<LifeToken> token, float from, float to, float duration,
             std::function<void(float)> set);
Tween& ColorTo(const void* key, std::weak_ptr<LifeToken> token, const Color& from, const Color& to, float duration,
               std::function<void(const Color&)> set);
// Kills the tweens of an object (transform tweens are keyed to their object).
int Kill(const GameObject& target, bool complete = false);
int Kill(const void* key, bool complete = false);
}  // namespace tween

}  // namespace pt
