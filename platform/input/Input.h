#pragma once
// Input of the running engine for game code: pointer press, hold and release with its
// position (mouse and touch), key-down for debug keys, gamepad and the joystick-style move
// axes. Without an InputSystem everything reads as untouched.
#include "platform/input/InputEvent.h"

namespace pt {

class Input {
 public:
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  // Screen pixels, origin at the bottom-left corner.
  static Vec2 MousePosition();
  static bool GetKeyDown(Key key);
  static bool GetKey(Key key);
  static bool GetKeyUp(Key key);
  static bool GetButtonDown(GamepadButton b);
  static Vec2 GamepadStick();
  // WASD / arrows and the gamepad's left stick: x right, y forward, length at most 1.
  static Vec2 MoveAxes();
};

}  // namespace pt
