#pragma once
// A small state machine of keyframed transform clips, driven by bool and trigger parameters
// by name. States, clips and transitions come from template data:
//   {"type": "Animator", "defaultState": "Closed",
//    "states": [{"name": "Open", "clip": {"length": 0.5, "loop": false, "tracks": [
//        {"path": "Lid", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, -80, 0, 0]]}]}}],
//    "transitions": [{"from": "Closed", "to": "Open", "bool": "IsOpen", "value": true,
//                     "duration": 0.2}, {"from": "Any", "to": "Land", "trigger": "Land"}]}
// A track's keys are [time, x, y, z]: local position, local Euler rotation (degrees) or local
// scale of the child at "path" ("" the animator's own object, "A/B" a grandchild).
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"

namespace pt {

enum class AnimProperty { Position, Rotation, Scale };

struct AnimTrack {
  std::string path;
  AnimProperty property = AnimProperty::Position;
  std::vector<Vec4> keys;  // time, x, y, z; times increasing
  static void Reflect(Fields<AnimTrack>& f);
  // The value at time t (clamped to the first and last keys).
  Vec3 Sample(float t) const;
};

struct AnimClip {
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimTrack> tracks;
  static void Reflect(Fields<AnimClip>& f);
};

struct AnimState {
  std::string name;
  AnimClip clip;
  float speed = 1;
  static void Reflect(Fields<AnimState>& f);
};

struct AnimTransition {
  std::string from;  // a state name, or "Any"
  std::string to;
  std::string trigger;   // fires when this trigger is set (and consumes it), or
  std::string boolName;  // fires when this bool equals value
  bool value = true;
  float exitTime = -1;     // >= 0: only once the source state has played this share of its clip
  float duration = 0.25f;  // crossfade, seconds
  static void Reflect(Fields<AnimTransition>& f);
};

class Animator : public Component {
 public:
  std::string defaultState;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  float speed = 1;

  static void Reflect(Fields<Animator>& f);

  void OnStart() override;
  void OnUpdate() override;

  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name) { triggers_[name] = true; }
  void ResetTrigger(const std::string& name) { triggers_[name] = false; }
  bool IsTriggerSet(const std::string& name) const;
  // Jumps to a state now (no crossfade). False if there is no such state.
  bool Play(const std::string& state);
  const std::string& CurrentState() const;
  bool IsInTransition() const { return fadeDuration_ > 0 && fadeTime_ < fadeDuration_; }
  // Seconds into the current state.
  float StateTime() const { return time_; }
  // Advances by dt seconds (OnUpdate does this with the frame time).
  void Advance(float dt);

 private:
  struct Binding {
    Transform* target = nullptr;
    int state = 0, track = 0;
  };
  int FindState(const std::string& name) const;
  void Bind();
  void Apply();
  int current_ = -1, previous_ = -1;
  float time_ = 0, previousTime_ = 0;
  float fadeTime_ = 0, fadeDuration_ = 0;
  std::unordered_map<std::string, bool> bools_, triggers_;
  std::vector<std::vector<Transform*>> targets_;  // per state, per track
  bool bound_ = false;
};

}  // namespace pt
