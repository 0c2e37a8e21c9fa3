/*
 * Checks what LevelProgressUI shows for a saved level: the area title, the circle colours and the
 * slider position. Build writes the level into the shared SaveManager::data, wires up a panel and
 * runs one frame, after which the test reads the widgets back. A log sink gathers warnings
 * meanwhile, so a rejected level can be told from one that is merely unnamed. Each case destroys
 * its panel before the next one is built.
 */
#include <memory>
#include <string>
#include <vector>

#include "game/flow/SaveManager.h"
#include "game/ui/LevelProgressUI.h"
#include "platform/core/Log.h"
#include "support/EngineFixture.h"

namespace pt::test {
namespace {

// The panel on a small canvas: title "-", slider at half and four grey circles.
class LevelProgressTest : public EngineTest {
 protected:
  LevelProgressTest() {
    SaveManager::data = std::make_shared<SaveGameData>();
    sink = log::AddSink([this](LogLevel level, std::string_view m) {
      if (level == LogLevel::Warning) warnings.emplace_back(m);
    });
  }
  // The sink's lambda holds this and writes to warnings, so it is removed here, while that vector
  // still exists.
  ~LevelProgressTest() override { log::RemoveSink(sink); }

  LevelProgressUI& Build(int32_t level) {
    SaveManager::data->currentLevel = level;
    auto& panel = scene().CreateObject("Progress");
    auto& p = panel.AddComponent<LevelProgressUI>();
    p.levelTitle = &scene().CreateObject("Title", &panel).AddComponent<Text>();
    p.levelTitle->text = "-";
    p.levelSlider = &scene().CreateObject("Slider", &panel).AddComponent<Slider>();
    // Half is none of the steps 0, 0.333, 0.666 and 0.999, so a slider that was not written shows
    // up.
    p.levelSlider->Value(0.5f);
    for (int i = 0; i < 4; ++i) {
      auto& img = scene().CreateObject("Circle" + std::to_string(i), &panel).AddComponent<Image>();
      img.color = kGrey;
      p.levelCircles.push_back(&img);
    }
    // The widgets must be assigned before this frame, the first in which the component can fill
    // them.
    Frames(1);
    return p;
  }
  // 'c' finished, 'r' current, '.' untouched, one letter per circle.
  static std::string Circles(const LevelProgressUI& p) {
    std::string s;
    for (auto& c : p.levelCircles)
      s += c->color == p.completedColor ? 'c' : c->color == p.currentColor ? 'r' : c->color == kGrey ? '.' : '?';
    return s;
  }
  inline static const Color kGrey{0.5f, 0.5f, 0.5f, 1};
  std::vector<std::string> warnings;
  int sink = 0;
};

TEST_F(LevelProgressTest, EachLevelShowsItsAreaItsPlaceAndTheSliderStep) {
  struct Case {
    int32_t level;
    const char* title;
    const char* circles;
    float slider;
  };
  // Four levels make an area: level 6 is second in its area, (6 - 1) % 4 = 1, so one circle is
  // finished, the next is current and the slider is at 0.333.
  const Case cases[] = {
      {1, "Town", "r...", 0},         {2, "Town", "cr..", 0.333f},    {3, "Town", "ccr.", 0.666f},
      {4, "Town", "cccr", 0.999f},    {5, "Airport", "r...", 0},      {6, "Airport", "cr..", 0.333f},
      {7, "Airport", "ccr.", 0.666f}, {8, "Airport", "cccr", 0.999f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    LevelProgressUI& p = Build(c.level);
    EXPECT_EQ(p.levelTitle->text, c.title);
    EXPECT_EQ(Circles(p), c.circles);
    EXPECT_FLOAT_EQ(p.levelSlider->Value(), c.slider);
    scenes().DestroyImmediate(p.gameObject());
  }
}

TEST_F(LevelProgressTest, ALevelOutsideTheNamedAreasKeepsTheSceneTitleInsteadOfReadingPastTheList) {
  struct Case {
    int32_t level;
    const char* circles;  // past the areas the place in the area is still shown
    float slider;
    size_t warnings;
  };
  const Case cases[] = {{9, "r...", 0, 0}, {13, "r...", 0, 0}, {0, "....", 0.5f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    warnings.clear();
    LevelProgressUI& p = Build(c.level);
    EXPECT_EQ(p.levelTitle->text, "-");
    EXPECT_EQ(Circles(p), c.circles);
    EXPECT_FLOAT_EQ(p.levelSlider->Value(), c.slider);
    ASSERT_EQ(warnings.size(), c.warnings);
    if (c.warnings) {
      EXPECT_NE(warnings[0].find("saved level 0"), std::string::npos) << warnings[0];
    }
    scenes().DestroyImmediate(p.gameObject());
  }
}

}  // namespace
}  // namespace pt::test
