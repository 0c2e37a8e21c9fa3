/*
 * Forwards each query to the current InputSystem, looked up again on every call so that no pointer
 * to it is kept between calls.
 */
#include "platform/input/Input.h"

#include "platform/input/InputSystem.h"

namespace pt {

// Buttons outside 0 to 2 read as false, because InputSystem checks the index.
bool Input::GetMouseButtonDown(int b) {
  auto* s = InputSystem::Find();
  return s && s->PointerDown(b);
}
bool Input::GetMouseButton(int b) {
  auto* s = InputSystem::Find();
  return s && s->PointerHeld(b);
}
bool Input::GetMouseButtonUp(int b) {
  auto* s = InputSystem::Find();
  return s && s->PointerUp(b);
}
// Without a system this gives (0, 0), which is also the bottom-left corner, so the position alone
// does not show whether input exists.
Vec2 Input::MousePosition() {
  auto* s = InputSystem::Find();
  return s ? s->PointerPosition() : Vec2(0);
}
bool Input::GetKeyDown(Key k) {
  auto* s = InputSystem::Find();
  return s && s->KeyDown(k);
}
bool Input::GetKey(Key k) {
  auto* s = InputSystem::Find();
  return s && s->KeyHeld(k);
}
bool Input::GetKeyUp(Key k) {
  auto* s = InputSystem::Find();
  return s && s->KeyUp(k);
}
bool Input::GetButtonDown(GamepadButton b) {
  auto* s = InputSystem::Find();
  return s && s->ButtonDown(b);
}
Vec2 Input::GamepadStick() {
  auto* s = InputSystem::Find();
  return s ? s->GamepadStick() : Vec2(0);
}
Vec2 Input::MoveAxes() {
  auto* s = InputSystem::Find();
  return s ? s->MoveAxes() : Vec2(0);
}

}  // namespace pt
