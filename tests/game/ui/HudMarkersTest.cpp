#include <cmath>
#include <string>

#include "game/ui/HudFixture.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/truck/UpgradeManager.h"
#include "platform/render/RenderSystem.h"

namespace pt::test {
namespace {

using HudMarkersTest = HudTest;

// A marker that was never created, or whose object is destroyed, leaves an empty Ref and counts as
// not shown, so callers need no null check of their own.
bool Shown(const Ref<RectTransform>& r) { return r && r->gameObject().ActiveSelf(); }

::testing::AssertionResult At(const RectTransform& r, Vec2 expected) {
  Vec2 d = r.anchoredPosition - expected;
  if (std::abs(d.x) < 1e-3f && std::abs(d.y) < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "marker at " << r.anchoredPosition.x << ", " << r.anchoredPosition.y
                                       << ", expected " << expected.x << ", " << expected.y;
}

TEST_F(HudMarkersTest, MarkerSitsAtTheTargetsScreenPointPushedInsideTheCanvas) {
  // Canvas 1080 x 1920 at scale factor 1, markers 100 x 100. The camera maps world (x, y, 0) to
  // screen (x, y); world z = -20 lies 10 units behind it.
  struct Case {
    Vec3 world;
    bool shown;
    Vec2 at;
  };
  const Case cases[] = {
      {{-300, 900, 0}, true, {50, 900}},
      {{1200, 2500, 0}, true, {1030, 1870}},
      {{1080, 900, 0}, false, {}},  // exactly on the border counts as on screen
      {{0, 0, 0}, false, {}},
      {{540, 960, 0}, false, {}},
      // Within a marker's size of the edge the target still shows in part: no marker on it.
      {{1090, 900, 0}, false, {}},
      {{500, -1, 0}, false, {}},
      {{1131, 900, 0}, true, {1030, 900}},
      {{500, -51, 0}, true, {500, 50}},
      {{400, 300, -20}, true, {50, 50}},  // behind the camera: mirrored to (-400, -300)
      {{540, 960, -20}, true, {50, 50}},
      // Behind the camera and mirrored into the screen: out to the edge, not in the middle.
      {{-540, -900, -20}, true, {540, 50}},
  };
  Start(2);
  ASSERT_EQ(Hud().canvasWidth, 1080);
  ASSERT_EQ(Hud().canvasHeight, 1920);
  ASSERT_EQ(Hud().canvasScaleFactor, 1);
  EXPECT_EQ(Hud().goldCrateIndicatorWidth, 50);
  EXPECT_EQ(Hud().goldCrateIndicatorHeight, 50);
  Hud().goldCrate = pickup;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.world.x << ", " << c.world.y << ", " << c.world.z);
    pickup->transform().Position(c.world);
    Steps(1);
    RectTransform& marker = *Hud().goldCrateIndicatorRect;
    ASSERT_EQ(marker.gameObject().ActiveSelf(), c.shown);
    if (c.shown) {
      EXPECT_FLOAT_EQ(marker.anchoredPosition.x, c.at.x);
      EXPECT_FLOAT_EQ(marker.anchoredPosition.y, c.at.y);
    }
  }
  // A pick-up that is gone hides its marker.
  pickup->transform().Position({-300, 900, 0});
  Steps(1);
  ASSERT_TRUE(Shown(Hud().goldCrateIndicatorRect));
  scenes().Destroy(*pickup);
  Steps(2);
  EXPECT_FALSE(Shown(Hud().goldCrateIndicatorRect));
}

TEST_F(HudMarkersTest, PickupMarkersExistOnlyAfterTheFirstLevel) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    Start(level);
    Hud().speedBoost = Hud().plowBoost = Hud().goldCrate = pickup;
    pickup->transform().Position({-300, 900, 0});
    Steps(1);
    bool expected = level > 1;
    EXPECT_EQ(static_cast<bool>(Hud().speedBoostIndicatorRect), expected);
    EXPECT_EQ(static_cast<bool>(Hud().plowBoostIndicatorRect), expected);
    EXPECT_EQ(static_cast<bool>(Hud().goldCrateIndicatorRect), expected);
    EXPECT_EQ(Shown(Hud().goldCrateIndicatorRect), expected);
    // The holder has the shop and sell markers, plus the three pick-up markers after level 1.
    EXPECT_EQ(Hud().indicatorsHolder->ChildCount(), expected ? 5u : 2u);
  }
}

TEST_F(HudMarkersTest, ShopAndSellMarkersFollowTheirUnlocksAndConditions) {
  struct Case {
    const char* name;
    bool sellUnlocked, full, shopUnlocked, canUpgrade;
    bool sellShown, shopShown;
  };
  const Case cases[] = {
      {"full truck, selling locked", false, true, false, false, false, false},
      {"full truck, selling open", true, true, false, false, true, false},
      {"not full", true, false, false, false, false, false},
      {"affordable upgrade, shop locked", false, false, false, true, false, false},
      {"affordable upgrade, shop open", false, false, true, true, false, true},
      {"shop open, nothing affordable", false, false, true, false, false, false},
  };
  Start(2);
  auto& upgrades = scene().CreateObject("Upgrades").AddComponent<UpgradeManager>();
  upgrades.Enabled(false);  // only its flag matters here
  UpgradeManager::instance = &upgrades;
  // Both buildings lie beyond a side edge, at x -500 and 2000 on a 1080 wide screen, so only the
  // flags decide whether a marker shows. One level runs through all the cases, so the markers must
  // switch off again as well as on.
  shop->transform().Position({-500, 100, 0});
  sell->transform().Position({2000, 100, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveManager::data->sellUnlocked = c.sellUnlocked;
    SaveManager::data->shopUnlocked = c.shopUnlocked;
    Truck().isFull = c.full;
    upgrades.canUpgrade = c.canUpgrade;
    Steps(1);
    EXPECT_EQ(Shown(Hud().sellIndicatorRect), c.sellShown);
    EXPECT_EQ(Shown(Hud().shopIndicatorRect), c.shopShown);
  }
}

// Headless only one frame in 60 is prepared for drawing, and frames of 1/60 s take a 0.02 s
// physics step only now and then: the markers are placed in the drawn frame whether or not it
// takes a step (else, in one phase of the two clocks, headless runs never showed a marker).
TEST_F(HudMarkersTest, MarkersArePlacedInTheDrawnFrameWhenOnlyOneInSixtyIsDrawn) {
  Start(2);
  auto& upgrades = scene().CreateObject("Upgrades").AddComponent<UpgradeManager>();
  upgrades.Enabled(false);
  UpgradeManager::instance = &upgrades;
  shop->transform().Position({-500, 100, 0});
  SaveManager::data->shopUnlocked = true;
  upgrades.canUpgrade = true;
  RenderSystem* render = RenderSystem::Find();
  ASSERT_NE(render, nullptr);
  render->NullDrawEvery(60);
  // Each pass shifts the step clock against the frame count by a sixth of a step.
  for (int phase = 0; phase < 6; ++phase) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    Steps(1);
    Hud().shopIndicatorRect->gameObject().SetActive(false);
    Frames(61);
    EXPECT_TRUE(Shown(Hud().shopIndicatorRect));
  }
}

TEST_F(HudMarkersTest, LevelsWithoutBuildingsOrTemplatesGetNoSuchMarkers) {
  // Runs at the end of BuildHud, before the HUD's first step. The shop lacks its building while
  // the sell building and the gold crate lack their templates, which covers both ways a marker can
  // be left out.
  configureHud = [](UIController& ui) {
    ui.shopBuilding = nullptr;
    ui.sellIndicator = nullptr;
    ui.goldCrateIndicator = nullptr;
  };
  Start(2);
  Hud().goldCrate = pickup;
  SaveManager::data->sellUnlocked = SaveManager::data->shopUnlocked = true;
  Truck().isFull = true;
  Steps(2);  // nothing to place, nothing breaks
  EXPECT_FALSE(Hud().shopIndicatorRect);
  EXPECT_FALSE(Hud().sellIndicatorRect);
  EXPECT_FALSE(Hud().goldCrateIndicatorRect);
  // The control case: this template is still set and no pick-up is assigned, yet the marker is
  // created, so it does not wait for a target.
  EXPECT_TRUE(Hud().speedBoostIndicatorRect);
}

TEST_F(HudMarkersTest, VehicleMarkersAreTintedFollowTheirVehicleAndGoOnArrival) {
  Start(2);
  auto vehicle = [&](const char* name, Vec3 at, Color color) -> NPCCarControllerPathfinding& {
    auto& o = scene().CreateObject(name);
    o.SetActive(false);  // parked, none of its hooks run: only its flags and position matter here
    o.transform().Position(at);
    auto& npc = o.AddComponent<NPCCarControllerPathfinding>();
    npc.currentColor = color;
    return npc;
  };
  auto& red = vehicle("Red", {-300, 900, 0}, Color{1, 0, 0, 1});
  auto& blue = vehicle("Blue", {1200, 2500, 0}, Color{0, 0, 1, 1});
  Hud().AddNewNPCIndicator(red);
  Hud().AddNewNPCIndicator(blue);
  ASSERT_EQ(Hud().NPCIndicators.size(), 2u);
  EXPECT_EQ(Hud().npcIndicatorWidth, 50);
  RectTransform& redMarker = *Hud().NPCIndicators[0];
  RectTransform& blueMarker = *Hud().NPCIndicators[1];
  EXPECT_FALSE(redMarker.gameObject().ActiveSelf()) << "hidden until a step places it";
  EXPECT_EQ(redMarker.gameObject().FindChild("Icon")->GetComponent<Image>()->color, red.currentColor);
  EXPECT_EQ(blueMarker.gameObject().FindChild("Icon")->GetComponent<Image>()->color, blue.currentColor);

  Steps(1);
  EXPECT_TRUE(redMarker.gameObject().ActiveSelf());
  EXPECT_TRUE(At(redMarker, Vec2(50, 900)));
  EXPECT_TRUE(At(blueMarker, Vec2(1030, 1870)));

  // The first vehicle arrives: its marker goes on the next step, the second keeps working.
  red.destinationReached = true;
  // Taken before the step, since the plain reference dangles once the marker is destroyed; a Ref
  // turns empty instead.
  Ref<GameObject> redMarkerObj = &redMarker.gameObject();
  Steps(1);
  EXPECT_FALSE(redMarkerObj);
  // Red's entry is taken out of the list, so blue moves from index 1 to index 0.
  ASSERT_EQ(Hud().NPCs.size(), 1u);
  EXPECT_EQ(Hud().NPCs[0].Get(), &blue);
  blue.transform().Position({540, 960, 0});
  Steps(1);
  EXPECT_FALSE(blueMarker.gameObject().ActiveSelf()) << "on screen: no marker";
  blue.transform().Position({500, -100, 0});
  Steps(1);
  EXPECT_TRUE(At(blueMarker, Vec2(500, 50)));

  // In the shop every marker hides; a vehicle destroyed meanwhile loses its marker afterwards.
  Truck().isShopping = true;
  Steps(1);
  EXPECT_FALSE(blueMarker.gameObject().ActiveSelf());
  Ref<GameObject> blueMarkerObj = &blueMarker.gameObject();
  scenes().Destroy(blue.gameObject());
  Steps(1);
  Truck().isShopping = false;
  Steps(2);
  EXPECT_TRUE(Hud().NPCs.empty());
  EXPECT_TRUE(Hud().NPCIndicators.empty());
  EXPECT_FALSE(blueMarkerObj);

  // A vehicle sent on again is added again with a fresh marker.
  auto& again = vehicle("Again", {-50, 100, 0}, Color{0, 1, 0, 1});
  Hud().AddNewNPCIndicator(again);
  Steps(1);
  ASSERT_EQ(Hud().NPCIndicators.size(), 1u);
  EXPECT_TRUE(At(*Hud().NPCIndicators[0], Vec2(50, 100)));
}

}  // namespace
}  // namespace pt::test
