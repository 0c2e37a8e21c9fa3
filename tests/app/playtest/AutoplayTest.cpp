// The automatic player on small scenes: it plows, sells a full load and leaves through the exit,
// all through the joystick.
#include "app/playtest/Autoplay.h"
#include "app/Registration.h"
#include "game/truck/PlowFixture.h"
#include "platform/services/UiOverlayPresenter.h"

namespace pt::test {
namespace {

class AutoplayTest : public PlowTest {
 protected:
  AutoplayTest() : PlowTest(TruckOnScreenSystems()) { RegisterComponentTypes(); }
  // Plays until `done` holds or `seconds` of game time pass; returns whether it held.
  template <class F>
  bool PlayUntil(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt) && !done(); ++i) {
      player.Tick(*engine);
      Steps(1);
    }
    return done();
  }
  Autoplay player{11};
};

TEST_F(AutoplayTest, PlowsAFullLoadAndSellsIt) {
  BuildPlowScene();
  std::vector<Cell> cells;
  for (int x = 0; x < 5; ++x)
    for (int z = 0; z < 6; ++z)
      cells.push_back({{-10 + 5.0f * static_cast<float>(x), 0.5f, 10 + 5.0f * static_cast<float>(z)}, 0.5f, 1.25f});
  AddField(cells);
  AddZone("SnowDump", {0, 0.5f, -20});
  dumpAlign->transform().Position({0, 0.6f, -20});
  Steps(1);
  const int32_t before = gm->CurrentCoinAmount();
  ASSERT_TRUE(PlayUntil([&] { return car->currentSnowAmount >= 8; }, 120)) << player.Goal();
  EXPECT_TRUE(PlayUntil([&] { return player.Goal() == "sell"; }, 1)) << "decided within its next look at the map";
  ASSERT_TRUE(PlayUntil([&] { return gm->CurrentCoinAmount() > before; }, 60)) << player.Goal();
  EXPECT_GE(gm->CurrentCoinAmount() - before, 40) << "a load of at least 80 % sold";
}

TEST_F(AutoplayTest, LeavesThroughTheExitOnceTheObjectivesAreMet) {
  BuildPlowScene({20, 0.6f, -10});
  auto& gateCol = gate->AddComponent<BoxCollider>();
  gateCol.Size({6, 3, 2});
  gateCol.IsTrigger(true);
  Steps(1);
  gm->objectivesCompleted = true;
  ASSERT_TRUE(PlayUntil([&] { return gm->levelCompleted; }, 30)) << player.Goal();
  player.Tick(*engine);
  EXPECT_EQ(player.Goal(), "leave the level");
}

// The debugger screen opened by a burst of presses is closed with one tap before the player
// goes on driving; it never stays open.
TEST_F(AutoplayTest, ClosesTheMediationDebugger) {
  BuildPlowScene();
  Steps(1);
  UiOverlayPresenter overlays;
  for (int round = 0; round < 2; ++round) {
    overlays.ShowMediationDebugger({"Rewarded video: ready"});
    ASSERT_TRUE(overlays.DebuggerOpen());
    ASSERT_TRUE(PlayUntil([&] { return !overlays.DebuggerOpen(); }, 2)) << player.Goal();
    PlayUntil([] { return false; }, 1);
    EXPECT_NE(player.Goal(), "close the debugger");
  }
}

}  // namespace
}  // namespace pt::test
