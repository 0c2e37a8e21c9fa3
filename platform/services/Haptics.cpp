/*
 * Clamps each pulse, stamps and records it, then passes it to the rumble output if one is set.
 */
#include "platform/services/Haptics.h"

#include <algorithm>

namespace pt {

Haptics::Haptics(std::function<double()> now) : now_(std::move(now)) {}

void Haptics::TransientPulse(float intensity, float sharpness) {
  intensity = std::clamp(intensity, 0.0f, 1.0f);
  sharpness = std::clamp(sharpness, 0.0f, 1.0f);
  pulses_.push_back({intensity, sharpness, now_ ? now_() : 0.0});
  // The oldest pulse is dropped; count_ still includes it.
  if (pulses_.size() > kHistory) pulses_.pop_front();
  ++count_;
  if (rumble) rumble(intensity, sharpness);
}

}  // namespace pt
