#pragma once
// A text label with rich-text markup (see RichText.h), alignment, word wrap and optional
// auto-size (the largest size in [minSize, maxSize] at which the text fits its rectangle).
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Widgets.h"

namespace pt {

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 48;  // canvas units, the line height's basis
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool autoSize = false;
  float minSize = 10;
  float maxSize = 72;
  bool bold = true;
  float lineSpacing = 1.0f;
  // An outline drawn under the glyphs (copies offset in eight directions, outlineWidth canvas
  // units away), so a label reads over any background; alpha 0 draws none.
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 4;

  static void Reflect(Fields<Text>& f);
};

}  // namespace pt
