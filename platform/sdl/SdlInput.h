#pragma once
// SDL's input events translated into the InputSystem's plain events (mouse, fingers, keys,
// gamepads), and the game controllers SDL opens.
#include <vector>

union SDL_Event;

namespace pt {

class InputSystem;

class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Translates one event and queues it on `input`. The drawable size and pixelScale (drawable
  // pixels per window unit) map window coordinates to drawable pixels with the origin at the
  // bottom left. Returns true if the event was input (queued or deliberately dropped).
  bool Translate(const SDL_Event& event, InputSystem& input, int drawableWidth, int drawableHeight, float pixelScale);
  // Opens the game controllers SDL knows (after SDL_INIT_GAMECONTROLLER); closes them again
  // (before the subsystem quits). Pads plugged in later open on their device event.
  void OpenGamepads();
  void CloseGamepads();

 private:
  std::vector<void*> gamepads_;  // SDL_GameController*
};

}  // namespace pt
