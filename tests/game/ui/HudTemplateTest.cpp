// The shipped HUD template: it loads, its wiring reaches the widgets the HUD reads by child
// index, its buttons call the HUD's actions, and its layout fits portrait and landscape screens.
#include <memory>
#include <string>
#include <vector>

#include "game/ui/HudFixture.h"
#include "game/ui/HudModule.h"
#include "game/ui/LevelProgressUI.h"
#include "game/truck/TruckModule.h"
#include "game/util/UtilModule.h"
#include "platform/data/AssetDatabase.h"

namespace pt::test {
namespace {

class HudTemplateTest : public HudTest {
 protected:
  HudTemplateTest() {
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterGameUtilComponents();
    RegisterHudComponents();
    db = std::make_unique<AssetDatabase>(std::string(PT_SOURCE_DIR) + "/assets");
    extra = [this](Scene& s) {
      // The template brings its own notification root; the level fixture's one steps aside.
      for (GameObject* o : s.Roots())
        if (o->CompareTag("CameraUI")) {
          o->Tag("Untagged");
          for (GameObject* banner : o->Children()) banner->Name("Fixture" + banner->Name());
        }
      BuildWorld(s);
      std::string err;
      ASSERT_TRUE(db->LoadSceneText(s, kLevel, "hud_level.json", err)) << err;
    };
  }
  // Camera, ad gateway and truck as in the code-built HUD fixture, and the pickup target.
  void BuildWorld(Scene& s) {
    BuildCameraAdsAndTruck(s);
    pickup = &s.CreateObject("Pickup");
  }
  // A widget of the HUD by name.
  GameObject& Find(const char* name) {
    GameObject* o = Hud().gameObject().FindChild(name);
    EXPECT_TRUE(o) << "no HUD widget " << name;
    return o ? *o : Hud().gameObject();
  }
  UiRect RectOf(const char* name) { return Find(name).GetComponent<RectTransform>()->DrawRect(); }

  static constexpr const char* kLevel = R"({"objects": [
    {"id": 900, "name": "ShopBuilding", "position": [-400, 900, 0]},
    {"id": 901, "name": "SellBuilding", "position": [2000, 900, 0]},
    {"template": "hud", "components": [{"type": "UIController", "fields": {"shopBuilding": 900, "sellBuilding": 901}}]}
  ]})";
  std::unique_ptr<AssetDatabase> db;
};

TEST_F(HudTemplateTest, LoadsAndWiresTheWidgetsTheHudReads) {
  SaveManager::data->coinCount = 75;
  Start(3);
  UIController& ui = Hud();
  EXPECT_EQ(ui.coinsText->text, "75");
  ASSERT_TRUE(ui.snowCapacityFillImage);
  EXPECT_EQ(ui.snowCapacityFillImage->gameObject().Name(), "Fill");
  ASSERT_TRUE(ui.RVAmountText);
  ASSERT_TRUE(ui.joystick);
  EXPECT_EQ(ui.canvasScaleFactor, 1);
  // Shop, sell and the three pick-up markers, each 110 x 110.
  EXPECT_EQ(ui.indicatorsHolder->ChildCount(), 5u);
  for (float half : {ui.shopIndicatorWidth, ui.sellIndicatorHeight, ui.goldCrateIndicatorWidth, ui.npcIndicatorWidth,
                     ui.npcIndicatorHeight})
    EXPECT_EQ(half, 55);
  // The progress panel for level 3.
  auto* panel = Find("LevelProgress").GetComponent<LevelProgressUI>();
  EXPECT_EQ(panel->levelTitle->text, "Town");
  EXPECT_FLOAT_EQ(panel->levelSlider->Value(), 0.666f);
  EXPECT_EQ(panel->levelCircles[1]->color, panel->completedColor);
  EXPECT_EQ(panel->levelCircles[2]->color, panel->currentColor);

  // The offer button calls AcceptRVOffer; the vibration button ToggleVibration.
  Pay(150);
  Gm().CarRescued();
  ASSERT_TRUE(OfferShown());
  EXPECT_EQ(OfferLabel(), "<color=green>+$300</color>");
  ASSERT_TRUE(ui.RVButton->GetComponent<Button>()->Click());
  EXPECT_FALSE(OfferShown());
  Steps(3);
  EXPECT_EQ(Gm().CurrentCoinAmount(), 75 + 150 + 300);
  ASSERT_TRUE(ui.vibrationToggle->Click());
  EXPECT_FALSE(Gm().canVibrate);
  EXPECT_TRUE(Find("OffMark").ActiveSelf());

  // The money banner sits under "CameraUI" and hides itself.
  ASSERT_TRUE(MoneyBanner()->ActiveSelf());
  EXPECT_EQ(MoneyBannerText(), "+$300");
  Seconds(2);
  EXPECT_FALSE(MoneyBanner()->ActiveSelf());

  // The shop marker appears at the left edge once the shop is open and an upgrade affordable.
  SaveManager::data->shopUnlocked = true;
  SaveManager::data->sellUnlocked = true;
  Truck().isFull = true;
  Steps(1);
  ASSERT_TRUE(ui.sellIndicatorRect->gameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(ui.sellIndicatorRect->anchoredPosition.x, 1080 - 55);
  EXPECT_FLOAT_EQ(ui.sellIndicatorRect->anchoredPosition.y, 900);
  // The marker lands on the screen edge: the holder spans the canvas.
  UiRect r = ui.sellIndicatorRect->DrawRect();
  EXPECT_FLOAT_EQ(r.max.x, 1080);
}

// Taps on the offer as a finger makes them (down, then up a frame or more later), early and at
// the very end of the offer: each one plays the video and pays the doubled reward.
TEST_F(HudTemplateTest, ATapOnTheOfferPlaysTheVideoEvenWhenItEndsAsTheOfferRunsOut) {
  UiSystem& ui = *engine->GetSystem<UiSystem>();
  struct Case {
    const char* name;
    float pressAt;  // seconds into the offer
    int heldFrames;
  };
  const Case cases[] = {{"early tap", 0.5f, 1}, {"slow tap", 1.0f, 20}, {"tap across the end", 3.9f, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(2);
    Pay(120);
    Gm().CarRescued();
    ASSERT_TRUE(OfferShown());
    Seconds(c.pressAt);
    const RectTransform& rt = *Hud().RVButton->GetComponent<RectTransform>();
    const Vec2 at = rt.DrawRect().Center() * rt.GetCanvas()->ScaleFactor();
    const int32_t before = Gm().CurrentCoinAmount();
    ASSERT_TRUE(ui.PointerPress(at));
    Steps(c.heldFrames);
    ui.PointerRelease(at);
    EXPECT_FALSE(OfferShown());
    Steps(3);  // the video plays and reports its reward
    EXPECT_EQ(Gm().CurrentCoinAmount(), before + 240) << "the tap was lost";
  }
}

TEST_F(HudTemplateTest, PanelButtonsCallTheActionsOfTheManagersALevelPutsOnTheHud) {
  RegisterTruckComponents();
  struct Case {
    const char* button;
    const char* manager;
    const char* method;
  };
  const Case cases[] = {
      {"ShopPanel/Speed/UpgradeButton", "UpgradeManager", "UpgradeSpeed"},
      {"ShopPanel/Plow/UpgradeButton", "UpgradeManager", "UpgradePlow"},
      {"ShopPanel/Truck/UpgradeButton", "UpgradeManager", "UpgradeTruck"},
      {"ShopPanel/CloseButton", "UpgradeManager", "ExitUpgrades"},
      {"GoldCrateOffer/AcceptButton", "CollectiblesManager", "AcceptRewardOffer"},
      {"GoldCrateOffer/CancelButton", "CollectiblesManager", "CancelRewardOffer"},
      {"RVButton", "UIController", "AcceptRVOffer"},
      {"VibrationToggle", "UIController", "ToggleVibration"},
  };
  Start(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    GameObject* o = &Hud().gameObject();
    for (std::string_view rest = c.button; o && !rest.empty();) {
      size_t slash = rest.find('/');
      o = o->FindChild(rest.substr(0, slash));
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    ASSERT_TRUE(o);
    Button* b = o->GetComponent<Button>();
    ASSERT_TRUE(b);
    ASSERT_EQ(b->onClick.size(), 1u);
    EXPECT_EQ(b->onClick[0].target.Get(), &Hud().gameObject());
    EXPECT_EQ(b->onClick[0].method, c.method);
    const ComponentType* type = ComponentRegistry::Get().Find(c.manager);
    ASSERT_TRUE(type);
    EXPECT_TRUE(type->FindAction(c.method)) << c.manager << " declares no " << c.method;
  }
}

TEST_F(HudTemplateTest, LayoutFitsPortraitAndLandscapeWithoutOverlaps) {
  struct Case {
    const char* name;
    Vec2 screen;
  };
  const Case cases[] = {{"portrait phone", {1080, 1920}},
                        {"portrait small", {720, 1280}},
                        {"landscape window", {1920, 1080}},
                        {"landscape small", {1280, 720}}};
  const char* always[] = {"VibrationToggle", "LevelProgress", "Coins",
                          "ObjectivesPanel", "LoadGauge",     "BoostCountDown"};
  const char* popups[] = {"RVButton", "GoldCrateOffer", "ShopPanel", "RescueBanner", "MoneyBanner", "DrivingTutorial"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine->GetSystem<UiSystem>()->ScreenSize(c.screen);
    Start(2);
    Vec2 canvas = Hud().canvasRect->Rect().Size();
    auto inside = [&](const char* n) {
      UiRect r = RectOf(n);
      EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= canvas.x && r.max.y <= canvas.y)
          << n << " leaves the canvas: " << r.min.x << "," << r.min.y << " - " << r.max.x << "," << r.max.y;
    };
    for (const char* n : always) inside(n);
    for (const char* n : popups) inside(n);
    auto overlap = [](UiRect a, UiRect b) {
      return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    for (size_t i = 0; i < std::size(always); ++i)
      for (size_t j = i + 1; j < std::size(always); ++j)
        EXPECT_FALSE(overlap(RectOf(always[i]), RectOf(always[j]))) << always[i] << " overlaps " << always[j];
    // Offers, banners and the tutorial leave the top widgets readable, and the offer and the
    // banners that come with it do not cover one another.
    const char* transient[] = {"RVButton", "RescueBanner", "MoneyBanner", "DrivingTutorial"};
    for (const char* t : transient)
      for (const char* n : always) EXPECT_FALSE(overlap(RectOf(t), RectOf(n))) << t << " overlaps " << n;
    for (size_t i = 0; i < 3; ++i)
      for (size_t j = i + 1; j < 3; ++j)
        EXPECT_FALSE(overlap(RectOf(transient[i]), RectOf(transient[j])))
            << transient[i] << " overlaps " << transient[j];
  }
}

}  // namespace
}  // namespace pt::test
