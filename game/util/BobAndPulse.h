#pragma once
// Draws the eye to its object: every frame it rises and falls by `height` about the local
// position it started at and swells by `pulse` (a share of its start scale), once each `period`
// seconds of game time. A guidance arrow bobs above the truck this way.
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"

namespace pt {

class BobAndPulse : public Component {
 public:
  float height = 0.5f;
  float pulse = 0.12f;
  float period = 1.2f;

  static void Reflect(Fields<BobAndPulse>& f) {
    f.Field("height", &BobAndPulse::height).Field("pulse", &BobAndPulse::pulse).Field("period", &BobAndPulse::period);
  }
  void OnStart() override;
  void OnUpdate() override;

 private:
  Vec3 startPosition_{0}, startScale_{1};
  double phase_ = 0;  // seconds into the period
};

}  // namespace pt
