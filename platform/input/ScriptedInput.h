#pragma once
// Input events by frame number, for tests and the autoplay driver:
//   auto s = std::make_shared<ScriptedInput>();
//   s->Tap(10, {360, 640});            // down on frame 10, up on frame 11
//   s->Hold(20, 80, {360, 300});       // held from frame 20, released on frame 80
//   s->Key(5, Key::I);                 // key down on frame 5, up on frame 6
//   s->Stick(30, {0, 1});              // left stick pushed forward from frame 30
//   input.SetScript(s);
// Frame numbers count the frames the InputSystem has begun, from 1. The input system drops each
// frame's events once it has applied them, so a script fed for hours holds only what is ahead.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/input/InputEvent.h"

namespace pt {

class ScriptedInput {
 public:
  void At(long long frame, const InputEvent& e) {
    events_[frame].push_back(e);
    lastFrame_ = std::max(lastFrame_, frame);
  }
  void Tap(long long frame, const Vec2& pos, int button = 0);
  void Hold(long long from, long long until, const Vec2& pos, int button = 0);
  // A held drag from a to b, moving evenly over the frames in between.
  void Drag(long long from, long long until, const Vec2& a, const Vec2& b, int button = 0);
  void Key(long long frame, pt::Key key);
  void Stick(long long frame, const Vec2& value);

  // The events of one frame (empty if none).
  const std::vector<InputEvent>& EventsAt(long long frame) const;
  // The last frame any event was queued for (dropped frames included).
  long long LastFrame() const { return lastFrame_; }
  // Forgets the events of every frame up to and including `frame`.
  void DropThrough(long long frame) { events_.erase(events_.begin(), events_.upper_bound(frame)); }
  // Frames still holding events.
  size_t PendingFrames() const { return events_.size(); }

 private:
  std::map<long long, std::vector<InputEvent>> events_;
  long long lastFrame_ = 0;
};

}  // namespace pt
