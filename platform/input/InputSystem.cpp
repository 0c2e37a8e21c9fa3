/*
 * Turns queued and scripted events into per-frame input state. BeginFrame clears the one-frame
 * edges, then passes the script's events and after them the queue through Apply, while held
 * buttons, keys and the stick carry over between frames. Fingers go through ApplyFinger, which
 * records touches and feeds the first finger back into Apply as the primary pointer.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/input/ScriptedInput.h"

namespace pt {

InputSystem::InputSystem() = default;
InputSystem::~InputSystem() = default;

// Searches from the newest event back. With (0.5, 0) queued, a caller changing only y can build
// (0.5, 1) without losing x.
Vec2 InputSystem::PendingStick() const {
  for (auto it = queue_.rbegin(); it != queue_.rend(); ++it)
    if (it->type == InputEvent::Type::GamepadStick) return it->value;
  return stick_;
}

InputSystem* InputSystem::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<InputSystem>() : nullptr;
}

void InputSystem::OnFrameBegin(Engine&) { BeginFrame(); }

void InputSystem::OnFocus(Engine&, bool focused) {
  // Queued rather than applied, so the cancels survive the clearing at the start of the next
  // frame.
  if (!focused) Push({InputEvent::Type::TouchCancel});
}

void InputSystem::BeginFrame() {
  // Counted before the script is asked, so its first frame is 1.
  ++frame_;
  down_.fill(false);
  up_.fill(false);
  keysDown_.reset();
  keysUp_.reset();
  padDown_.reset();
  touches_.clear();
  if (script_) {
    for (const InputEvent& e : script_->EventsAt(frame_)) Apply(e);
    script_->DropThrough(frame_);  // applied: a long scripted run keeps no history
  }
  // Apply what arrived since the last frame; events pushed while applying wait a frame.
  std::vector<InputEvent> q;
  q.swap(queue_);
  for (const InputEvent& e : q) Apply(e);
}

void InputSystem::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::PointerDown:
      if (!Valid(e.button)) return;
      pointerTouch_ = false;
      pointer_ = e.position;
      // Only a change from released to held sets the edge, so repeated downs do not fire again. A
      // press and release within one frame leave both down and up set, with held false.
      if (!held_[e.button]) down_[e.button] = true;
      held_[e.button] = true;
      break;
    case T::PointerUp:
      if (!Valid(e.button)) return;
      if (e.button == 0) pointerTouch_ = false;
      pointer_ = e.position;
      if (held_[e.button]) up_[e.button] = true;
      held_[e.button] = false;
      break;
    case T::PointerMove:
      pointer_ = e.position;
      pointerTouch_ = false;
      break;
    case T::KeyDown:
      if (!keys_[Index(e.key)]) keysDown_[Index(e.key)] = true;
      keys_[Index(e.key)] = true;
      break;
    case T::KeyUp:
      if (keys_[Index(e.key)]) keysUp_[Index(e.key)] = true;
      keys_[Index(e.key)] = false;
      break;
    // Clamps each axis on its own; MoveAxes limits the length.
    case T::GamepadStick: stick_ = glm::clamp(e.value, Vec2(-1), Vec2(1)); break;
    case T::GamepadButtonDown:
      if (!pad_[static_cast<size_t>(e.pad)]) padDown_[static_cast<size_t>(e.pad)] = true;
      pad_[static_cast<size_t>(e.pad)] = true;
      break;
    case T::GamepadButtonUp: pad_[static_cast<size_t>(e.pad)] = false; break;
    case T::FingerDown:
    case T::FingerMove:
    case T::FingerUp: ApplyFinger(e); break;
    case T::TouchCancel:
      // The event carries no position, so each cancel takes the pointer's last one.
      for (long long f : fingers_) touches_.push_back({TouchEvent::Phase::Cancel, f, pointer_});
      fingers_.clear();
      // The button is released only if a finger was playing it, so a mouse press stays held. held_
      // must be tested before it is cleared.
      if (primaryFinger_ >= 0 && held_[0]) up_[0] = true;
      if (primaryFinger_ >= 0) held_[0] = false;
      primaryFinger_ = -1;
      pointerTouch_ = false;
      break;
  }
}

void InputSystem::ApplyFinger(const InputEvent& e) {
  using T = InputEvent::Type;
  const bool known = std::find(fingers_.begin(), fingers_.end(), e.finger) != fingers_.end();
  if (e.type == T::FingerDown) {
    if (known) return;  // a repeated down: the finger is down already
    fingers_.push_back(e.finger);
    touches_.push_back({TouchEvent::Phase::Down, e.finger, e.position});
    // With A and then B down, lifting A does not promote B; the next new finger becomes primary.
    if (primaryFinger_ < 0) {
      // The first finger down plays the primary pointer until it lifts.
      primaryFinger_ = e.finger;
      pointerTouch_ = true;
      Apply({InputEvent::Type::PointerDown, 0, e.position});
      // Apply treats a pointer event as the mouse and clears the flag, so it is set again.
      pointerTouch_ = true;
    }
    return;
  }
  if (!known) return;  // moves and lifts of a finger never seen down (or cancelled)
  const bool lift = e.type == T::FingerUp;
  touches_.push_back({lift ? TouchEvent::Phase::Up : TouchEvent::Phase::Move, e.finger, e.position});
  if (lift) std::erase(fingers_, e.finger);
  if (e.finger == primaryFinger_) {
    Apply({lift ? InputEvent::Type::PointerUp : InputEvent::Type::PointerMove, 0, e.position});
    // Stays set after the lift, so the pointer's up in this frame still counts as touch.
    pointerTouch_ = true;
    if (lift) primaryFinger_ = -1;
  }
}

Vec2 InputSystem::MoveAxes() const {
  Vec2 keys{0};
  if (KeyHeld(Key::D) || KeyHeld(Key::Right)) keys.x += 1;
  if (KeyHeld(Key::A) || KeyHeld(Key::Left)) keys.x -= 1;
  if (KeyHeld(Key::W) || KeyHeld(Key::Up)) keys.y += 1;
  if (KeyHeld(Key::S) || KeyHeld(Key::Down)) keys.y -= 1;
  Vec2 stick = stick_;
  float len = glm::length(stick);
  if (len < deadZone) {
    stick = Vec2(0);
  } else {
    // Rescale so the stick starts from zero at the edge of the dead zone.
    float k = std::min(1.0f, (len - deadZone) / (1 - deadZone));
    // With a dead zone of 0.15, a length of 0.575 gives k = 0.425 / 0.85 = 0.5. Dividing by len
    // relies on a dead zone above zero.
    stick *= k / len;
  }
  Vec2 a = keys + stick;
  float l = glm::length(a);
  // Two keys give (1, 1), cut to about (0.71, 0.71); shorter vectors keep their length for slow
  // movement.
  return l > 1 ? a / l : a;
}

}  // namespace pt
