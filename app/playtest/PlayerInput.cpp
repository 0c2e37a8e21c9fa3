/*
 * Turns stick positions, taps and keys into events scheduled on a shared script, which Attach
 * hands to the input system. Events are placed from the next frame on, and held_ with at_
 * remembers the finger between calls so that Release can lift it where it last was.
 */
#include "app/playtest/PlayerInput.h"

#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace pt {

PlayerInput::PlayerInput() : script_(std::make_shared<ScriptedInput>()) {}

void PlayerInput::Attach(Engine&) {
  if (InputSystem* in = InputSystem::Find()) in->SetScript(script_);
}

long long PlayerInput::NextFrame() const {
  InputSystem* in = InputSystem::Find();
  return in ? in->Frame() + 1 : 1;
}

// Leaves out unchanged when it returns false, as it does for an inactive element.
bool PlayerInput::ScreenCentre(const GameObject& element, Vec2& out) {
  auto* rt = element.GetComponent<RectTransform>();
  Canvas* c = rt ? rt->GetCanvas() : nullptr;
  if (!rt || !c || !element.ActiveInHierarchy()) return false;
  out = c->CanvasToScreen(rt->DrawRect().Center());
  return true;
}

bool PlayerInput::Stick(Engine& engine, const Vec2& deflection) {
  if (!joystick_) joystick_ = engine.scenes().FindObjectOfType<Joystick>();
  Joystick* js = joystick_.Get();
  Vec2 centre;
  if (!js || !ScreenCentre(js->gameObject(), centre)) return false;
  Canvas* canvas = js->gameObject().GetComponentInParent<Canvas>();
  // The radius is in canvas units, so it is scaled to pixels: deflection 0.5, radius 100 and scale
  // 2 move the finger 100 pixels.
  const Vec2 to = centre + deflection * js->radius * canvas->ScaleFactor();
  const long long f = NextFrame();
  // The press must land on the stick's centre a frame before the move. Later calls only move the
  // finger.
  if (!held_) {
    script_->At(f, InputEvent{InputEvent::Type::PointerDown, 0, centre});
    script_->At(f + 1, InputEvent{InputEvent::Type::PointerMove, 0, to});
    held_ = true;
  } else {
    script_->At(f, InputEvent{InputEvent::Type::PointerMove, 0, to});
  }
  at_ = to;
  return true;
}

void PlayerInput::Release() {
  // Without a held finger no event is sent, so repeated calls do no harm.
  if (held_) script_->At(NextFrame(), InputEvent{InputEvent::Type::PointerUp, 0, at_});
  held_ = false;
}

bool PlayerInput::Tap(const GameObject& element) {
  Vec2 at;
  if (!ScreenCentre(element, at)) return false;
  const long long f = NextFrame();
  script_->At(f, InputEvent{InputEvent::Type::PointerDown, 0, at});
  script_->At(f + 1, InputEvent{InputEvent::Type::PointerUp, 0, at});
  return true;
}

void PlayerInput::KeyPress(int key) { script_->Key(NextFrame(), static_cast<Key>(key)); }

}  // namespace pt
