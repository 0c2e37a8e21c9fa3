/*
 * Turns the saved level number into an area and a position within it, and writes both into the
 * title, the circles and the slider in a single pass when the component starts.
 */
#include "game/ui/LevelProgressUI.h"

#include "game/flow/SaveManager.h"
#include "platform/core/Log.h"

namespace pt {

LevelProgressUI::LevelProgressUI() : levelNames{"Town", "Airport"} {}

void LevelProgressUI::OnStart() {
  const int32_t level = SaveManager::data->currentLevel;
  // Level 0 would give position -1 and a slider value of -0.333, so nothing is written at all.
  if (level < 1) {
    log::Warning("LevelProgressUI: saved level " + std::to_string(level) +
                 " is below 1; the panel keeps its scene state");
    return;
  }
  // Levels count from 1, hence the subtraction: level 6 gives area 5 / 4 = 1 and position 5 % 4 =
  // 1, so circle 0 is completed, circle 1 is current and the slider reads 0.333.
  const size_t area = static_cast<size_t>((level - 1) / kLevelsPerArea);
  const int position = (level - 1) % kLevelsPerArea;

  // A level past the named areas keeps the scene's title rather than reading past the list.
  if (Text* title = levelTitle.Get(); title && area < levelNames.size()) title->text = levelNames[area];
  // Circles after the current one are not touched and keep their scene colour.
  for (int i = 0; i <= position && i < static_cast<int>(levelCircles.size()); ++i)
    if (Image* circle = levelCircles[static_cast<size_t>(i)].Get())
      circle->color = i < position ? completedColor : currentColor;
  if (Slider* slider = levelSlider.Get()) slider->Value(static_cast<float>(position) * kSliderStep);
}

void LevelProgressUI::Reflect(Fields<LevelProgressUI>& f) {
  f.Field("levelNames", &LevelProgressUI::levelNames)
      .Field("levelCircles", &LevelProgressUI::levelCircles)
      .Field("levelTitle", &LevelProgressUI::levelTitle)
      .Field("levelSlider", &LevelProgressUI::levelSlider)
      .Field("completedColor", &LevelProgressUI::completedColor)
      .Field("currentColor", &LevelProgressUI::currentColor);
}

}  // namespace pt
