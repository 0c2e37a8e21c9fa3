/*
 * Turns an intensity and a sharpness into one rumble pulse on a gamepad that stays open between
 * calls and is replaced once detached.
 */
#include "platform/sdl/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>

namespace pt {

void SdlGamepadRumble(float intensity, float sharpness) {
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
  // Intensity 0.8 with sharpness 0.25 drives the low motor at 0.6 and the high one at 0.2, for 82
  // ms.
  SDL_GameControllerRumble(pad, motor(intensity * (1.0f - sharpness)), motor(intensity * sharpness), ms);
}

}  // namespace pt
