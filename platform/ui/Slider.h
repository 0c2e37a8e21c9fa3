#pragma once
// A value in [minValue, maxValue] shown by a fill element whose right anchor follows the value.
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"

namespace pt {

class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  Ref<RectTransform> fillRect;  // optional; its anchorMax.x tracks the normalised value

  float Value() const { return value_; }
  // Clamps to [minValue, maxValue] and moves the fill.
  void Value(float v);
  float NormalizedValue() const;

  void OnStart() override { Value(value_); }
  static void Reflect(Fields<Slider>& f);

 private:
  float value_ = 0;
};

}  // namespace pt
