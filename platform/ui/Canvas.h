#pragma once
// The root of a UI tree. Scales a reference resolution to the screen: the scale factor (screen
// pixels per canvas unit) blends the width and height ratios logarithmically by matchWidthOrHeight
// (0 matches width, 1 height). Drawn in sortOrder, lowest first.
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace pt {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;

  // Screen pixels per canvas unit for the current screen size.
  float ScaleFactor() const;
  // The canvas's size in canvas units (screen size over the scale factor).
  Vec2 Size() const;
  UiRect Rect() const { return {Vec2(0), Size()}; }
  // Screen pixels (origin lower-left) to canvas units and back.
  Vec2 ScreenToCanvas(const Vec2& screen) const { return screen / ScaleFactor(); }
  Vec2 CanvasToScreen(const Vec2& p) const { return p * ScaleFactor(); }

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(Fields<Canvas>& f);
};

// Scale factor for a screen size under the given settings.
float CanvasScaleFactor(const Vec2& screen, const Vec2& reference, float match);

}  // namespace pt
