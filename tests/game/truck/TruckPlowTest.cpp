// Plowing, the load, the dump and shop zones, the exit gate and the other tagged contacts.
#include <cmath>

#include "game/truck/PlowFixture.h"

namespace pt::test {
namespace {

// ---- Plowing a cell ---------------------------------------------------------------------------

struct PlowCase {
  const char* name;
  // The cell's content. An amount above 0.2 counts as snow; the hardness then divides the base
  // speed, so hardness 2 gives 4 / 2 = 2 and hardness 4 gives 1.
  float amount, hardness;
  // Goes into isJoystickActive. With the finger up a snowy cell still slows the truck and is still
  // emptied, but nothing is added to the load.
  bool fingerDown;
  // The load before the contact, out of a capacity that the test sets to 10.
  float loadBefore;
  float expectedLoad;
  float expectedMoveSpeed;  // startMoveSpeed is 4
  bool expectFull;
};

class PlowCellTest : public PlowTest, public ::testing::WithParamInterface<PlowCase> {};

// Enters one cell and checks the load, the speed, the warning and the effects straight after the
// call, with no step between, so nothing gets a chance to recover or tween.
TEST_P(PlowCellTest, CellContentDecidesSlowDownAndLoad) {
  const PlowCase c = GetParam();
  BuildPlowScene();
  AddField({{{0, 0, 100}, c.amount, c.hardness}});
  Steps(1);
  // Set after the first frame, so that whatever the truck does on creation cannot replace the
  // case's values.
  car->maxSnowAmount = 10;
  car->currentSnowAmount = c.loadBefore;
  car->isJoystickActive = c.fingerDown;

  // The cell lies 100 units up the road, far from the parked truck, so this direct call is the
  // only contact it gets.
  car->OnTriggerBegin(CellCol(0));

  EXPECT_FLOAT_EQ(car->currentSnowAmount, c.expectedLoad);
  EXPECT_FLOAT_EQ(car->moveSpeed, c.expectedMoveSpeed);
  EXPECT_EQ(car->isFull, c.expectFull);
  EXPECT_EQ(warning->ActiveSelf(), c.expectFull);
  // The comparison is strict: a cell of exactly 0.2 is treated as cleared and gives no slow-down,
  // haptics or debris.
  const bool snowy = c.amount > 0.2f;
  EXPECT_EQ(car->canPlayHaptics, snowy);
  EXPECT_EQ(debris->IsPlaying(), snowy);
  EXPECT_FLOAT_EQ(field->snowTriggers[0].snowAmount, 0) << "the cell is emptied in every case";
  EXPECT_FLOAT_EQ(car->startMoveSpeed, 4) << "the base speed never changes";
}

// Being full is decided by the load before the contact. From 9.8 the sum 10.3 is cut to 10 and the
// warning stays off; only the next snowy cell, met at 10, raises it.
INSTANTIATE_TEST_SUITE_P(Cells, PlowCellTest,
                         ::testing::Values(PlowCase{"Snowy", 0.5f, 2, true, 0, 0.5f, 2, false},
                                           PlowCase{"HardSnow", 0.4f, 4, true, 1, 1.4f, 1, false},
                                           PlowCase{"ExactlyTheThresholdIsCleared", 0.2f, 2, true, 0, 0, 4, false},
                                           PlowCase{"FingerUpLoadsNothingButSlows", 0.5f, 2, false, 0, 0, 2, false},
                                           PlowCase{"ClampsAtCapacityWithoutFull", 0.5f, 2, true, 9.8f, 10, 2, false},
                                           PlowCase{"AtCapacityRaisesTheWarning", 0.5f, 2, true, 10, 10, 2, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Follows one load of 0.5 into the two things that show it: the emission rate, which changes
// within the call, and the heap, which needs time to grow.
TEST_F(PlowTest, LoadGrowsTheHeapAndTheCollectingEffect) {
  BuildPlowScene();
  AddField({{{0, 0, 100}, 0.5f, 2}});
  Steps(1);
  const float startZ = car->startSnowScaleZ;
  ASSERT_FLOAT_EQ(startZ, 2);  // the fixture's heap scale; the truck starts empty
  EXPECT_FLOAT_EQ(HeapZ(), 0);
  car->isJoystickActive = true;
  car->OnTriggerBegin(CellCol(0));
  EXPECT_FLOAT_EQ(collecting->EmissionRateMultiplier(), 0.5f * 10);
  EXPECT_TRUE(collecting->IsPlaying());
  // 60 steps of 0.02 s are 1.2 s, enough for the tween to reach its end value.
  Steps(60);  // the heap is tweened over one second
  // The heap's length is the load's share of the capacity times the scale it had in the scene: 0.5
  // * 2 / 10 = 0.1.
  EXPECT_NEAR(HeapZ(), 0.5f * startZ / 10, 1e-4);
}

TEST_F(PlowTest, FillsTwiceAsFastBeforeAllTollsAreOpen) {
  // Has to come before the scene is built, as the save data is meant to be in place by then.
  SaveManager::data->allTollsUnlocked = false;
  BuildPlowScene();
  AddField({{{0, 0, 100}, 0.5f, 2}});
  Steps(1);
  car->isJoystickActive = true;
  car->OnTriggerBegin(CellCol(0));
  EXPECT_FLOAT_EQ(car->currentSnowAmount, 1);
}

// With a capacity of 1 the first two cells bring the load to 0.5 and then exactly 1, which is not
// yet full. The third finds no room, sets the flag and leaves the load at 1.
TEST_F(PlowTest, FullLoadStaysFullUntilDumped) {
  BuildPlowScene();
  AddField({{{0, 0, 100}, 0.5f, 2}, {{0, 0, 104}, 0.5f, 2}, {{0, 0, 108}, 0.5f, 2}});
  Steps(1);
  car->maxSnowAmount = 1;
  car->isJoystickActive = true;
  car->OnTriggerBegin(CellCol(0));
  car->OnTriggerBegin(CellCol(1));
  EXPECT_FLOAT_EQ(car->currentSnowAmount, 1);
  EXPECT_FALSE(car->isFull);
  car->OnTriggerBegin(CellCol(2));
  EXPECT_TRUE(car->isFull);
  EXPECT_FLOAT_EQ(car->currentSnowAmount, 1);
}

struct RecoveryCase {
  const char* name;
  float secondsAfterSnow;
  bool leave;  // leave the snowy cell (else enter a cleared one)
  float expectedMoveSpeed;
};

class SpeedRecoveryTest : public PlowTest, public ::testing::WithParamInterface<RecoveryCase> {};

// Slows the truck on a snowy cell, waits, then either leaves that cell or enters a cleared one.
// Both ways may restore the speed, but only once enough time has passed since the snow.
TEST_P(SpeedRecoveryTest, TargetSpeedReturnsOnlyAfterTheDelay) {
  const RecoveryCase c = GetParam();
  BuildPlowScene();
  AddField({{{0, 0, 100}, 0.5f, 2}, {{0, 0, 104}, 0, 1}});
  Steps(1);
  car->OnTriggerBegin(CellCol(0));
  ASSERT_FLOAT_EQ(car->moveSpeed, 2);
  // Rounded rather than cut, because a float quotient just under a whole number would lose a step.
  // 0.5 s gives 25 steps and 0.8 s gives 40.
  Steps(static_cast<int>(std::lround(c.secondsAfterSnow / kDt)));
  if (c.leave)
    car->OnTriggerEnd(CellCol(0));
  else
    car->OnTriggerBegin(CellCol(1));
  EXPECT_FLOAT_EQ(car->moveSpeed, c.expectedMoveSpeed);
  if (c.leave) {
    EXPECT_EQ(field->snowTriggers[0].occupiedCount, 0) << "leaving frees the cell";
  }
}

// The pairs of 0.5 s and 0.8 s enclose the delay from both sides without fixing its exact length.
INSTANTIATE_TEST_SUITE_P(Recovery, SpeedRecoveryTest,
                         ::testing::Values(RecoveryCase{"LeaveSoon", 0.5f, true, 2},
                                           RecoveryCase{"LeaveLate", 0.8f, true, 4},
                                           RecoveryCase{"ClearedCellSoon", 0.5f, false, 2},
                                           RecoveryCase{"ClearedCellLate", 0.8f, false, 4}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- Dumping ----------------------------------------------------------------------------------

class DumpTest : public PlowTest {
 protected:
  // The truck parked (not moving) inside a dump zone with `load` of 10.
  void ParkWithLoad(float load) {
    BuildPlowScene();
    // Put where the truck stands, so the stay rule can fire without any driving. The align point
    // shares the spot, and parking hardly moves the truck.
    zone = &AddZone("SnowDump", {0, 0.5f, 0});
    dumpAlign->transform().Position({0, 0.6f, 0});
    // This step runs with an empty truck, so no dump can start before the load is set and the
    // event is being counted.
    Steps(1);
    car->currentSnowAmount = load;
    dumpedEvents = 0;
    gm->OnSnowDumped.Add([this] { ++dumpedEvents; });
  }
  // Set by ParkWithLoad and null until then; the scene owns the collider.
  BoxCollider* zone = nullptr;
  int dumpedEvents = 0;
};

// Follows one sale from start to finish. The pay is the filled share of the truck's 50 coins, cut
// to a whole number: 0.31 * 50 = 15.5 gives 15.
TEST_F(DumpTest, ASaleParksEmptiesAndPaysTheFillFraction) {
  ParkWithLoad(3.1f);  // 31 % of 10: pays 15 (15.5 truncated)
  const int32_t coinsBefore = gm->CurrentCoinAmount();
  Steps(2);  // the stay rule starts the dump
  ASSERT_TRUE(car->isDumping);
  const float start = Now();
  // Nothing leaves during the first 1.2 s: sell camera at 0.2 s, tank opens at 0.7 s.
  while (car->currentSnowAmount >= 3.1f && Now() < start + 3) Steps(1);
  // The loop above gives up after 3 s, so a dump that never lets snow go fails here instead of
  // hanging. The margin is 2.5 steps, or 0.05 s.
  EXPECT_NEAR(Now() - start, 1.2f, 2.5f * kDt);
  EXPECT_TRUE(sellCam->ActiveSelf());
  EXPECT_TRUE(dumpingFx->ActiveSelf());
  // 3.1 units at 15 per second take about 0.2 s, then 1.2 s to close up.
  Steps(100);
  EXPECT_FALSE(car->isDumping);
  EXPECT_FALSE(sellCam->ActiveSelf());
  EXPECT_FALSE(dumpingFx->ActiveSelf());
  EXPECT_FLOAT_EQ(car->currentSnowAmount, 0);
  EXPECT_FLOAT_EQ(HeapZ(), 0);
  EXPECT_EQ(gm->CurrentCoinAmount(), coinsBefore + 15);
  EXPECT_EQ(bannerText->text, "+$15");
  EXPECT_TRUE(banner->ActiveSelf());
  EXPECT_TRUE(moneyFx->ActiveSelf());
  EXPECT_EQ(dumpedEvents, 1);
  EXPECT_GT(pile->transform().LocalScale().y, 0.1f) << "the pile grew while the snow left";
}

// The load must be above 30 %, not equal to it. 120 steps give the stay rule 2.4 s in which it
// must not fire.
TEST_F(DumpTest, ALoadAtTheThresholdDoesNotStart) {
  ParkWithLoad(3.0f);  // exactly 30 %
  Steps(120);
  EXPECT_FALSE(car->isDumping);
  EXPECT_FLOAT_EQ(car->currentSnowAmount, 3.0f);
  EXPECT_EQ(dumpedEvents, 0);
}

TEST_F(DumpTest, TheSameZoneWaitsAfterADumpAnotherStartsAtOnce) {
  ParkWithLoad(5);
  Steps(200);
  ASSERT_FALSE(car->isDumping);
  ASSERT_EQ(dumpedEvents, 1);
  // Read after the dump has ended, when it holds the end time from which the 3 s wait is counted.
  const float dumpEnd = car->lastZoneTime;
  // The truck was empty until now, so the load was no reason to dump. From here on only the wait
  // holds the next one back.
  car->currentSnowAmount = 5;
  // Still parked in the same zone: nothing until 3 s after the end of the dump.
  while (Now() < dumpEnd + 2.9f) {
    Steps(1);
    ASSERT_FALSE(car->isDumping) << "at " << Now() - dumpEnd << " s after the dump";
  }
  // Ten steps are 0.2 s and carry the clock from about 2.9 s past the 3 s limit.
  Steps(10);
  EXPECT_TRUE(car->isDumping);
  Steps(200);

  // A second zone starts at once after the first zone's dump.
  BoxCollider& other = AddZone("SnowDump", {0, 0.5f, 50});
  car->currentSnowAmount = 5;
  // The second dump ended well under 3 s ago, so the first zone would still refuse. This one is 50
  // units away, hence the direct call.
  car->OnTriggerStay(other);
  EXPECT_TRUE(car->isDumping);
}

TEST_F(DumpTest, DrivingInStartsOnlyWithAutoSnap) {
  ParkWithLoad(5);
  // No step runs from here to the end, so the flag is not worked out afresh and the stay rule
  // cannot start the dump instead.
  car->isMoving = true;  // arriving at speed
  car->OnTriggerBegin(*zone);
  EXPECT_FALSE(car->isDumping) << "without snapping the truck has to stop inside";
  car->autoSnapZones = true;
  car->OnTriggerBegin(*zone);
  EXPECT_TRUE(car->isDumping);
  EXPECT_TRUE(car->lastZoneCol.Get() == zone);
  EXPECT_FLOAT_EQ(car->lastZoneTime, 0) << "the entering rule does not stamp the zone time";
}

// ---- Exit gate --------------------------------------------------------------------------------

struct GateCase {
  const char* name;
  // The gate completes the level only when the objectives are met and the level is not already
  // complete.
  bool objectivesMet, alreadyCompleted;
  float load;
  bool expectCompleted;
};

class ExitGateTest : public PlowTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ExitGateTest, CompletesOnlyWithObjectivesMetAndEmptiesAtOnce) {
  const GateCase c = GetParam();
  BuildPlowScene();
  auto& gateCol = gate->AddComponent<BoxCollider>();
  gateCol.IsTrigger(true);
  Steps(1);
  // Written before the handlers are added, so this change is not counted among the coin events
  // below.
  gm->CurrentCoinAmount(100);
  gm->objectivesCompleted = c.objectivesMet;
  gm->levelCompleted = c.alreadyCompleted;
  car->currentSnowAmount = c.load;
  int dumped = 0, completed = 0, increased = 0;
  gm->OnSnowDumped.Add([&] { ++dumped; });
  gm->OnLevelCompleted.Add([&] { ++completed; });
  gm->OnCoinIncreased.Add([&] { ++increased; });

  car->OnTriggerBegin(gateCol);

  EXPECT_EQ(completed, c.expectCompleted ? 1 : 0);
  // The load leaves only together with a completion. A refused gate keeps all 6 units on board.
  const bool dumps = c.expectCompleted && c.load > 0;
  EXPECT_EQ(dumped, dumps ? 1 : 0);
  EXPECT_FLOAT_EQ(car->currentSnowAmount, dumps ? 0 : c.load) << "emptied within the call";
  EXPECT_FALSE(car->isDumping);
  EXPECT_EQ(gm->CurrentCoinAmount(), 100) << "no pay at the gate";
  if (dumps) {
    EXPECT_EQ(increased, 1) << "the coin amount is written back unchanged";
    EXPECT_EQ(gm->lastCoinChangeAmount, 0);
    EXPECT_FALSE(banner->ActiveSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(Gate, ExitGateTest,
                         ::testing::Values(GateCase{"EmptyTruck", true, false, 0, true},
                                           GateCase{"LoadedTruck", true, false, 6, true},
                                           GateCase{"ObjectivesOpen", false, false, 6, false},
                                           GateCase{"SecondTime", true, true, 6, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- Shop zone --------------------------------------------------------------------------------

struct HeadingCase {
  float arriving;
  // Both headings are in degrees; the truck parks at either 0 or 180.
  float parked;
};

class ShopHeadingTest : public PlowTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(ShopHeadingTest, ParksFacingTheNearerOfTheTwoHeadings) {
  const HeadingCase c = GetParam();
  BuildPlowScene();
  BoxCollider& shop = AddZone("Upgrades", {0, 0.5f, 0});
  // Away from the truck's start, so the position check proves that it was moved to the align
  // point.
  shopAlign->transform().Position({1, 0.6f, 2});
  Steps(1);
  rb->Rotation(FromEuler(Vec3(0, c.arriving, 0)));
  car->OnTriggerStay(shop);
  ASSERT_TRUE(car->isShopping);
  Steps(60);
  float y = ToEuler(truck->transform().Rotation()).y;
  // Brings the angle into 0 to 360, as the conversion may return a negative one: -90 becomes 270.
  y = std::fmod(y + 360.0f, 360.0f);
  // Measures the shorter way round the circle. For 359.8 against 0 the plain difference is 359.8,
  // while the other way is 0.2.
  EXPECT_NEAR(std::min(std::fabs(y - c.parked), 360 - std::fabs(y - c.parked)), 0, 0.5f);
  EXPECT_NEAR(glm::distance(Horizontal(truck->transform().Position()), Vec2(1, 2)), 0, 0.05f);
}

// Headings strictly between 90 and 270 park at 180 and the rest at 0. The cases at 90 and 91, and
// at 269 and 270, pin both edges, and the ties go to 0.
INSTANTIATE_TEST_SUITE_P(Headings, ShopHeadingTest,
                         ::testing::Values(HeadingCase{91, 180}, HeadingCase{269, 180}, HeadingCase{180, 180},
                                           HeadingCase{90, 0}, HeadingCase{270, 0}, HeadingCase{10, 0},
                                           HeadingCase{350, 0}),
                         [](const auto& p) { return "Arriving" + std::to_string(int(p.param.arriving)); });

TEST_F(PlowTest, ShopVisitSwitchesCameraThenWaitsForTheShop) {
  BuildPlowScene();
  BoxCollider& shop = AddZone("Upgrades", {0, 0.5f, 0});
  Steps(1);
  car->OnTriggerStay(shop);
  ASSERT_TRUE(car->isShopping);
  // After 9 steps, 0.18 s, the camera is still off; after two more, at 0.22 s, it is on.
  Steps(9);
  EXPECT_FALSE(shopCam->ActiveSelf());
  Steps(2);
  EXPECT_TRUE(shopCam->ActiveSelf());
  // Full deflection to the right for 2 s: the stick is ignored for as long as the visit lasts.
  Hold({1, 0});
  Steps(100);
  EXPECT_TRUE(car->isShopping) << "no shop in this scene closes the visit";
  EXPECT_FALSE(car->isMoving) << "the truck does not drive while shopping";
}

// ---- Other tagged contacts --------------------------------------------------------------------

TEST_F(PlowTest, RoadBlocksSwitchOffAndSnowfallFollowsTheRegrowthArea) {
  BuildPlowScene();
  BoxCollider& block = AddZone("NPCVehicleStopTrigger", {0, 0.5f, 100});
  BoxCollider& regen = AddZone("SnowRegenArea", {0, 0.5f, 200});
  Steps(1);
  car->OnTriggerBegin(block);
  EXPECT_FALSE(block.Enabled());
  car->OnTriggerBegin(regen);
  EXPECT_TRUE(storm->IsPlaying());
  car->OnTriggerEnd(regen);
  EXPECT_FALSE(storm->IsPlaying());
}

}  // namespace
}  // namespace pt::test
