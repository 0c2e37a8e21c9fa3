#pragma once
// The HUD's level progress panel, filled once when a level starts: the name of the current area
// (four levels each), the area's circles with the finished levels in one colour and the current
// level in another, and a slider showing how far into the area the player is (k x 0.333 for
// the k-th level of the area, so the last one reads 0.999).
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace pt {

class LevelProgressUI : public Component {
 public:
  LevelProgressUI();

  std::vector<std::string> levelNames;   // entry i names levels 4i+1 to 4i+4
  std::vector<Ref<Image>> levelCircles;  // one per level of an area
  Ref<Text> levelTitle;
  Ref<Slider> levelSlider;
  Color completedColor{0, 1, 0, 1};
  Color currentColor{1, 0, 0, 1};

  static constexpr int kLevelsPerArea = 4;
  static constexpr float kSliderStep = 0.333f;

  static void Reflect(Fields<LevelProgressUI>& f);
  void OnStart() override;
};

}  // namespace pt
