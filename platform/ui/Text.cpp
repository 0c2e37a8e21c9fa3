/*
 * Registers the label's fields by name, along with those of its Graphic base, so reflection
 * reaches both; a new field needs its own entry here to be included.
 */
#include "platform/ui/Text.h"

namespace pt {

void Text::Reflect(Fields<Text>& f) {
  f.Base<Graphic>()
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("autoSize", &Text::autoSize)
      .Field("minSize", &Text::minSize)
      .Field("maxSize", &Text::maxSize)
      .Field("bold", &Text::bold)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("outlineColor", &Text::outlineColor)
      .Field("outlineWidth", &Text::outlineWidth);
}

}  // namespace pt
