// The HUD of every shipped level, in a 720 x 1280 and a 1280 x 720 window: the objectives panel
// holds its lines (none met and all met, with the widest counts) without spilling and without
// reaching another widget, and the off-screen markers, wherever their targets lie around the
// screen, never cover the top bar's widgets.
#include "game/ui/UIController.h"
#include "levels/LevelSceneFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLayout.h"

namespace pt::test {
namespace {

struct Window {
  const char* name;
  Vec2 pixels;
};
const Window kWindows[] = {{"Portrait", {720, 1280}}, {"Landscape", {1280, 720}}};

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
std::string Str(const UiRect& r) {
  return "[" + std::to_string(r.min.x) + "," + std::to_string(r.min.y) + " .. " + std::to_string(r.max.x) + "," +
         std::to_string(r.max.y) + "]";
}

class HudLayout : public LevelSceneTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  void Start() {
    const auto [level, window] = GetParam();
    engine->GetSystem<UiSystem>()->ScreenSize(kWindows[window].pixels);
    auto& r = Record();
    r.sellUnlocked = r.shopUnlocked = r.toll_1_Unlocked = r.toll_2_Unlocked = r.toll_3_Unlocked = true;
    r.allTollsUnlocked = true;
    StartLevel(level);
  }
  RectTransform& Rt(const std::string& name) { return *Obj(name).GetComponent<RectTransform>(); }
  UiRect CanvasRect() {
    Vec2 size = Obj("HUD").GetComponent<Canvas>()->Size();
    return {{0, 0}, size};
  }
};

// Every objective unmet with the widest count it can show, then every objective met.
TEST_P(HudLayout, ObjectivesPanelHoldsEveryLine) {
  Start();
  auto& om = *ObjectivesManager::instance.Get();
  Text& text = *om.objectivesText.Get();
  const UiRect canvas = CanvasRect();
  for (bool met : {false, true}) {
    SCOPED_TRACE(met ? "all met" : "none met");
    std::string lines = "OBJECTIVES";
    for (Objective o : om.objectives) {
      o.completed = met;
      lines += "\n" + om.Line(o, met ? o.requiredAmount : std::max(0, o.requiredAmount - 1));
    }
    text.text = lines;
    om.FitPanel();
    Steps(1);
    const UiRect panel = Rt("ObjectivesPanel").Rect();
    const UiRect textRect = text.gameObject().GetComponent<RectTransform>()->Rect();
    TextLayoutResult lay = LayoutText(text, textRect, engine->GetSystem<UiSystem>()->Atlas());
    EXPECT_TRUE(lay.fits) << "text needs " << lay.extent.y << " in " << textRect.Size().y;
    EXPECT_GE(textRect.min.y, panel.min.y);
    EXPECT_LE(textRect.max.y, panel.max.y);
    if (GameObject& bar = Obj("LevelClearSlider"); bar.ActiveSelf()) {
      const UiRect b = bar.GetComponent<RectTransform>()->Rect();
      EXPECT_LE(b.max.y, textRect.max.y - lay.extent.y) << "the clearing bar lies under a line";
      EXPECT_GE(b.min.y, panel.min.y);
    }
    EXPECT_GE(panel.min.x, canvas.min.x);
    EXPECT_GE(panel.min.y, canvas.min.y);
    EXPECT_LE(panel.max.x, canvas.max.x);
    EXPECT_LE(panel.max.y, canvas.max.y);
    for (const char* other : {"VibrationToggle", "LevelProgress", "Coins", "LoadGauge", "BoostCountDown", "JoystickArea"})
      EXPECT_FALSE(Overlap(panel, Rt(other).Rect())) << "panel " << Str(panel) << " meets " << other << " "
                                                      << Str(Rt(other).Rect());
  }
}

// Targets all around the screen edge (and behind the camera): the markers' rectangles never
// meet a widget the HUD keeps clear, and stay inside the canvas.
TEST_P(HudLayout, EdgeMarkersKeepOffTheTopBar) {
  Start();
  Obj("BoostCountDown").SetActive(true);  // the widest top bar there is
  Steps(1);
  auto& hud = *Obj("HUD").GetComponent<UIController>();
  const UiRect canvas = CanvasRect();
  const float half = 55;  // the markers' half size
  ASSERT_FALSE(hud.indicatorKeepClear.empty());
  int checked = 0;
  for (float t = -0.2f; t <= 1.2f; t += 0.01f) {
    const Vec2 points[] = {{t * canvas.max.x, canvas.max.y + 40},
                           {t * canvas.max.x, -40},
                           {-40, t * canvas.max.y},
                           {canvas.max.x + 40, t * canvas.max.y}};
    for (Vec2 p : points) {
      Vec2 c = hud.IndicatorPlace(p, half, half);
      UiRect marker{{c.x - half, c.y - half}, {c.x + half, c.y + half}};
      EXPECT_GE(marker.min.x, canvas.min.x - 0.01f);
      EXPECT_GE(marker.min.y, canvas.min.y - 0.01f);
      EXPECT_LE(marker.max.x, canvas.max.x + 0.01f);
      EXPECT_LE(marker.max.y, canvas.max.y + 0.01f);
      for (const Ref<RectTransform>& w : hud.indicatorKeepClear) {
        if (!w || !w->gameObject().ActiveInHierarchy()) continue;
        EXPECT_FALSE(Overlap(marker, w->Rect()))
            << "target (" << p.x << ", " << p.y << "): marker " << Str(marker) << " covers " << w->gameObject().Name();
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 400);
}

INSTANTIATE_TEST_SUITE_P(Levels, HudLayout, ::testing::Combine(::testing::Range(1, 9), ::testing::Range(0, 2)),
                         [](const auto& p) {
                           return "Level" + std::to_string(std::get<0>(p.param)) + kWindows[std::get<1>(p.param)].name;
                         });

}  // namespace
}  // namespace pt::test
