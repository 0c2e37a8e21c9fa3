/*
 * Turns SDL input events into the engine's own events and keeps the list of opened game
 * controllers. Translate is the centre: it fills one InputEvent from the SDL event, using the
 * small lookup functions for keys, pad buttons and mouse buttons, and pushes it on the
 * InputSystem. Events it recognises but drops return early, so nothing half filled is queued.
 * Controllers enter the list through OpenGamepads or a device event and leave it through a removal
 * event or CloseGamepads, which must run before SDL's controller subsystem quits.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input/InputSystem.h"

namespace pt {
namespace {

// SDL's codes for letters, digits and F1 to F12 each run in sequence, so an offset is enough:
// SDLK_c is 2 past SDLK_a and gives Key::A + 2. Key must keep these three runs unbroken and in the
// same order. Keys without a counterpart give Key::None, which Translate drops.
Key FromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    default: return Key::None;
  }
}

// False leaves out untouched and means that the button has no counterpart.
bool PadFromSdl(Uint8 b, GamepadButton& out) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
    default: return false;
  }
}

// SDL numbers the buttons left 1, middle 2, right 3; here right comes before middle. Other buttons
// give -1.
int PointerButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

SdlInput::~SdlInput() { CloseGamepads(); }

// Clearing the list makes a second call harmless, as when the owner closes the pads first and the
// destructor runs later.
void SdlInput::CloseGamepads() {
  for (void* g : gamepads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(g));
  gamepads_.clear();
}

void SdlInput::OpenGamepads() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i))
      if (SDL_GameController* g = SDL_GameControllerOpen(i)) gamepads_.push_back(g);
}

bool SdlInput::Translate(const SDL_Event& e, InputSystem& input, int w, int h, float scale) {
  // Window units become drawable pixels and y is flipped: with h 1280 and scale 2, a y of 100
  // becomes 1280 - 200 = 1080.
  auto windowPoint = [&](int x, int y) {
    return Vec2(static_cast<float>(x) * scale, static_cast<float>(h) - static_cast<float>(y) * scale);
  };
  InputEvent out;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // touches come as finger events
      out.button = PointerButton(e.button.button);
      // Extra mouse buttons still count as input, so the result is true although nothing is
      // queued.
      if (out.button < 0) return true;
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
      out.position = windowPoint(e.button.x, e.button.y);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      out.type = InputEvent::Type::PointerMove;
      out.position = windowPoint(e.motion.x, e.motion.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      // Every finger is its own touch; the input system lets the first one down play the
      // primary pointer too.
      out.finger = static_cast<long long>(e.tfinger.fingerId);
      // SDL gives finger positions as fractions of the window, so they are multiplied by the
      // drawable size and need no scale. On 720 x 1280, (0.25, 0.25) becomes (180, 960).
      out.position = Vec2(e.tfinger.x * static_cast<float>(w), (1 - e.tfinger.y) * static_cast<float>(h));
      out.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::FingerDown
                 : e.type == SDL_FINGERUP ? InputEvent::Type::FingerUp
                                          : InputEvent::Type::FingerMove;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Held keys repeat in SDL; only the first press and the release go on.
      if (e.key.repeat) return true;
      out.key = FromSdl(e.key.keysym.sym);
      if (out.key == Key::None) return true;
      out.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // The axis runs from -32768 to 32767, so the lowest value divides to slightly below -1 and
      // is clamped.
      float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      // An SDL event carries one axis but the queued event carries both, so the other one is taken
      // from the pending stick. Axes other than the left stick's are dropped.
      Vec2 s = input.PendingStick();
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        s.x = v;
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        s.y = -v;  // SDL's y points down
      else
        return true;
      out.type = InputEvent::Type::GamepadStick;
      out.value = s;
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (!PadFromSdl(e.cbutton.button, out.pad)) return true;
      out.type =
          e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::GamepadButtonDown : InputEvent::Type::GamepadButtonUp;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device, which is a device index; for a removed one it is an instance id,
      // hence the different lookup below.
      if (SDL_GameController* g = SDL_GameControllerOpen(e.cdevice.which)) gamepads_.push_back(g);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      SDL_GameController* g = SDL_GameControllerFromInstanceID(e.cdevice.which);
      if (g) {
        // The pointer leaves the list before the pad is closed, so CloseGamepads can't close it
        // again.
        std::erase(gamepads_, static_cast<void*>(g));
        SDL_GameControllerClose(g);
      }
      return true;
    }
    default: return false;
  }
  input.Push(out);
  return true;
}

}  // namespace pt
