/*
 * Computes where UI elements lie by walking up the object tree. Rect() and ParentRect() call each
 * other, one level up per turn, until a Canvas supplies the rectangle or, without one, an empty
 * one stands in. DrawRect() takes that unscaled result and passes both corners through
 * ApplyScales().
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

namespace pt {

RectTransform* RectTransform::ParentRectTransform() const {
  for (GameObject* p = gameObject().Parent(); p; p = p->Parent())
    if (auto* rt = p->GetComponent<RectTransform>()) return rt;
  return nullptr;
}

Canvas* RectTransform::GetCanvas() const { return gameObject().GetComponentInParent<Canvas>(); }

UiRect RectTransform::ParentRect() const {
  if (auto* c = gameObject().GetComponent<Canvas>()) return c->Rect();
  if (auto* p = ParentRectTransform()) return p->Rect();
  if (auto* c = GetCanvas()) return c->Rect();
  return {};
}

UiRect RectTransform::Rect() const {
  if (auto* c = gameObject().GetComponent<Canvas>()) return c->Rect();
  UiRect parent = ParentRect();
  Vec2 ps = parent.Size();
  // A parent spanning x 0 to 1000 with anchors 0 and 1, pivot 0.5 and sizeDelta -40 gives size
  // 960, a pivot at 500 and edges at 20 and 980.
  Vec2 size = (anchorMax - anchorMin) * ps + sizeDelta;
  Vec2 anchorRef = parent.min + ps * (anchorMin + (anchorMax - anchorMin) * pivot);
  Vec2 pivotPos = anchorRef + anchoredPosition;
  UiRect r;
  r.min = pivotPos - size * pivot;
  r.max = r.min + size;
  return r;
}

Vec2 RectTransform::ApplyScales(const Vec2& p) const {
  Vec2 out = p;
  // Goes from the innermost element outwards, so an ancestor's scale also moves what its
  // descendants' scales have already placed. The pivots come from unscaled layout rectangles.
  for (const RectTransform* rt = this; rt; rt = rt->ParentRectTransform()) {
    Vec3 s = rt->gameObject().transform().LocalScale();
    if (s.x == 1 && s.y == 1) continue;
    UiRect r = rt->Rect();
    Vec2 pivotPos = r.min + r.Size() * rt->pivot;
    out = pivotPos + (out - pivotPos) * Vec2(s.x, s.y);
  }
  return out;
}

UiRect RectTransform::DrawRect() const {
  UiRect r = Rect();
  return {ApplyScales(r.min), ApplyScales(r.max)};
}

void RectTransform::Reflect(Fields<RectTransform>& f) {
  f.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace pt
