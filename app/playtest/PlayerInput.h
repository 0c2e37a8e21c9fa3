#pragma once
// A player's hands for the scripted and automatic players: a finger on the on-screen joystick
// and taps on buttons, given to the game as pointer events on the coming frames, exactly as a
// touch screen or mouse would.
#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

namespace pt {

class Engine;
class GameObject;
class Joystick;
class ScriptedInput;

class PlayerInput {
 public:
  PlayerInput();
  // Puts the script on the engine's input system (once per frame is fine).
  void Attach(Engine& engine);
  // Holds the stick at (x, y) in [-1, 1]; the first call puts the finger down (and needs one
  // frame before the deflection arrives). False when no joystick is on an active canvas.
  bool Stick(Engine& engine, const Vec2& deflection);
  void Release();
  bool StickHeld() const { return held_; }
  // Taps the centre of a UI element: down on the next frame, up on the one after.
  bool Tap(const GameObject& element);
  void KeyPress(int key);
  // The scene changed: a finger on the old stick is gone.
  void Forget() {
    held_ = false;
    joystick_ = nullptr;
  }

  // A UI element's centre in screen pixels (origin lower-left); false without a canvas.
  static bool ScreenCentre(const GameObject& element, Vec2& out);

 private:
  long long NextFrame() const;
  std::shared_ptr<ScriptedInput> script_;
  bool held_ = false;
  Ref<Joystick> joystick_;  // the scene's, found once
  Vec2 at_{0};
};

}  // namespace pt
