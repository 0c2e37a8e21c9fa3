/*
 * Exposes the image's data, passing the fill amount through accessors whose setter clamps it.
 */
#include "platform/ui/Image.h"

namespace pt {

void Image::Reflect(Fields<Image>& f) {
  f.Base<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("fillMethod", &Image::fillMethod)
      .Property("fillAmount", &Image::FillAmount, &Image::FillAmount);
}

}  // namespace pt
