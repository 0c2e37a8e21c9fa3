/*
 * Plays keyframed clips onto the transforms of an object and its descendants, and changes state on
 * named parameters. OnStart binds track paths to transforms and enters a state; OnUpdate then
 * hands the frame time to Advance, which takes at most one transition, moves the clocks and calls
 * Apply to write the local poses. current_ and previous_ index states, with -1 for none. targets_
 * runs parallel to the states and their tracks, so both lists must keep their shape once Bind has
 * run.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace pt {

// The names stand in the order of the enumerators; change the two together.
template <>
struct EnumNames<AnimProperty> {
  static const std::vector<std::string_view>& Get() {
    static const std::vector<std::string_view> n = {"position", "rotation", "scale"};
    return n;
  }
};

void AnimTrack::Reflect(Fields<AnimTrack>& f) {
  f.Field("path", &AnimTrack::path);
  f.Field("property", &AnimTrack::property);
  f.Field("keys", &AnimTrack::keys);
}

void AnimClip::Reflect(Fields<AnimClip>& f) {
  f.Field("length", &AnimClip::length);
  f.Field("loop", &AnimClip::loop);
  f.Field("tracks", &AnimClip::tracks);
}

void AnimState::Reflect(Fields<AnimState>& f) {
  f.Field("name", &AnimState::name);
  f.Field("clip", &AnimState::clip);
  f.Field("speed", &AnimState::speed);
}

void AnimTransition::Reflect(Fields<AnimTransition>& f) {
  f.Field("from", &AnimTransition::from);
  f.Field("to", &AnimTransition::to);
  f.Field("trigger", &AnimTransition::trigger);
  // The data key is a C++ keyword, so the member needs a different name.
  f.Field("bool", &AnimTransition::boolName);
  f.Field("value", &AnimTransition::value);
  f.Field("exitTime", &AnimTransition::exitTime);
  f.Field("duration", &AnimTransition::duration);
}

void Animator::Reflect(Fields<Animator>& f) {
  f.Field("defaultState", &Animator::defaultState);
  f.Field("states", &Animator::states);
  f.Field("transitions", &Animator::transitions);
  f.Field("speed", &Animator::speed);
  f.ReadOnly("currentState", &Animator::CurrentState);
  f.ReadOnly("stateTime", &Animator::StateTime);
  f.ReadOnly("inTransition", &Animator::IsInTransition);
}

Vec3 AnimTrack::Sample(float t) const {
  if (keys.empty()) return Vec3(0);
  if (t <= keys.front().x) return Vec3(keys.front().y, keys.front().z, keys.front().w);
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].x) {
      const Vec4& a = keys[i - 1];
      const Vec4& b = keys[i];
      // The earlier keys were passed over, so a.x < t <= b.x. With keys at 0 and 0.5 s holding x =
      // 0 and -80, t = 0.25 gives k = 0.5 and x = -40.
      float k = b.x > a.x ? (t - a.x) / (b.x - a.x) : 1.0f;
      return LerpUnclamped(Vec3(a.y, a.z, a.w), Vec3(b.y, b.z, b.w), k);
    }
  }
  return Vec3(keys.back().y, keys.back().z, keys.back().w);
}

// Linear search; among states of the same name the first wins.
int Animator::FindState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Uses find rather than [], so asking for an unknown name reads false and adds no entry.
bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

bool Animator::IsTriggerSet(const std::string& name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

const std::string& Animator::CurrentState() const {
  // The return is a reference, so the empty name needs storage that outlives the call.
  static const std::string none;
  return current_ >= 0 ? states[static_cast<size_t>(current_)].name : none;
}

// Resolves each track path once, one '/' part per level, so that Apply needs no name lookups.
void Animator::Bind() {
  bound_ = true;
  targets_.assign(states.size(), {});
  for (size_t s = 0; s < states.size(); ++s) {
    for (const AnimTrack& tr : states[s].clip.tracks) {
      GameObject* o = &gameObject();
      std::stringstream path(tr.path);
      std::string part;
      while (o && std::getline(path, part, '/')) {
        // Empty parts stay on the same object, which is how "" ends at the animator's own
        // transform.
        if (part.empty()) continue;
        GameObject* next = nullptr;
        for (GameObject* ch : o->Children())
          if (ch->Name() == part) next = ch;
        o = next;
      }
      if (!o) log::Warning("Animator on \"" + gameObject().Name() + "\": no child \"" + tr.path + "\"");
      // An unresolved track still takes a slot, since Apply finds a target by its track's index.
      targets_[s].push_back(o ? &o->transform() : nullptr);
    }
  }
}

bool Animator::Play(const std::string& state) {
  int s = FindState(state);
  if (s < 0) return false;
  // Apply indexes targets_, and Play may be called before OnStart has bound them.
  if (!bound_) Bind();
  current_ = s;
  previous_ = -1;
  time_ = 0;
  fadeTime_ = fadeDuration_ = 0;
  Apply();
  return true;
}

void Animator::OnStart() {
  if (!bound_) Bind();
  // A state chosen by an earlier Play is kept. Otherwise an unknown default falls back to the
  // first state, and with no states the animator stays idle.
  if (current_ < 0) {
    int s = FindState(defaultState);
    if (s < 0 && !states.empty()) s = 0;
    if (s >= 0) Play(states[static_cast<size_t>(s)].name);
  }
}

void Animator::OnUpdate() {
  if (Engine* e = Engine::CurrentOrNull()) Advance(e->clock().DeltaTime());
}

void Animator::Advance(float dt) {
  if (current_ < 0) return;
  // At most one transition a frame; triggers are consumed by the transition they fire.
  for (const AnimTransition& t : transitions) {
    if (t.from != "Any" && t.from != CurrentState()) continue;
    int to = FindState(t.to);
    // An "Any" transition into the running state is skipped, or a bool that stays true would
    // restart it every frame. A transition that names its own state as source may restart it.
    if (to < 0 || (to == current_ && t.from == "Any")) continue;
    const AnimClip& clip = states[static_cast<size_t>(current_)].clip;
    // time_ is not wrapped for loops: exitTime 0.5 on a 2 s clip opens at 1 s and stays open on
    // later laps.
    if (t.exitTime >= 0 && time_ < t.exitTime * clip.length) continue;
    bool fire = false;
    // A trigger takes precedence over a bool. With neither named, the exit time alone fires the
    // transition, so a negative one leaves it idle.
    if (!t.trigger.empty())
      fire = IsTriggerSet(t.trigger);
    else if (!t.boolName.empty())
      fire = GetBool(t.boolName) == t.value;
    else
      fire = t.exitTime >= 0;
    if (!fire) continue;
    if (!t.trigger.empty()) triggers_[t.trigger] = false;
    // Only two states blend at once: a transition during a crossfade drops the older source and
    // fades from the state that was current.
    previous_ = current_;
    previousTime_ = time_;
    current_ = to;
    time_ = 0;
    fadeTime_ = 0;
    fadeDuration_ = std::max(t.duration, 0.0f);
    break;
  }
  float step = dt * speed;
  time_ += step * states[static_cast<size_t>(current_)].speed;
  // The outgoing clip keeps playing while it fades out.
  if (previous_ >= 0) previousTime_ += step * states[static_cast<size_t>(previous_)].speed;
  // The fade runs on plain dt, so the speed factors do not change its length.
  fadeTime_ += dt;
  Apply();
}

void Animator::Apply() {
  // A looping clip wraps (2.5 s in a 2 s clip samples 0.5 s) and others hold their end. The length
  // test keeps fmod from dividing by zero.
  auto clipTime = [](const AnimClip& c, float t) {
    if (c.loop && c.length > 0) return std::fmod(t, c.length);
    return std::min(t, c.length);
  };
  auto value = [&](int s, size_t i, float t) { return states[static_cast<size_t>(s)].clip.tracks[i].Sample(t); };
  // Weight of the current state: 0.05 s into a 0.2 s fade gives 0.25, and a zero duration gives 1,
  // a cut.
  float w = fadeDuration_ > 0 ? Clamp01(fadeTime_ / fadeDuration_) : 1.0f;
  const AnimState& cur = states[static_cast<size_t>(current_)];
  float tc = clipTime(cur.clip, time_);
  for (size_t i = 0; i < cur.clip.tracks.size(); ++i) {
    Transform* tr = targets_[static_cast<size_t>(current_)][i];
    if (!tr) continue;
    const AnimTrack& track = cur.clip.tracks[i];
    Vec3 v = value(current_, i, tc);
    Quat q = FromEuler(v);
    // During a crossfade, blend from the previous state's track on the same target.
    if (w < 1 && previous_ >= 0) {
      const AnimState& prev = states[static_cast<size_t>(previous_)];
      for (size_t k = 0; k < prev.clip.tracks.size(); ++k) {
        // Tracks pair up by transform and property. A current track without a partner takes its
        // full value at once, and tracks found only in the previous state are not written.
        if (targets_[static_cast<size_t>(previous_)][k] != tr || prev.clip.tracks[k].property != track.property)
          continue;
        Vec3 from = value(previous_, k, clipTime(prev.clip, previousTime_));
        q = Slerp(FromEuler(from), q, w);
        v = LerpUnclamped(from, v, w);
      }
    }
    switch (track.property) {
      case AnimProperty::Position: tr->LocalPosition(v); break;
      case AnimProperty::Rotation: tr->LocalRotation(q); break;
      case AnimProperty::Scale: tr->LocalScale(v); break;
    }
  }
  // Once the fade is complete the old state is dropped, and Advance stops moving its clock.
  if (w >= 1) previous_ = -1;
}

}  // namespace pt
