/*
 * Expands taps, drags, key presses and stick moves into single events filed under their frame
 * number. Every helper queues through At, so events sharing a frame keep their queuing order and
 * LastFrame also covers the releases. EventsAt reads one frame back without changing the script.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>

namespace pt {

void ScriptedInput::Tap(long long frame, const Vec2& pos, int button) {
  InputEvent d{InputEvent::Type::PointerDown, button, pos};
  InputEvent u{InputEvent::Type::PointerUp, button, pos};
  At(frame, d);
  At(frame + 1, u);
}

void ScriptedInput::Hold(long long from, long long until, const Vec2& pos, int button) {
  Drag(from, until, pos, pos, button);
}

void ScriptedInput::Drag(long long from, long long until, const Vec2& a, const Vec2& b, int button) {
  At(from, InputEvent{InputEvent::Type::PointerDown, button, a});
  // The moves fill only the frames strictly between the ends: from 10 to 14 they fall on 11, 12
  // and 13 at t 0.25, 0.5 and 0.75, and the release at 14 lands on b.
  for (long long f = from + 1; f < until; ++f) {
    float t = static_cast<float>(f - from) / static_cast<float>(std::max(1LL, until - from));
    At(f, InputEvent{InputEvent::Type::PointerMove, button, a + (b - a) * t});
  }
  At(until, InputEvent{InputEvent::Type::PointerUp, button, b});
}

void ScriptedInput::Key(long long frame, pt::Key key) {
  InputEvent d;
  d.type = InputEvent::Type::KeyDown;
  d.key = key;
  At(frame, d);
  InputEvent u = d;
  u.type = InputEvent::Type::KeyUp;
  At(frame + 1, u);
}

void ScriptedInput::Stick(long long frame, const Vec2& value) {
  InputEvent e;
  e.type = InputEvent::Type::GamepadStick;
  e.value = value;
  At(frame, e);
}

const std::vector<InputEvent>& ScriptedInput::EventsAt(long long frame) const {
  // A shared empty list lets a frame without events return a reference that stays valid, and find
  // adds no entry that PendingFrames would count.
  static const std::vector<InputEvent> none;
  auto it = events_.find(frame);
  return it == events_.end() ? none : it->second;
}

}  // namespace pt
