/*
 * Runs tweens, each a function fed with progress from 0 to 1, once per late update. The helpers in
 * the tween namespace capture the start value, wrap the setter in such a function and hand it to
 * TweenManager::Add. Advance consumes the delay, then adds to the elapsed time and applies the
 * eased progress; Finish applies the end and runs the callback. Tweens that end are only flagged,
 * and Advance erases them after its loop, so indices stay valid while callbacks add or kill
 * tweens.
 */
#include "platform/routine/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace pt {

TweenManager& TweenManager::Get() {
  Engine& engine = Engine::Current();
  if (auto* s = engine.GetSystem<TweenManager>()) return *s;
  return engine.AddSystem(std::make_unique<TweenManager>());
}

Tween& TweenManager::Add(const void* key, std::weak_ptr<LifeToken> token, float duration, Tween::Apply apply) {
  // Held by pointer, so the reference returned for chaining survives growth of the vector. It is
  // good only until the tween has finished and Advance erases it.
  auto t = std::make_unique<Tween>();
  t->key_ = key;
  t->token_ = std::move(token);
  // A negative duration counts as 0: the tween goes to its end on the first step after any delay.
  t->duration_ = std::max(0.0f, duration);
  t->apply_ = std::move(apply);
  tweens_.push_back(std::move(t));
  return *tweens_.back();
}

void TweenManager::Finish(Tween& t, bool runCallback) {
  if (t.finished_) return;
  // Flagged before the calls below, so a callback that kills the same target cannot finish this
  // tween a second time.
  t.finished_ = true;
  auto tok = t.token_.lock();
  // With the target dead, neither the end value nor the callback is run, since both may reach into
  // it.
  if (!tok || !tok->alive) return;
  // The end is applied as 1 without the ease, whatever the ease curve gives there.
  if (t.apply_) t.apply_(1.0f);
  if (runCallback && t.onComplete_) {
    auto cb = std::move(t.onComplete_);
    cb();
  }
}

int TweenManager::Kill(const void* key, bool complete) {
  int n = 0;
  // Index loop: completion callbacks may add tweens.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = *tweens_[i];
    if (t.key_ != key || t.finished_) continue;
    ++n;
    if (complete) {
      Finish(t, true);
    } else {
      t.finished_ = true;
    }
  }
  return n;
}

int TweenManager::CountFor(const void* key) const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& t) { return t->key_ == key && !t->finished_; }));
}

size_t TweenManager::Count() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished_; }));
}

void TweenManager::OnLateUpdate(Engine& engine) { Advance(engine.clock().DeltaTime()); }

void TweenManager::Advance(float dt) {
  // Fixed at the start: tweens added by callbacks take their first step in the next Advance.
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween& t = *tweens_[i];
    if (t.finished_) continue;
    auto tok = t.token_.lock();
    if (!tok || !tok->alive) {
      t.finished_ = true;
      continue;
    }
    float step = dt;
    if (t.delay_ > 0) {
      t.delay_ -= step;
      if (t.delay_ > 0) continue;
      // Time beyond the delay is not lost: a delay of 0.05 with a step of 0.08 leaves 0.03 to
      // count as elapsed.
      step = -t.delay_;
      t.delay_ = 0;
    }
    t.elapsed_ += step;
    if (t.elapsed_ >= t.duration_) {
      Finish(t, true);
      continue;
    }
    float p = t.duration_ > 0 ? t.elapsed_ / t.duration_ : 1.0f;
    if (t.apply_) t.apply_(t.raw_ ? p : Evaluate(t.ease_, p));
  }
  std::erase_if(tweens_, [](const auto& t) { return t->finished_; });
}

namespace tween {
namespace {
TweenManager& M() { return TweenManager::Get(); }
// The key is the object's address, the same one Kill(const GameObject&) passes, so one call
// reaches all transform tweens of an object.
const void* KeyOf(Transform& t) { return &t.gameObject(); }
std::weak_ptr<LifeToken> TokenOf(Transform& t) { return t.gameObject().Token(); }
}  // namespace

Tween& Move(Transform& t, const Vec3& to, float duration) {
  // The start is taken now, not when a delay ends, so moves made during the delay are overwritten.
  // The raw pointer below relies on the manager checking the object's token before each apply.
  Vec3 from = t.Position();
  Transform* tp = &t;
  // Unclamped, so an ease that passes 1 carries the position past `to`.
  return M().Add(KeyOf(t), TokenOf(t), duration, [=](float k) { tp->Position(LerpUnclamped(from, to, k)); });
}

Tween& LocalMove(Transform& t, const Vec3& to, float duration) {
  Vec3 from = t.LocalPosition();
  Transform* tp = &t;
  return M().Add(KeyOf(t), TokenOf(t), duration, [=](float k) { tp->LocalPosition(LerpUnclamped(from, to, k)); });
}

Tween& Rotate(Transform& t, const Quat& to, float duration) {
  Quat from = t.Rotation();
  Transform* tp = &t;
  return M().Add(KeyOf(t), TokenOf(t), duration, [=](float k) { tp->Rotation(SlerpUnclamped(from, to, k)); });
}

Tween& LocalRotate(Transform& t, const Quat& to, float duration) {
  Quat from = t.LocalRotation();
  Transform* tp = &t;
  return M().Add(KeyOf(t), TokenOf(t), duration, [=](float k) { tp->LocalRotation(SlerpUnclamped(from, to, k)); });
}

Tween& Scale(Transform& t, const Vec3& to, float duration) {
  Vec3 from = t.LocalScale();
  Transform* tp = &t;
  return M().Add(KeyOf(t), TokenOf(t), duration, [=](float k) { tp->LocalScale(LerpUnclamped(from, to, k)); });
}

Tween& ScaleZ(Transform& t, float to, float duration) {
  float from = t.LocalScale().z;
  Transform* tp = &t;
  return M().Add(KeyOf(t), TokenOf(t), duration, [=](float k) {
    // Read again at each step, so another tween may drive x and y meanwhile.
    Vec3 s = tp->LocalScale();
    s.z = LerpUnclamped(from, to, k);
    tp->LocalScale(s);
  });
}

Tween& Jump(Transform& t, const Vec3& to, float power, int count, float duration) {
  Vec3 from = t.Position();
  Transform* tp = &t;
  // A count below 1 still makes one hop.
  int hops = std::max(1, count);
  auto& tw = M().Add(KeyOf(t), TokenOf(t), duration, [=](float k) {
    if (k >= 1.0f) {
      tp->Position(to);
      return;
    }
    float phase = k * static_cast<float>(hops);
    // The fraction is the progress within the current hop. With 2 hops, k 0.25 gives 0.5, the top
    // at full power; k 0.5 gives 0, back on the straight line.
    float hop = phase - std::floor(phase);
    Vec3 p = LerpUnclamped(from, to, k);
    p.y += power * Sin(kPi * hop);
    tp->Position(p);
  });
  // Raw time gives the hops equal length, and an ease would distort them.
  tw.RawTime(true);
  return tw;
}

Tween& PunchScale(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity) {
  Vec3 base = t.LocalScale();
  Transform* tp = &t;
  float e = Clamp01(elasticity);
  float v = static_cast<float>(std::max(1, vibrato));
  auto& tw = M().Add(KeyOf(t), TokenOf(t), duration, [=](float k) {
    if (k >= 1.0f) {
      tp->LocalScale(base);
      return;
    }
    // Each half wave is one swing, and (1 - k) fades them out. With vibrato 10, k 0.05 gives 0.95
    // of the punch outward; k 0.15 at elasticity 0.5 gives 0.425 of it inward.
    float s = Sin(kPi * v * k);
    if (s < 0) s *= e;
    tp->LocalScale(base + punch * ((1.0f - k) * s));
  });
  tw.RawTime(true);
  return tw;
}

Tween& Float(const void* key, std::weak_ptr<LifeToken> token, float from, float to, float duration,
             std::function<void(float)> set) {
  // The token must belong to something alive: with an empty one the tween ends on its first step
  // and set is never called.
  return M().Add(key, std::move(token), duration, [=](float k) { set(LerpUnclamped(from, to, k)); });
}

Tween& ColorTo(const void* key, std::weak_ptr<LifeToken> token, const Color& from, const Color& to, float duration,
               std::function<void(const Color&)> set) {
  return M().Add(key, std::move(token), duration, [=](float k) {
    set(Color(LerpUnclamped(from.r, to.r, k), LerpUnclamped(from.g, to.g, k), LerpUnclamped(from.b, to.b, k),
              LerpUnclamped(from.a, to.a, k)));
  });
}

int Kill(const GameObject& target, bool complete) { return M().Kill(&target, complete); }
int Kill(const void* key, bool complete) { return M().Kill(key, complete); }
}  // namespace tween

}  // namespace pt
