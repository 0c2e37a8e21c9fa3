#pragma once
// The on-screen virtual joystick. Floating: its base appears where the pointer goes down inside
// the joystick's rectangle, and the handle follows the drag up to `radius` canvas units away.
// Horizontal() and Vertical() are in [-1, 1] with the vector's length at most 1. Keyboard and
// gamepad axes feed the same values and events while no pointer holds it.
#include "platform/core/Event.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"

namespace pt {

class Joystick : public Component {
 public:
  float radius = 140;    // canvas units from the base centre to full deflection
  float deadZone = 0;    // deflections shorter than this read as 0
  bool floating = true;  // base jumps to the press point; otherwise stays put
  bool hideWhenIdle = true;
  Ref<RectTransform> background;
  Ref<RectTransform> handle;

  Event OnPointerDown;
  Event OnPointerUp;

  float Horizontal() const { return axes_.x; }
  float Vertical() const { return axes_.y; }
  Vec2 Direction() const { return axes_; }
  bool Held() const { return pointerHeld_ || keysHeld_; }
  bool PointerHeld() const { return pointerHeld_; }

  // Pointer input in canvas units.
  void PointerDown(const Vec2& canvasPos);
  void Drag(const Vec2& canvasPos);
  void PointerUp();
  // Axes from keys or a stick (clamped to length 1); a non-zero vector counts as held.
  void SetKeyAxes(const Vec2& axes);

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(Fields<Joystick>& f);

 private:
  void Apply(const Vec2& raw);
  void PlaceVisuals();
  Vec2 base_{0};  // canvas position of the base centre
  Vec2 axes_{0};
  bool pointerHeld_ = false;
  bool keysHeld_ = false;
};

}  // namespace pt
