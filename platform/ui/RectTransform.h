#pragma once
// Layout rectangle of a UI element, relative to its parent's rectangle (or, on the canvas object,
// the canvas itself). Canvas units; the origin is the lower-left corner of the canvas, +y up.
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"

namespace pt {

class Canvas;

struct UiRect {
  Vec2 min{0};
  Vec2 max{0};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(const Vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0};  // pivot offset from the anchor reference point
  Vec2 sizeDelta{100, 100};  // size beyond the anchors' span

  // The parent's layout rectangle: the parent element's, or the canvas's for a canvas root.
  UiRect ParentRect() const;
  // This element's layout rectangle in canvas units (object scale not applied).
  UiRect Rect() const;
  // The rectangle as drawn: the scales of this object and its UI ancestors applied about their pivots.
  UiRect DrawRect() const;
  Vec2 Size() const { return Rect().Size(); }
  // The canvas this element belongs to (nearest ancestor with a Canvas), or nullptr.
  Canvas* GetCanvas() const;
  // The nearest UI ancestor's RectTransform, or nullptr.
  RectTransform* ParentRectTransform() const;
  // Maps a point through the drawing scales of this element and its ancestors.
  Vec2 ApplyScales(const Vec2& p) const;

  static void Reflect(Fields<RectTransform>& f);
};

}  // namespace pt
