// The HUD template drawn over a small snowy street with real GL (offscreen), in portrait and
// landscape: the load gauge half full, a rescue offer showing, markers at the screen edges, and
// everything the HUD draws on the screen. Set PT_HUD_SHOT_DIR to keep the
// pictures (hud-portrait.png, hud-landscape.png); otherwise they go to a temporary file.
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/services/AdsManager.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/TruckModule.h"
#include "game/truck/UpgradeManager.h"
#include "game/ui/HudModule.h"
#include "game/ui/UIController.h"
#include "game/util/UtilModule.h"
#include "platform/data/AssetDatabase.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"
#include "support/Pixels.h"
#include "support/SystemsFixture.h"

namespace pt::test {
namespace {

// Scene text for both pictures. Shop, Sell and Crate stand well outside the view so that their
// markers have an edge to go to: Shop, for one, is 48 units left of the camera at a depth of about
// 28, roughly 59 degrees off the view axis. Crate has no mesh because only its position is used.
// The truck's controller is disabled, so the truck stays at the origin, and the HUD finds its two
// buildings by object name.
constexpr const char* kStreet = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 26, -20], "rotation": [50, 0, 0],
   "components": [{"type": "Camera", "fields": {"fieldOfView": 55}}]},
  {"name": "Sun", "rotation": [55, 35, 0], "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
  {"name": "Environment", "components": [{"type": "RenderEnvironment", "fields": {"skyColor": "#9CC8EE", "fogColor": "#DCE9F5"}}]},
  {"name": "Snow", "scale": [300, 1, 300],
   "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": {"shader": "Standard", "_Color": "#F2F6FB"}}}]},
  {"name": "RoadCleared", "position": [0, 0.02, -10], "scale": [8, 1, 40],
   "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": {"shader": "Standard", "_Color": "#4A4D55"}}}]},
  {"name": "RoadDeep", "position": [0, 0.02, 30], "scale": [8, 1, 40],
   "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": {"shader": "Standard", "_Color": "#DDE6F0"}}}]},
  {"name": "CrossRoad", "position": [0, 0.03, 8], "scale": [80, 1, 7],
   "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": {"shader": "Standard", "_Color": "#565A62"}}}]},
  {"name": "Mound1", "position": [0, 0, 16], "scale": [3, 1.6, 3], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "material": {"shader": "Standard", "_Color": "#FFFFFF"}}}]},
  {"name": "Mound2", "position": [2.5, 0, 19], "scale": [3, 1.4, 3], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "material": {"shader": "Standard", "_Color": "#FFFFFF"}}}]},
  {"name": "Mound3", "position": [-2.5, 0, 22], "scale": [3, 1.5, 3], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "material": {"shader": "Standard", "_Color": "#FFFFFF"}}}]},
  {"name": "HouseA", "position": [-12, 3, 20], "scale": [9, 6, 8], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": {"shader": "Standard", "_Color": "#D9825B"}}}]},
  {"name": "RoofA", "position": [-12, 7, 20], "scale": [9.4, 2.5, 8.4], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Wedge", "material": {"shader": "Standard", "_Color": "#FFFFFF"}}}]},
  {"name": "HouseB", "position": [13, 3, 22], "scale": [8, 6, 9], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": {"shader": "Standard", "_Color": "#E8C15A"}}}]},
  {"name": "HouseC", "position": [-13, 2.5, -6], "scale": [8, 5, 7], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": {"shader": "Standard", "_Color": "#7FA7D9"}}}]},
  {"name": "StuckCar", "position": [0, 0.8, 28], "scale": [2, 1.4, 4], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": {"shader": "Standard", "_Color": "#E84A5F"}}}]},
  {"name": "Shop", "position": [-48, 4, -2], "scale": [10, 8, 10], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": {"shader": "Standard", "_Color": "#2FAE5F"}}}]},
  {"name": "Sell", "position": [30, 4, -60], "scale": [10, 8, 10], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": {"shader": "Standard", "_Color": "#3C7DD9"}}}]},
  {"name": "Crate", "position": [40, 1, -12]},
  {"name": "Truck", "tag": "Player", "position": [0, 0, 0], "components": [{"type": "PlayerCarController", "enabled": false}],
   "children": [
    {"name": "Body", "position": [0, 1.1, -0.4], "scale": [2.4, 1.4, 3.6], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": {"shader": "Standard", "_Color": "#F29A2E"}}}]},
    {"name": "Cab", "position": [0, 2.3, 0.6], "scale": [2.2, 1.2, 1.6], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": {"shader": "Standard", "_Color": "#F2B43A"}}}]},
    {"name": "Plow", "position": [0, 0.6, 2.2], "scale": [3.6, 1.0, 0.5], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": {"shader": "Standard", "_Color": "#3A3F47"}}}]},
    {"name": "Load", "position": [0, 2.0, -1.2], "scale": [2.0, 0.8, 1.8], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "material": {"shader": "Standard", "_Color": "#FFFFFF"}}}]}
   ]},
  {"template": "hud", "components": [{"type": "UIController", "fields": {"shopBuilding": "Shop", "sellBuilding": "Sell"}}]}
]})";

// Both tests run the same staging and checks through Shoot and differ only in frame size and file
// name.
class HudPictureTest : public SystemsGlTest {
 protected:
  // Static because the result is passed to the base constructor, before this object's own part
  // exists.
  static StandardSystemsOptions HudPictureSystems() {
    StandardSystemsOptions o = TestSystems(Systems::Services | Systems::Ui);
    o.services.accountSettingsPath = ShippedAccountSettings();
    o.services.ads.loadLatency = 0;
    return o;
  }
  HudPictureTest() : SystemsGlTest(HudPictureSystems()) {}
  // Returns void because the ASSERT macros leave the function with a plain return. A failed ASSERT
  // therefore skips the rest of the picture, the final file check included.
  void Shoot(int width, int height, const std::string& file) {
    // If GL does not start, the function ends here and none of its checks run.
    if (!StartGl(width, height)) return;
    // The scene text names components by type, so the types have to be registered before the load
    // below.
    RegisterUiComponents();
    RegisterGameUtilComponents();
    RegisterHudComponents();
    RegisterTruckComponents();

    // The save data is static and is replaced for each picture. It has to be in place before the
    // load, since the HUD builds its markers from it: the pick-up markers exist only above level
    // 1, and the gold crate marker is dereferenced further down.
    SaveManager::data = std::make_shared<SaveGameData>();
    SaveManager::data->currentLevel = 3;
    SaveManager::data->coinCount = 1250;
    SaveManager::data->shopUnlocked = true;
    // These statics outlive a single test, so they are cleared before the new scene brings its own
    // managers.
    GameManager::instance = nullptr;
    AdsManager::instance = nullptr;
    UpgradeManager::instance = nullptr;

    // The loader captures db by reference, so db has to live as long as scenes are loaded through
    // it. The one load happens inside this function.
    AssetDatabase db(std::string(PT_SOURCE_DIR) + "/assets");
    scenes().SetBuildList({"boot", "street"});
    scenes().SetLoader([&](Scene& s, const std::string&, std::string& e) {
      if (!db.LoadSceneText(s, kStreet, "street.json", e)) return false;
      auto& managers = s.CreateObject("Managers");
      managers.AddComponent<GameManager>();
      managers.AddComponent<AdsManager>();
      return true;
    });
    // Index 1 is "street" in the build list. The loader ignores the name and builds the same
    // street for any entry.
    ASSERT_TRUE(scenes().LoadSceneNow(1)) << scenes().LastError();
    Frames(1);
    auto& upgrades = scene().CreateObject("Upgrades").AddComponent<UpgradeManager>();
    // Disabled and put into the static by hand, so canUpgrade keeps the value set here. Together
    // with shopUnlocked it makes the shop marker show.
    upgrades.Enabled(false);
    UpgradeManager::instance = &upgrades;
    upgrades.canUpgrade = true;
    AdsManager::instance->InitializeRewardedAds();

    auto* ui = scenes().FindObjectOfType<UIController>();
    ASSERT_TRUE(ui);
    ui->goldCrate = scenes().FindByName("Crate");
    // A rescued car on its way home, off the bottom of the screen (parked: no driving here).
    auto& carObj = scene().CreateObject("HomewardCar");
    // Deactivated before the component is added, so none of the component's hooks run.
    carObj.SetActive(false);
    carObj.transform().Position({-14, 0, -23});
    auto& npc = carObj.AddComponent<NPCCarControllerPathfinding>();
    // Set before the marker is added, because the marker's icon takes its tint from this colour.
    npc.currentColor = Color{0.91f, 0.29f, 0.37f, 1};
    ui->AddNewNPCIndicator(npc);
    auto* car = scenes().FindObjectOfType<PlayerCarController>(true);
    car->maxSnowAmount = 10;
    // 5 of 10 is the 0.5 expected of the gauge slider below.
    car->currentSnowAmount = 5;
    // The objectives text and the clear slider only fill the picture; a HUD without them does not
    // fail here.
    if (auto* objectives = scenes().FindByName("ObjectivesText", true))
      objectives->GetComponent<Text>()->text =
          "<s><color=#9BA685>Rescue cars - 1/1</color></s>\n<color=#CEFF33>Rescue pets</color> - 0/2\n"
          "<color=#CEFF33>Clear snow</color> - 32/300";
    if (auto* clear = scenes().FindByName("LevelClearSlider", true)) clear->GetComponent<Slider>()->Value(0.3f);
    // Two simulated seconds. The rescue comes after this wait because its offer runs out after a
    // few seconds and must still be up when the frame is read.
    Frames(100, 0.02);  // the gauge settles at half
    ui->tutorial->SetActive(false);
    GameManager& gm = *GameManager::instance.Get();
    // The coins go from 1250 to 1400 before CarRescued is called. The offer is worth double the
    // 150 earned, hence the +$300 label checked below.
    gm.CurrentCoinAmount(gm.CurrentCoinAmount() + 150);
    gm.ShowRescuedNotification("CAR RESCUED!", 150);
    gm.CarRescued();
    // Frames as long as the 0.02 s physics step, so the markers are placed and the offer is drawn
    // before the frame is read back.
    Frames(2, 0.02);

    EXPECT_NEAR(ui->snowCapacitySlider->Value(), 0.5f, 0.01f);
    // ASSERT rather than EXPECT: with the offer or a marker hidden, the bounds check below would
    // pass without covering it.
    ASSERT_TRUE(ui->RVButton->ActiveSelf());
    EXPECT_EQ(ui->RVAmountText->text, "<color=green>+$300</color>");
    ASSERT_TRUE(ui->shopIndicatorRect->gameObject().ActiveSelf());
    ASSERT_TRUE(ui->goldCrateIndicatorRect->gameObject().ActiveSelf());
    ASSERT_EQ(ui->NPCIndicators.size(), 1u);
    EXPECT_TRUE(ui->NPCIndicators[0]->gameObject().ActiveSelf());

    RgbaImage img;
    ASSERT_TRUE(render->renderer().ReadFrame(img));
    ASSERT_EQ(img.width, width);
    ASSERT_EQ(img.height, height);
    // The HUD fits the screen it is drawn on: the UI takes the frame's size, the canvas scales
    // to it, and every triangle the UI draws lies on the screen, the offer and markers included.
    UiSystem& uiSystem = *engine->GetSystem<UiSystem>();
    EXPECT_EQ(uiSystem.ScreenSize(), Vec2(width, height));
    // Canvas units times the scale factor give pixels, which is what the frame size is compared
    // in.
    Vec2 canvas = ui->canvasRect->Rect().Size() * ui->canvasScaleFactor;
    EXPECT_NEAR(canvas.x, width, 0.5f);
    EXPECT_NEAR(canvas.y, height, 0.5f);
    UiDrawList drawn;
    uiSystem.BuildDrawList(drawn);
    // Guards the bounds check: with no vertices, lo would stay at 1e9 and hi at -1e9, and all four
    // comparisons would pass.
    ASSERT_GT(drawn.QuadCount(), 50u);
    Vec2 lo(1e9f), hi(-1e9f);
    for (const UiVertex& v : drawn.vertices) {
      lo = glm::min(lo, v.pos);
      hi = glm::max(hi, v.pos);
    }
    EXPECT_GE(lo.x, -0.5f);
    EXPECT_GE(lo.y, -0.5f);
    EXPECT_LE(hi.x, width + 0.5f);
    EXPECT_LE(hi.y, height + 0.5f);
    // The shop marker's green disc at the left edge, just right of its centre.
    float scale = ui->canvasScaleFactor;
    // Anchored positions count from the canvas's bottom left corner, and shopIndicatorWidth is
    // half the marker's width. A marker pushed to the left edge thus has its centre at exactly
    // that x.
    Vec2 c = ui->shopIndicatorRect->anchoredPosition;
    EXPECT_NEAR(c.x, ui->shopIndicatorWidth, 1e-3f);
    // The 32 is in canvas units, so it is added before scaling. It stays inside the marker, which
    // reaches 55 units from its centre.
    int px = static_cast<int>((c.x + 32) * scale);
    // Image rows count from the top while canvas y counts from the bottom. In a frame 960 high, a
    // marker at pixel height 480 is read from row 479.
    int py = img.height - 1 - static_cast<int>(c.y * scale);
    const Vec3 p = Pixel(img, px, py) * 255.0f;
    // Compares channels with each other, not with a fixed colour, so blending may shift the shade.
    // The snow's own #F2F6FB would fail, its green being only 4 above its red.
    EXPECT_GT(p.y, p.x + 40) << "green expected at the shop marker";
    EXPECT_GT(p.y, p.z + 20);

    const char* shotDir = std::getenv("PT_HUD_SHOT_DIR");
    // The process id in the temporary name keeps test processes running side by side from
    // overwriting each other's picture.
    std::filesystem::path path =
        shotDir ? std::filesystem::path(shotDir) / file
                : std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + file);
    std::string err;
    ASSERT_TRUE(render->CaptureNow(path.string(), err)) << err;
    // A low bar that only rules out an empty or stub file; the content was checked through the
    // pixels above.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    if (!shotDir) std::filesystem::remove(path);
  }
};

TEST_F(HudPictureTest, PortraitShowsGaugeOfferAndEdgeMarkers) { Shoot(540, 960, "hud-portrait.png"); }
// The same sides swapped, so the HUD has to fit a frame wider than it is high.
TEST_F(HudPictureTest, LandscapeWindowKeepsTheHudWhole) { Shoot(960, 540, "hud-landscape.png"); }

}  // namespace
}  // namespace pt::test
