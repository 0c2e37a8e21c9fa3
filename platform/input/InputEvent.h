#pragma once
// Input as events: what the platform backend (platform/sdl) or a script feeds the InputSystem
// between frames.
#include <cstdint>

#include "platform/core/Math.h"

namespace pt {

// Keys the game and its debug tools use (kept in rows, as on a keyboard).
// clang-format off
enum class Key : uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Up, Down, Left, Right, Space, Enter, Escape, Tab, Backspace, LeftShift, RightShift,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
// clang-format on

enum class GamepadButton : uint8_t { South, East, West, North, Start, Back, LeftShoulder, RightShoulder, Count };

struct InputEvent {
  enum class Type : uint8_t {
    PointerDown,   // button, position
    PointerUp,     // button, position
    PointerMove,   // position
    KeyDown,       // key
    KeyUp,         // key
    GamepadStick,  // value: left stick x (right +), y (up +), each in [-1, 1]
    GamepadButtonDown,
    GamepadButtonUp,
    FingerDown,   // finger, position
    FingerMove,   // finger, position
    FingerUp,     // finger, position
    TouchCancel,  // every finger down is gone without a lift (the app left the foreground)
  };
  Type type = Type::PointerMove;
  int button = 0;    // pointer: 0 primary (left button, first touch), 1 secondary, 2 middle
  Vec2 position{0};  // screen pixels, origin at the bottom-left corner
  Key key = Key::None;
  GamepadButton pad = GamepadButton::South;
  Vec2 value{0};
  long long finger = 0;  // touch: the finger's id, stable from its down to its up
};

// A finger's part in a frame, in the order the events came.
struct TouchEvent {
  enum class Phase : uint8_t { Down, Move, Up, Cancel };
  Phase phase = Phase::Down;
  long long finger = 0;
  Vec2 position{0};  // screen pixels, origin at the bottom-left corner
};

}  // namespace pt
