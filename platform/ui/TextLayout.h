#pragma once
// Places a label's glyphs inside its rectangle: runs from the rich-text markup, line breaks,
// word wrap, alignment, auto-size and strike-through bars. Canvas units, +y up.
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAtlas.h"

namespace pt {

struct PlacedGlyph {
  Vec2 min, max;  // quad corners
  Vec2 uv0, uv1;  // uv0 at the top-left
  Color color;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  std::vector<PlacedGlyph> strikes;  // bars through struck-through stretches (uv0 = uv1 = white)
  std::vector<std::string> lines;    // the plain text of each line
  float fontSize = 0;                // the size used (after auto-size)
  Vec2 extent{0};                    // widest line and total height
  bool fits = true;                  // the text fits the rectangle at that size
};

TextLayoutResult LayoutText(const Text& label, const UiRect& rect, const UiAtlas& atlas);

}  // namespace pt
