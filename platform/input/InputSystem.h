#pragma once
// The per-engine input state. Events queued between frames (from the platform backend or a script) are
// applied at the start of the next frame, so a press is "down" for exactly one frame, "held"
// while it lasts and "up" for the frame after its release.
#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/scene/Engine.h"

namespace pt {

class ScriptedInput;

class InputSystem final : public System {
 public:
  InputSystem();
  ~InputSystem() override;

  // The running engine's input system, or null.
  static InputSystem* Find();

  // Queues an event for the next frame.
  void Push(const InputEvent& e) { queue_.push_back(e); }
  // A script that feeds events by frame number (tests, autoplay); replaces any previous one.
  void SetScript(std::shared_ptr<ScriptedInput> script) { script_ = std::move(script); }
  // Frames begun so far (a script's frame numbers count these, from 1).
  long long Frame() const { return frame_; }

  bool PointerDown(int button = 0) const { return Valid(button) && down_[button]; }
  bool PointerHeld(int button = 0) const { return Valid(button) && held_[button]; }
  bool PointerUp(int button = 0) const { return Valid(button) && up_[button]; }
  Vec2 PointerPosition() const { return pointer_; }
  // True while the primary pointer is played by a finger (the first finger down, until it
  // lifts), so a consumer of TouchEvents can skip the pointer.
  bool PointerFromTouch() const { return pointerTouch_; }
  // Every finger's downs, moves, lifts and cancels of this frame, in order. The first finger
  // down also plays the primary pointer.
  const std::vector<TouchEvent>& TouchEvents() const { return touches_; }
  // Fingers down now.
  size_t FingersDown() const { return fingers_.size(); }
  bool KeyDown(Key k) const { return keysDown_[Index(k)]; }
  bool KeyHeld(Key k) const { return keys_[Index(k)]; }
  bool KeyUp(Key k) const { return keysUp_[Index(k)]; }
  bool ButtonDown(GamepadButton b) const { return padDown_[static_cast<size_t>(b)]; }
  bool ButtonHeld(GamepadButton b) const { return pad_[static_cast<size_t>(b)]; }
  Vec2 GamepadStick() const { return stick_; }
  // The stick as the events queued so far leave it (an axis event moves one axis of it).
  Vec2 PendingStick() const;
  // Joystick-style axes from WASD / arrow keys and the gamepad's left stick: x right, y up
  // (world z forward), length at most 1. A stick inside the dead zone counts as centred.
  Vec2 MoveAxes() const;
  float deadZone = 0.15f;

  void OnFrameBegin(Engine& engine) override;
  // Losing focus cancels every finger down: the next frame hands out their cancels.
  void OnFocus(Engine& engine, bool focused) override;
  // Applies queued events now (OnFrameBegin does this); for tools that step input alone.
  void BeginFrame();

 private:
  static bool Valid(int b) { return b >= 0 && b < 3; }
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  void Apply(const InputEvent& e);
  void ApplyFinger(const InputEvent& e);

  std::vector<InputEvent> queue_;
  std::shared_ptr<ScriptedInput> script_;
  long long frame_ = 0;
  std::array<bool, 3> down_{}, held_{}, up_{};
  Vec2 pointer_{0};
  std::bitset<static_cast<size_t>(Key::Count)> keys_, keysDown_, keysUp_;
  std::bitset<static_cast<size_t>(GamepadButton::Count)> pad_, padDown_;
  Vec2 stick_{0};
  std::vector<TouchEvent> touches_;
  std::vector<long long> fingers_;  // down now
  long long primaryFinger_ = -1;    // the finger playing the primary pointer
  bool pointerTouch_ = false;
};

}  // namespace pt
