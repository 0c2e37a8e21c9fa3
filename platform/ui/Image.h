#pragma once
// A filled UI rectangle showing a procedural sprite, tinted by its colour and cut by its fill
// amount (see FillMethod).
#include "platform/ui/Graphic.h"
#include "platform/ui/Widgets.h"

namespace pt {

class Image : public Graphic {
 public:
  SpriteShape sprite = SpriteShape::Rect;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;  // [0, 1]; ignored with FillMethod::None

  float FillAmount() const { return fillAmount; }
  void FillAmount(float f) { fillAmount = Clamp01(f); }
  static void Reflect(Fields<Image>& f);
};

}  // namespace pt
