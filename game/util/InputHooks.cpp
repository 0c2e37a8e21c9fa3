#include "game/util/InputHooks.h"

#include "platform/input/Input.h"

namespace pt {

// By default the engine's input: letter keys, and the left mouse button or a touch.
std::function<bool(char)> InputHooks::keyDown = [](char key) {
  if (key < 'A' || key > 'Z') return false;
  return Input::GetKeyDown(static_cast<Key>(static_cast<int>(Key::A) + (key - 'A')));
};
std::function<bool()> InputHooks::primaryPressed = [] { return Input::GetMouseButtonDown(0); };

}  // namespace pt
