#include "game/ui/HudLayout.h"

#include <algorithm>
#include <limits>

#include "platform/scene/GameObject.h"

namespace pt {

bool Overlaps(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool Inside(const UiRect& inner, const UiRect& outer) {
  constexpr float e = 0.01f;
  return inner.min.x >= outer.min.x - e && inner.min.y >= outer.min.y - e && inner.max.x <= outer.max.x + e &&
         inner.max.y <= outer.max.y + e;
}

UiRect RectAround(Vec2 centre, Vec2 half) { return {centre - half, centre + half}; }

void AddShownRects(const std::vector<Ref<RectTransform>>& widgets, std::vector<UiRect>& out) {
  for (const Ref<RectTransform>& ref : widgets)
    if (const RectTransform* w = ref.Get(); w && w->gameObject().ActiveInHierarchy()) out.push_back(w->DrawRect());
}

Vec2 PlaceClear(Vec2 want, Vec2 half, const UiRect& canvas, const std::vector<UiRect>& taken) {
  // The upper bounds win over the lower ones for an element wider than the canvas.
  const Vec2 lo = canvas.min + half, hi = canvas.max - half;
  auto clampX = [&](float x) { return std::min(std::max(x, lo.x), hi.x); };
  auto clampY = [&](float y) { return std::min(std::max(y, lo.y), hi.y); };
  want = {clampX(want.x), clampY(want.y)};
  // A little slack, so an element set against a widget's edge does not count as meeting it.
  constexpr float e = 0.01f;
  auto free = [&](Vec2 c) {
    const UiRect r{c - half + e, c + half - e};
    return std::none_of(taken.begin(), taken.end(), [&](const UiRect& t) { return Overlaps(r, t); });
  };
  if (free(want)) return want;
  // The nearest free spot lies on the wanted line or column or against the sides of the taken
  // rectangles: try every combination of those coordinates.
  std::vector<float> xs{want.x, lo.x, hi.x}, ys{want.y, lo.y, hi.y};
  for (const UiRect& t : taken) {
    xs.push_back(t.min.x - half.x);
    xs.push_back(t.max.x + half.x);
    ys.push_back(t.min.y - half.y);
    ys.push_back(t.max.y + half.y);
  }
  Vec2 best = want;
  float bestCost = std::numeric_limits<float>::max();
  for (float x : xs) {
    if (x < lo.x - e || x > hi.x + e) continue;
    for (float y : ys) {
      if (y < lo.y - e || y > hi.y + e) continue;
      const Vec2 c{x, y};
      const float cost = glm::dot(c - want, c - want);
      if (cost < bestCost && free(c)) {
        best = c;
        bestCost = cost;
      }
    }
  }
  return best;
}

}  // namespace pt
