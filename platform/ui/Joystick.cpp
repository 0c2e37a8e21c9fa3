/*
 * Merges two input sources, a pointer and key axes, into one deflection vector and one pair of
 * events. The pointer has priority: while it is down, key input is ignored. A press fixes the base
 * position, drags are measured from it, and release returns the vector to zero. State is updated
 * before an event is raised, so listeners read the new values.
 */
#include "platform/ui/Joystick.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace pt {

namespace {
UiSystem* Ui() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<UiSystem>() : nullptr;
}
}  // namespace

void Joystick::OnStart() { PlaceVisuals(); }

void Joystick::OnEnable() {
  // Without a current engine or UI system, registration is skipped and the joystick can still be
  // driven by direct calls.
  if (auto* ui = Ui()) ui->AddJoystick(*this);
}

void Joystick::OnDisable() {
  if (auto* ui = Ui()) ui->RemoveJoystick(*this);
  // A joystick that goes away mid-drag lets go, so listeners never see a stuck finger.
  if (pointerHeld_ || keysHeld_) {
    pointerHeld_ = keysHeld_ = false;
    axes_ = Vec2(0);
    OnPointerUp.Invoke();
  }
}

void Joystick::PointerDown(const Vec2& canvasPos) {
  // A second press during a drag is ignored, so the base stays where the first one put it.
  if (pointerHeld_) return;
  if (floating) {
    base_ = canvasPos;
  } else if (auto* bg = background.Get()) {
    base_ = bg->Rect().Center();
  } else if (auto* rt = gameObject().GetComponent<RectTransform>()) {
    base_ = rt->Rect().Center();
  }
  // Must be read before the flags change. If keys already held the joystick, the pointer takes
  // over without a second OnPointerDown.
  bool wasHeld = Held();
  pointerHeld_ = true;
  keysHeld_ = false;
  Apply(canvasPos - base_);
  if (!wasHeld) OnPointerDown.Invoke();
}

void Joystick::Drag(const Vec2& canvasPos) {
  if (pointerHeld_) Apply(canvasPos - base_);
}

void Joystick::PointerUp() {
  if (!pointerHeld_) return;
  pointerHeld_ = false;
  axes_ = Vec2(0);
  PlaceVisuals();
  OnPointerUp.Invoke();
}

void Joystick::SetKeyAxes(const Vec2& axes) {
  if (pointerHeld_) return;
  float len = glm::length(axes);
  // Only vectors longer than 1 are shortened: (1, 1) becomes about (0.71, 0.71), while (0.5, 0)
  // keeps its partial deflection.
  Vec2 a = len > 1 ? axes / len : axes;
  bool held = len > 1e-3f;
  // Being held does not depend on the dead zone: with deadZone 0.2, axes of (0.1, 0) count as held
  // but read as zero.
  axes_ = held && len >= deadZone ? a : Vec2(0);
  if (held != keysHeld_) {
    keysHeld_ = held;
    if (held)
      OnPointerDown.Invoke();
    else
      OnPointerUp.Invoke();
  }
}

void Joystick::Apply(const Vec2& raw) {
  // With radius 140, a drag of (70, 0) gives (0.5, 0), and (0, 280) gives (0, 2), which is cut to
  // (0, 1). The dead zone is compared after this scaling, so it is a fraction of the radius.
  Vec2 v = radius > 0 ? raw / radius : Vec2(0);
  float len = glm::length(v);
  if (len > 1) v /= len, len = 1;
  axes_ = len < deadZone ? Vec2(0) : v;
  PlaceVisuals();
}

void Joystick::PlaceVisuals() {
  // Background and handle are positioned in the canvas through their parent rectangles: they are
  // expected to sit directly under the joystick's own rectangle, anchored at its lower-left corner.
  auto* own = gameObject().GetComponent<RectTransform>();
  bool show = !hideWhenIdle || pointerHeld_;
  Vec2 origin = own ? own->Rect().min : Vec2(0);
  if (auto* bg = background.Get()) {
    bg->gameObject().SetActive(show);
    if (pointerHeld_ && floating) {
      bg->anchorMin = bg->anchorMax = Vec2(0);
      bg->anchoredPosition = base_ - origin;
    }
  }
  if (auto* h = handle.Get()) {
    h->gameObject().SetActive(show);
    Vec2 basePos = base_;
    // When idle, base_ may still hold an earlier press point, so the handle rests on the
    // background's centre instead.
    if (!pointerHeld_) {
      if (auto* bg = background.Get()) basePos = bg->Rect().Center();
    }
    h->anchorMin = h->anchorMax = Vec2(0);
    // Subtracting the origin turns a canvas position into an offset from the lower-left anchor.
    // Base (300, 400), axes (0.5, 0), radius 140 and origin (100, 100) give (270, 300).
    h->anchoredPosition = basePos + axes_ * radius - origin;
  }
}

void Joystick::Reflect(Fields<Joystick>& f) {
  f.Field("radius", &Joystick::radius)
      .Field("deadZone", &Joystick::deadZone)
      .Field("floating", &Joystick::floating)
      .Field("hideWhenIdle", &Joystick::hideWhenIdle)
      .Field("background", &Joystick::background)
      .Field("handle", &Joystick::handle);
}

}  // namespace pt
