#pragma once
// A level (see LevelFixture.h) with the HUD built in code: a 1080 x 1920 screen, so the canvas
// scale factor is 1; an orthographic main camera that maps world (x, y, 0) to screen pixel
// (x, y) at depth 10 and puts world z < -10 behind it; the ad gateway on the local ad network
// (loads are instant); a truck whose driving is switched off (the HUD only reads its load and
// shop state); and the HUD canvas with coin label, load gauge, vibration toggle, offer button,
// tutorial overlay, joystick, a marker holder and 100 x 100 marker templates.
#include <memory>
#include <string>

#include "game/flow/LevelFixture.h"
#include "game/services/AdsManager.h"
#include "game/truck/PlayerCarController.h"
#include "game/ui/UIController.h"
#include "platform/render/Camera.h"
#include "platform/services/ServicesModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace pt::test {

class HudTest : public LevelTest {
 protected:
  static constexpr float kStep = 0.02f;  // one physics step per frame

  static StandardSystemsOptions HudSystems() {
    StandardSystemsOptions o = LevelSystems(Systems::Services | Systems::Render | Systems::Ui);
    o.services.accountSettingsPath = ShippedAccountSettings();
    o.services.ads.loadLatency = 0;
    o.render.width = 1080;
    o.render.height = 1920;
    return o;
  }
  HudTest() : LevelTest(HudSystems()), services(systems.services) {
    AdsManager::instance = nullptr;
    markerTemplate = std::make_shared<CodeTemplate>("Marker", [](Scene& s) { return &BuildMarker(s); });
    extra = [this](Scene& s) { BuildHud(s); };
  }
  ~HudTest() override {
    engine.reset();
    AdsManager::instance = nullptr;
  }

  // A marker: 100 x 100, anchored at the holder's lower-left corner, with the vehicle icon path.
  static GameObject& BuildMarker(Scene& s) {
    auto& m = s.CreateObject("Marker");
    auto& rt = m.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = Vec2(0);
    rt.sizeDelta = {100, 100};
    m.AddComponent<Image>();
    auto& outline = s.CreateObject("Outline", &m);
    outline.AddComponent<RectTransform>();
    auto& circle = s.CreateObject("Circle", &outline);
    circle.AddComponent<RectTransform>();
    auto& icon = s.CreateObject("Icon", &circle);
    icon.AddComponent<RectTransform>();
    icon.AddComponent<Image>();
    return m;
  }

  static RectTransform& Ui(GameObject& o) { return o.AddComponent<RectTransform>(); }

  // The HUD's world: an orthographic camera over the 1080 x 1920 canvas, the ad gateway and a
  // parked truck.
  void BuildCameraAdsAndTruck(Scene& s) {
    auto& cam = s.CreateObject("Main Camera");
    cam.Tag("MainCamera");
    cam.transform().Position({540, 960, -10});
    auto& c = cam.AddComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = 960;
    s.CreateObject("Ads").AddComponent<AdsManager>();
    truckObj = &s.CreateObject("Truck");
    truckObj->Tag("Player");
    truckObj->AddComponent<PlayerCarController>().Enabled(false);
  }

  void BuildHud(Scene& s) {
    BuildCameraAdsAndTruck(s);
    shop = &s.CreateObject("Shop");
    sell = &s.CreateObject("Sell");
    pickup = &s.CreateObject("Pickup");

    auto& hud = s.CreateObject("HUD");
    hud.AddComponent<Canvas>();
    Ui(hud);
    auto& coins = s.CreateObject("Coins", &hud);
    Ui(coins);
    auto& coinsText = coins.AddComponent<Text>();
    auto& gauge = s.CreateObject("Gauge", &hud);
    Ui(gauge);
    auto& slider = gauge.AddComponent<Slider>();
    Ui(s.CreateObject("Background", &gauge));
    auto& fill = s.CreateObject("Fill", &gauge);
    Ui(fill);
    fill.AddComponent<Image>();
    auto& vib = s.CreateObject("Vibration", &hud);
    Ui(vib);
    auto& vibButton = vib.AddComponent<Button>();
    Ui(s.CreateObject("Icon", &vib));
    auto& offMark = s.CreateObject("OffMark", &vib);
    Ui(offMark);
    offMark.SetActive(false);
    auto& rv = s.CreateObject("RVButton", &hud);
    Ui(rv);
    rv.AddComponent<Button>();
    auto& rvLabel = s.CreateObject("Amount", &rv);
    Ui(rvLabel);
    rvLabel.AddComponent<Text>();
    rv.SetActive(false);
    auto& tut = s.CreateObject("Tutorial", &hud);
    Ui(tut);
    auto& holder = s.CreateObject("Indicators", &hud);
    auto& holderRect = Ui(holder);
    holderRect.anchorMin = Vec2(0);
    holderRect.anchorMax = Vec2(1);
    holderRect.sizeDelta = Vec2(0);
    auto& js = s.CreateObject("Joystick", &hud);
    Ui(js);
    js.AddComponent<Joystick>();

    auto& ui = hud.AddComponent<UIController>();
    ui.tutorial = &tut;
    ui.coinsText = &coinsText;
    ui.snowCapacitySlider = &slider;
    ui.snowCapacityColors.colorKeys = {{Color{0, 1, 0, 1}, 0}, {Color{1, 0, 0, 1}, 1}};
    ui.vibrationToggle = &vibButton;
    ui.RVButton = &rv;
    ui.indicatorsHolder = &holder;
    ui.NPCIndicator = markerTemplate;
    ui.shopIndicator = ui.sellIndicator = markerTemplate;
    ui.speedBoostIndicator = ui.plowBoostIndicator = ui.goldCrateIndicator = markerTemplate;
    ui.shopBuilding = shop;
    ui.sellBuilding = sell;
    if (configureHud) configureHud(ui);
  }

  // Loads the level with the ad gateway initialised; a video is ready unless loads fail.
  void Start(int level = 2, bool videoReady = true) {
    services->Ads().Settings().failNextLoads = videoReady ? 0 : 1000000;
    StartLevel(level);
    Ads().InitializeRewardedAds();
    Frames(1, kStep);
    // A video left loaded by an earlier level is used up; the reload then fails.
    if (!videoReady && Ads().IsRVReady()) {
      Ads().PlayRewardedVideoAd();
      Frames(3, kStep);
    }
    ASSERT_EQ(Ads().IsRVReady(), videoReady);
  }
  void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

  UIController& Hud() { return *scenes().FindObjectOfType<UIController>(); }
  PlayerCarController& Truck() { return *truckObj->GetComponent<PlayerCarController>(); }
  AdsManager& Ads() { return *AdsManager::instance.Get(); }
  bool OfferShown() { return Hud().RVButton->ActiveSelf(); }
  std::string OfferLabel() { return Hud().RVAmountText->text; }
  // Pays a reward the way gameplay does: the coins first, then the event.
  void Pay(int32_t amount) { Gm().CurrentCoinAmount(Gm().CurrentCoinAmount() + amount); }
  GameObject* MoneyBanner() { return scenes().FindByName("MoneyBanner", true); }
  std::string MoneyBannerText() { return MoneyBanner()->Child(0)->GetComponent<Text>()->text; }

  ServicesSystem* services = nullptr;
  std::shared_ptr<CodeTemplate> markerTemplate;
  std::function<void(UIController&)> configureHud;
  GameObject* truckObj = nullptr;
  GameObject* shop = nullptr;
  GameObject* sell = nullptr;
  GameObject* pickup = nullptr;
};

}  // namespace pt::test
