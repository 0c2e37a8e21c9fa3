#include "platform/services/Haptics.h"

#include <SDL.h>

#include <algorithm>

namespace pt {

Haptics::Haptics(std::function<double()> now) : rumble(GamepadRumble), now_(std::move(now)) {}

void Haptics::TransientPulse(float intensity, float sharpness) {
  intensity = std::clamp(intensity, 0.0f, 1.0f);
  sharpness = std::clamp(sharpness, 0.0f, 1.0f);
  pulses_.push_back({intensity, sharpness, now_ ? now_() : 0.0});
  if (pulses_.size() > kHistory) pulses_.pop_front();
  ++count_;
  if (rumble) rumble(intensity, sharpness);
}

void GamepadRumble(float intensity, float sharpness) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  static SDL_GameController* pad = nullptr;
  if (pad && !SDL_GameControllerGetAttached(pad)) {
    SDL_GameControllerClose(pad);
    pad = nullptr;
  }
  for (int i = 0; !pad && i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
  if (!pad) return;
  auto motor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 0xFFFF); };
  Uint32 ms = static_cast<Uint32>(30 + 70 * (1.0f - sharpness));  // sharp pulses are short
  SDL_GameControllerRumble(pad, motor(intensity * (1.0f - sharpness)), motor(intensity * sharpness), ms);
}

}  // namespace pt
