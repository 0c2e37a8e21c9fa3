#pragma once
// The two debug inputs the scene utilities and the services read: a key that went down this
// frame and a press of the primary pointer this frame. By default they read the engine's input
// (Input::GetKeyDown, mouse button 0 / touch); tests replace them. Unset, nothing is pressed.
#include <functional>

namespace pt {

struct InputHooks {
  // key: an upper-case letter ('I', 'O') or another printable key.
  static std::function<bool(char key)> keyDown;
  static std::function<bool()> primaryPressed;

  static bool KeyDown(char key) { return keyDown && keyDown(key); }
  static bool PrimaryPressed() { return primaryPressed && primaryPressed(); }
};

}  // namespace pt
