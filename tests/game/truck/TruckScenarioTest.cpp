// One load of snow, played through the joystick: drive up a snowy road, fill the load, stop in
// the dump zone and get paid the fill fraction of the truck's dump coin amount.
#include "game/truck/PlowFixture.h"

namespace pt::test {
namespace {

TEST_F(PlowTest, DriveFillStopInTheDumpZoneAndGetPaid) {
  BuildPlowScene();
  // Eight cells of 0.5 snow, hardness 1.25, up the road (+z); the dump zone past their end.
  std::vector<Cell> cells;
  for (int i = 0; i < 8; ++i) cells.push_back({{0, 0.5f, 4 + 2.5f * static_cast<float>(i)}, 0.5f, 1.25f});
  AddField(cells);
  AddZone("SnowDump", {0, 0.5f, 30}, {6, 2, 4});
  dumpAlign->transform().Position({0, 0.6f, 30});
  rb->Drag(1);  // the truck slows down by itself once the stick is let go
  Steps(1);
  ASSERT_FLOAT_EQ(car->maxSnowAmount, 10);
  int cleared = 0, dumped = 0;
  gm->OnSnowTriggerCleared.Add([&] { ++cleared; });
  gm->OnSnowDumped.Add([&] { ++dumped; });
  const int32_t coinsBefore = gm->CurrentCoinAmount();

  Hold({0, 1});
  float slowest = 1e9f;
  for (int i = 0; i < 1000 && truck->transform().Position().z < 29; ++i) {
    Steps(1);
    slowest = std::min(slowest, car->currentMoveSpeed);
  }
  ASSERT_GE(truck->transform().Position().z, 29) << "the truck never reached the dump zone";
  Release();
  EXPECT_EQ(cleared, 8);
  EXPECT_FLOAT_EQ(field->clearedPercent, 1);
  EXPECT_FLOAT_EQ(car->currentSnowAmount, 4) << "8 cells x 0.5 snow x collection speed 1";
  EXPECT_NEAR(slowest, 4 / 1.25f, 1e-4) << "each snowy cell drops the truck to its base speed over the hardness";

  // Let go inside the zone: the truck comes to a stop, parks and sells.
  for (int i = 0; i < 400 && !car->isDumping; ++i) Steps(1);
  ASSERT_TRUE(car->isDumping) << "the dump never started; truck at z " << truck->transform().Position().z;
  for (int i = 0; i < 400 && car->isDumping; ++i) Steps(1);
  EXPECT_FALSE(car->isDumping);

  EXPECT_EQ(gm->CurrentCoinAmount(), coinsBefore + 20) << "40 % of 50 coins";
  EXPECT_EQ(bannerText->text, "+$20");
  EXPECT_EQ(dumped, 1);
  EXPECT_FLOAT_EQ(car->currentSnowAmount, 0);
  EXPECT_NEAR(truck->transform().Position().z, 30, 0.1f) << "parked at the dump's align point";
  float heading = std::fmod(ToEuler(truck->transform().Rotation()).y + 360.0f, 360.0f);
  EXPECT_NEAR(heading, 270, 0.5f);
}

}  // namespace
}  // namespace pt::test
