/*
 * Advances game time from the frame lengths handed in, each clamped and then scaled.
 */
#include "platform/core/Clock.h"

#include <algorithm>
#include <string>

#include "platform/core/Expect.h"

namespace pt {

void Clock::BeginFrame(double unscaledDelta) {
  // With the default limit of 1/3 s, a 2 s stall adds only 1/3 s, even to unscaled time.
  float d = static_cast<float>(std::clamp(unscaledDelta, 0.0, static_cast<double>(maxDelta_)));
  unscaledDelta_ = d;
  delta_ = d * timeScale_;
  unscaledTime_ += d;
  time_ += delta_;
  ++frame_;
}

void Clock::TimeScale(float v) {
  PT_EXPECT(!(v < 0), "Clock.TimeScale " + std::to_string(v) + " is negative; 0 is used");
  timeScale_ = v < 0 ? 0 : v;
}

void Clock::BeginFixedStep() { fixedTime_ += static_cast<double>(fixedDelta_) * timeScale_; }

}  // namespace pt
