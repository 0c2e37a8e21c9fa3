#pragma once
// The one placement rule of the HUD's floating elements (edge markers, world labels, the offer
// button, the driving hint): an element of a given half size goes to the spot nearest to where
// it wants to stand at which its rectangle stays inside the canvas and meets none of the
// rectangles already taken (the fixed widgets that show, and the floating elements placed
// before it). Rectangles that merely touch do not overlap.
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"

namespace pt {

bool Overlaps(const UiRect& a, const UiRect& b);
bool Inside(const UiRect& inner, const UiRect& outer);
// The rectangle of half size `half` centred on `centre`.
UiRect RectAround(Vec2 centre, Vec2 half);
// The drawn rectangles of the widgets among `widgets` that show now.
void AddShownRects(const std::vector<Ref<RectTransform>>& widgets, std::vector<UiRect>& out);

// The centre nearest to `want` for an element of half size `half`, inside `canvas` and clear of
// every rectangle in `taken`. Without any free spot the element stays clamped into the canvas.
Vec2 PlaceClear(Vec2 want, Vec2 half, const UiRect& canvas, const std::vector<UiRect>& taken);

}  // namespace pt
