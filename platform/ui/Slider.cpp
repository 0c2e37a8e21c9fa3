/*
 * Keeps a slider's value within its bounds and stretches the optional fill element from the left
 * edge to match.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

namespace pt {

void Slider::Value(float v) {
  // std::clamp needs ordered bounds, yet minValue may exceed maxValue: with 10 and 0, value 2.5
  // normalises to -7.5 / -10 = 0.75.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value_ = std::clamp(v, lo, hi);
  if (RectTransform* fill = fillRect.Get()) {
    fill->anchorMin.x = 0;
    fill->anchorMax.x = NormalizedValue();
  }
}

float Slider::NormalizedValue() const {
  float span = maxValue - minValue;
  return span == 0 ? 0.0f : Clamp01((value_ - minValue) / span);
}

void Slider::Reflect(Fields<Slider>& f) {
  f.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("fillRect", &Slider::fillRect)
      .Property("value", &Slider::Value, &Slider::Value);
}

}  // namespace pt
