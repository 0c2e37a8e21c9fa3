#pragma once
// Haptic feedback: a transient pulse with intensity and sharpness, both in [0, 1]. Each pulse
// is kept in a short history (for tests and the debug overlay) and sent to the rumble output
// the platform backend installs (a gamepad's motors on the desktop, the phone's vibrator);
// headless runs have none.
#include <deque>
#include <functional>

namespace pt {

struct HapticPulse {
  float intensity;
  float sharpness;
  double time;
};

class Haptics {
 public:
  // now: the game time stamped on each pulse.
  explicit Haptics(std::function<double()> now);
  void TransientPulse(float intensity, float sharpness);
  // Newest last; at most kHistory pulses.
  const std::deque<HapticPulse>& Pulses() const { return pulses_; }
  int PulseCount() const { return count_; }
  void ClearPulses() { pulses_.clear(); }
  // The rumble output (the platform backend's, or a test's); none by default.
  std::function<void(float intensity, float sharpness)> rumble;
  static constexpr size_t kHistory = 64;

 private:
  std::function<double()> now_;
  std::deque<HapticPulse> pulses_;
  int count_ = 0;
};

}  // namespace pt
