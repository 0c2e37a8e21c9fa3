/*
 * Derives position and scale each frame from the values saved at start, so no error builds up.
 */
#include "game/util/BobAndPulse.h"

#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace pt {

void BobAndPulse::OnStart() {
  startPosition_ = transform().LocalPosition();
  startScale_ = transform().LocalScale();
}

void BobAndPulse::OnUpdate() {
  if (period <= 0) return;
  // Wrapping keeps the phase small; at 0.3 of 1.2 seconds the wave peaks at 1.
  phase_ = std::fmod(phase_ + Engine::Current().clock().DeltaTime(), static_cast<double>(period));
  const float wave = Sin(2 * kPi * static_cast<float>(phase_ / period));
  transform().LocalPosition(startPosition_ + Vec3(0, height * wave, 0));
  transform().LocalScale(startScale_ * (1 + pulse * wave));
}

}  // namespace pt
