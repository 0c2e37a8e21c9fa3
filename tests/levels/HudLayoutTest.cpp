// The HUD of every shipped level, in a 720 x 1280 and a 1280 x 720 window: the objectives panel
// holds its lines (none met and all met, with the widest counts) without spilling and without
// reaching another widget, and the off-screen markers, wherever their targets lie around the
// screen, never cover the top bar's widgets; the step line sits clear of them all, inside the
// canvas, its longest text fitting; a road block's label stands over the block, inside the
// canvas and off the top bar.
#include <set>

#include "game/ui/HudLayout.h"
#include "game/truck/CollectiblesManager.h"
#include "game/ui/StepLine.h"
#include "game/ui/UIController.h"
#include "game/ui/WorldLabel.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "levels/LevelSceneFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiSystem.h"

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
  // Fills the objectives panel with every line, met or unmet with the widest count it can show.
  Text& FillObjectives(bool met) {
    auto& om = *ObjectivesManager::instance.Get();
    Text& text = *om.objectivesText.Get();
    std::string lines = "OBJECTIVES";
    for (Objective o : om.objectives) {
      o.completed = met;
      lines += "\n" + om.Line(o, met ? o.requiredAmount : std::max(0, o.requiredAmount - 1));
    }
    text.text = lines;
    om.FitPanel();
    Steps(1);
    return text;
  }
  // Targets all around the screen edge: every marker inside the canvas and off the kept-clear widgets.
  void ExpectMarkersClear();
  static constexpr const char* kTopWidgets[] = {"VibrationToggle", "LevelProgress", "Coins", "LoadGauge",
                                                "BoostCountDown"};
};

// Every objective unmet with the widest count it can show, then every objective met.
TEST_P(HudLayout, ObjectivesPanelHoldsEveryLine) {
  Start();
  const UiRect canvas = CanvasRect();
  for (bool met : {false, true}) {
    SCOPED_TRACE(met ? "all met" : "none met");
    Text& text = FillObjectives(met);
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
    for (const char* other :
         {"VibrationToggle", "LevelProgress", "Coins", "LoadGauge", "BoostCountDown", "JoystickArea"})
      EXPECT_FALSE(Overlap(panel, Rt(other).Rect()))
          << "panel " << Str(panel) << " meets " << other << " " << Str(Rt(other).Rect());
  }
}

// Targets all around the screen edge (and behind the camera): the markers' rectangles never
// meet a widget the HUD keeps clear, and stay inside the canvas.
TEST_P(HudLayout, EdgeMarkersKeepOffTheTopBar) {
  Start();
  ExpectMarkersClear();
}

// The screen turns mid-level (a phone rotated, F11): the markers clamp to the canvas as it is now.
TEST_P(HudLayout, EdgeMarkersFollowATurnedScreen) {
  Start();
  Steps(1);
  const auto [level, window] = GetParam();
  engine->GetSystem<UiSystem>()->ScreenSize(kWindows[1 - window].pixels);
  ExpectMarkersClear();
}

void HudLayout::ExpectMarkersClear() {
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

// The longest step text there is, under the tallest objectives panel and the widest top bar (and
// with the panel hidden, as on the tutorial before toll 1): the chip stays inside the canvas,
// off every top widget and the panel, above the joystick area, and its text fits.
TEST_P(HudLayout, StepLineKeepsClearOfTheHud) {
  Start();
  StepLine& line = *StepLine::instance.Get();
  line.Begin(Obj("Toll Unlocked"));
  Obj("BoostCountDown").SetActive(true);
  const UiRect canvas = CanvasRect();
  for (bool panelShown : {true, false}) {
    SCOPED_TRACE(panelShown ? "objectives shown" : "objectives hidden");
    FillObjectives(false);
    Obj("ObjectivesPanel").SetActive(panelShown);
    Steps(2);
    ASSERT_TRUE(line.Showing());
    const UiRect chip = Rt("StepLine").Rect();
    EXPECT_GE(chip.min.x, canvas.min.x);
    EXPECT_LE(chip.max.x, canvas.max.x);
    EXPECT_LE(chip.max.y, canvas.max.y);
    std::vector<std::string> others(std::begin(kTopWidgets), std::end(kTopWidgets));
    others.push_back("JoystickArea");
    if (panelShown) others.push_back("ObjectivesPanel");
    for (const std::string& other : others)
      EXPECT_FALSE(Overlap(chip, Rt(other).Rect()))
          << "step line " << Str(chip) << " meets " << other << " " << Str(Rt(other).Rect());
    Text& text = *line.label.Get();
    EXPECT_EQ(text.text, "A ROAD IS OPEN! Drive through the cones to free the car");
    const TextLayoutResult lay = LayoutText(text, text.gameObject().GetComponent<RectTransform>()->Rect(),
                                            engine->GetSystem<UiSystem>()->Atlas());
    EXPECT_TRUE(lay.fits) << "the step text needs " << lay.extent.x << " x " << lay.extent.y;
  }
}

// The truck parked at points around each armed road block, so the block shows at many places on
// the screen: the label stands on the block's projected point (slid sideways into the canvas near
// a side) wherever that keeps it off the HUD's widgets, and otherwise moves off them; it is always
// inside the canvas.
TEST_P(HudLayout, RoadBlockLabelStandsOverItsBlock) {
  Start();
  Obj("BoostCountDown").SetActive(true);
  Steps(1);
  auto& hud = *Obj("HUD").GetComponent<UIController>();
  const UiRect canvas = CanvasRect();
  const float scale = Obj("HUD").GetComponent<Canvas>()->ScaleFactor();
  std::vector<WorldLabel*> labels = scenes().FindObjectsOfType<WorldLabel>();
  if (labels.empty()) GTEST_SKIP() << "no road block on this level";
  auto covers = [&](const UiRect& r) -> std::string {
    for (const Ref<RectTransform>& w : hud.indicatorKeepClear)
      if (w && w->gameObject().ActiveInHierarchy() && Overlap(r, w->Rect())) return w->gameObject().Name();
    const UiRect inner{r.min + 0.05f, r.max - 0.05f};  // set against a marker is not on it
    for (const UiRect& t : hud.TakenRects())
      if (Overlap(inner, t)) return "a marker or an overlay " + Str(t);
    return "";
  };
  auto inside = [&](const UiRect& r) {
    return r.min.x >= canvas.min.x - 0.01f && r.min.y >= canvas.min.y - 0.01f && r.max.x <= canvas.max.x + 0.01f &&
           r.max.y <= canvas.max.y + 0.01f;
  };
  int shown = 0, onPoint = 0, moved = 0;
  for (WorldLabel* wl : labels) {
    GameObject& block = wl->gameObject();
    SCOPED_TRACE(block.Name());
    ASSERT_TRUE(block.GetComponent<Collider>()->Enabled());
    const Vec3 at = block.transform().Position();
    Collider& trigger = *block.GetComponent<Collider>();
    for (Vec3 off : {Vec3(0, 0, -8), Vec3(0, 0, 8), Vec3(-8, 0, 0), Vec3(8, 0, 0), Vec3(-7, 0, -7), Vec3(7, 0, -7),
                     Vec3(-7, 0, 7), Vec3(7, 0, 7), Vec3(0, 0, -16), Vec3(0, 0, 16), Vec3(-16, 0, 0), Vec3(16, 0, 0)}) {
      PlaceTruck(at + off, 60);  // the camera catches up with the truck
      if (!trigger.Enabled()) {  // the truck stood on the block: arm it again for the next point
        trigger.Enabled(true);
        continue;
      }
      Text& text = *wl->label.Get();
      if (!text.gameObject().ActiveInHierarchy()) continue;
      ++shown;
      const RectTransform& rt = *text.gameObject().GetComponent<RectTransform>();
      const UiRect r = rt.Rect();
      EXPECT_TRUE(inside(r)) << "label " << Str(r) << " leaves the canvas";
      EXPECT_EQ(covers(r), "") << "label " << Str(r) << " covers a HUD widget";
      const Vec3 s = Camera::Main()->WorldToScreenPoint(at + Vec3(0, wl->height, 0));
      const Vec2 point{s.x / scale, s.y / scale};
      const Vec2 size = r.Size();
      // Centred over the point, slid sideways into the canvas where the point is near a side.
      const float left = std::clamp(point.x - size.x / 2, canvas.min.x, canvas.max.x - size.x);
      const UiRect wanted{{left, point.y}, {left + size.x, point.y + size.y}};
      if (inside(wanted) && covers(wanted).empty()) {
        ++onPoint;
        EXPECT_NEAR(r.min.x, wanted.min.x, 2);  // the camera may have moved a little since
        EXPECT_NEAR(r.min.y, wanted.min.y, 2) << "the label stands on the block's point";
        EXPECT_TRUE(r.min.x <= point.x && point.x <= r.max.x) << "the label spans the block's point";
      } else {
        ++moved;
      }
    }
  }
  EXPECT_GT(shown, 0);
  EXPECT_GT(onPoint, 0) << "the label never stood over its block (" << moved << " moved)";
}

// Every element of the HUD in every state it shows in, on every level, at four screen sizes: the
// elements that show together never overlap, and none leaves the canvas. The floating elements
// (edge markers, road-block labels) are stressed: every marker kind is given a target, several of
// them in the same far spot, so that they would stack.
enum class HudState { Start, Driving, Notice, RescueOffer, SaleOffer, Shop, CrateOffer };
struct Size {
  const char* name;
  Vec2 pixels;
};
const Size kSizes[] = {
    {"360x640", {360, 640}}, {"720x1280", {720, 1280}}, {"1280x720", {1280, 720}}, {"2560x1440", {2560, 1440}}};
const char* kStateNames[] = {"Start", "Driving", "Notice", "RescueOffer", "SaleOffer", "Shop", "CrateOffer"};

class HudStates : public LevelSceneTest, public ::testing::WithParamInterface<std::tuple<int, int, int>> {
 protected:
  struct Shown {
    std::string name;
    UiRect rect;
  };
  RectTransform* Rt(const std::string& name) {
    GameObject* o = Find(name);
    return o ? o->GetComponent<RectTransform>() : nullptr;
  }
  void Add(std::vector<Shown>& out, const std::string& name) {
    if (RectTransform* r = Rt(name); r && r->gameObject().ActiveInHierarchy()) out.push_back({name, r->DrawRect()});
  }
};

TEST_P(HudStates, NothingOverlapsOrLeavesTheScreen) {
  const auto [level, size, stateIndex] = GetParam();
  const HudState state = static_cast<HudState>(stateIndex);
  engine->GetSystem<UiSystem>()->ScreenSize(kSizes[size].pixels);
  auto& r = Record();
  if (state != HudState::Start)
    r.sellUnlocked = r.shopUnlocked = r.toll_1_Unlocked = r.toll_2_Unlocked = r.toll_3_Unlocked = r.allTollsUnlocked =
        true;
  r.coinCount = 100000;
  StartLevel(level);
  auto& hud = *Obj("HUD").GetComponent<UIController>();
  const UiRect canvas = hud.CanvasBounds();
  if (state == HudState::CrateOffer && !Obj("HUD").GetComponent<CollectiblesManager>())
    GTEST_SKIP() << "no pick-ups on this level";

  // The widest top bar there is and the longest objectives.
  if (level > 1) Obj("BoostCountDown").SetActive(true);
  StepLine& line = *StepLine::instance.Get();
  GameObject& toll = Obj("Toll Unlocked");
  if (state != HudState::Start) {
    hud.JoystickPointerDown();  // the driving hint goes at the first touch
    line.Begin(toll);           // the longest step text
    toll.SetActive(state == HudState::Notice || state == HudState::Shop);
    // Every marker kind gets a target; three of them in the same far spot.
    const Vec3 at = TruckObj().transform().Position();
    const Vec3 far[] = {at + Vec3(0, 0, 300), at + Vec3(0, 0, 300), at + Vec3(0, 0, 300), at + Vec3(-300, 0, 0),
                        at + Vec3(300, 0, -300)};
    for (int i = 0; i < 3; ++i) {
      GameObject& t = scenes().ActiveScene().CreateObject("Target" + std::to_string(i));
      t.transform().Position(far[i]);
      (i == 0 ? hud.speedBoost : i == 1 ? hud.plowBoost : hud.goldCrate) = &t;
    }
    Truck().isFull = true;
    if (hud.shopBuilding) hud.shopBuilding->transform().Position(far[3]);
    if (hud.sellBuilding) hud.sellBuilding->transform().Position(far[4]);
    if (UpgradeManager* u = UpgradeManager::instance.Get()) u->canUpgrade = true;
  }
  Steps(2);
  if (state == HudState::Shop) {
    Truck().isShopping = true;
    Obj("ShopPanel").SetActive(true);
  }
  if (state == HudState::CrateOffer) {
    CollectiblesManager& crates = *Obj("HUD").GetComponent<CollectiblesManager>();
    crates.TakeGoldCrate();
    ASSERT_TRUE(Obj("GoldCrateOffer").ActiveSelf());
    // The offer shows a coin icon over its amounts: they carry no currency sign of their own.
    ASSERT_TRUE(Obj("GoldCrateOffer").FindChild("Coin"));
    for (const Ref<Text>& label : {crates.rewardAcceptMoneyText, crates.rewardCancelMoneyText})
      EXPECT_EQ(label->text.find('$'), std::string::npos) << label->text;
  }
  if (state == HudState::RescueOffer || state == HudState::SaleOffer)
    Obj(state == HudState::RescueOffer ? "RescueBanner" : "MoneyBanner").SetActive(true);
  Steps(2);
  if (state == HudState::RescueOffer || state == HudState::SaleOffer) {
    hud.PlaceOfferButton();
    hud.RVButton->SetActive(true);
  }

  std::vector<Shown> shown;
  for (const char* n :
       {"VibrationToggle", "LevelProgress", "Coins", "ObjectivesPanel", "LoadGauge", "BoostCountDown",
        "DrivingTutorial", "StepLine", "RescueBanner", "MoneyBanner", "RVButton", "ShopPanel", "GoldCrateOffer"})
    Add(shown, n);
  for (GameObject* banner : Obj("Notices").Children())
    if (banner->ActiveInHierarchy())
      shown.push_back({banner->Name(), banner->GetComponent<RectTransform>()->DrawRect()});
  int floating = 0;
  for (GameObject* o : hud.indicatorsHolder->Children())
    if (o->ActiveInHierarchy()) {
      shown.push_back({o->Name() + " " + std::to_string(floating++), o->GetComponent<RectTransform>()->DrawRect()});
    }
  const bool dialog = state == HudState::Shop || state == HudState::CrateOffer;
  if (!dialog && state != HudState::Start) {
    EXPECT_GE(floating, 3) << "the markers were not shown";
  }
  // The truck itself is kept clear by what stands near it: the hint and the offer.
  std::optional<UiRect> truck = hud.TruckRect();
  ASSERT_TRUE(truck.has_value());
  if (state == HudState::Start) {
    ASSERT_TRUE(Obj("DrivingTutorial").ActiveInHierarchy());
    EXPECT_TRUE(Inside(Rt("DrivingTutorial")->DrawRect(), Rt("JoystickArea")->DrawRect()))
        << "the hint leaves the thumb's zone";
  }
  for (const char* n : {"DrivingTutorial", "RVButton"}) {
    if (RectTransform* w = Rt(n); w && w->gameObject().ActiveInHierarchy()) {
      EXPECT_FALSE(Overlaps(w->DrawRect(), *truck))
          << n << " " << Str(w->DrawRect()) << " covers the truck " << Str(*truck);
    }
  }
  if (hud.RVButton->ActiveInHierarchy()) {
    EXPECT_FALSE(Overlaps(Rt("RVButton")->DrawRect(), Rt("JoystickArea")->DrawRect()))
        << "the offer lies under the thumb";
  }

  // A dialog covers the widgets of the play under it, but never the top bar; a notice waits for it.
  const std::set<std::string> underDialog = {"ObjectivesPanel", "LoadGauge", "BoostCountDown", "StepLine"};
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(Inside(shown[i].rect, canvas)) << shown[i].name << " " << Str(shown[i].rect) << " leaves the canvas";
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const bool isDialog = shown[i].name == "ShopPanel" || shown[i].name == "GoldCrateOffer" ||
                            shown[j].name == "ShopPanel" || shown[j].name == "GoldCrateOffer";
      if (isDialog && (underDialog.count(shown[i].name) || underDialog.count(shown[j].name))) continue;
      EXPECT_FALSE(Overlaps(shown[i].rect, shown[j].rect))
          << shown[i].name << " " << Str(shown[i].rect) << " meets " << shown[j].name << " " << Str(shown[j].rect);
    }
  }
  if (dialog) {
    EXPECT_FALSE(toll.ActiveInHierarchy()) << "a notice shows over the open dialog";
  }
  if (state == HudState::Shop) {  // the notice waited for the shop: it shows once it closes
    Obj("ShopPanel").SetActive(false);
    Truck().isShopping = false;
    Steps(1);
    EXPECT_TRUE(toll.ActiveInHierarchy()) << "the held notice never showed";
  }
  // The objectives' lines each stay on one line and inside the frame.
  Text& text = *ObjectivesManager::instance->objectivesText.Get();
  if (!text.gameObject().ActiveInHierarchy()) return;
  const UiRect textRect = text.gameObject().GetComponent<RectTransform>()->Rect();
  const TextLayoutResult lay = LayoutText(text, textRect, engine->GetSystem<UiSystem>()->Atlas());
  EXPECT_TRUE(lay.fits);
  EXPECT_EQ(lay.lines.size(), ObjectivesManager::instance->objectives.size() + 1) << "an objective's line wraps";
}

INSTANTIATE_TEST_SUITE_P(Levels, HudStates,
                         ::testing::Combine(::testing::Range(1, 9), ::testing::Range(0, 4), ::testing::Range(0, 7)),
                         [](const auto& p) {
                           return "Level" + std::to_string(std::get<0>(p.param)) + "_" +
                                  std::string(kSizes[std::get<1>(p.param)].name) + "_" +
                                  kStateNames[std::get<2>(p.param)];
                         });

INSTANTIATE_TEST_SUITE_P(Levels, HudLayout, ::testing::Combine(::testing::Range(1, 9), ::testing::Range(0, 2)),
                         [](const auto& p) {
                           return "Level" + std::to_string(std::get<0>(p.param)) + kWindows[std::get<1>(p.param)].name;
                         });

}  // namespace
}  // namespace pt::test
