// The tutorial level played through on a fresh record: fill the load in the base yard, sell it,
// buy the first upgrade, then open the three toll roads one after the other by clearing their
// snow and driving through their road blocks, until the three cars are home and the exit gate
// takes the truck to level 2.
#include "game/ui/WorldLabel.h"
#include "levels/LevelSceneFixture.h"

namespace pt::test {
namespace {

using Vehicle = NPCCarControllerPathfinding;

class Level1Scenario : public LevelSceneTest {
 protected:
  // The vehicle the named spawner sent out last.
  Vehicle* Spawned(const std::string& road) {
    auto* spawner = Obj("Spawner " + road).GetComponent<NPCVehicleInstantiator>();
    GameObject* v = spawner->CurrentVehicle();
    return v ? v->GetComponent<Vehicle>() : nullptr;
  }
  // Opens one toll road: its car waits at the block, the truck clears the snow and drives
  // through the block, then gets out of the way while the car drives home.
  void RescueTollCar(const std::string& road, int rescuedBefore) {
    SCOPED_TRACE(road);
    Vehicle* car = nullptr;
    ASSERT_TRUE(StepUntil([&] { return (car = Spawned(road)) && car->waitingForRoadUnlock; }, 20))
        << "no car waits at the road block of " << road;
    ClearField(road + " Snow");
    // The armed block carries its label; once the truck has switched it off the label goes.
    GameObject& block = Obj("Block " + road);
    Text* label = block.GetComponent<WorldLabel>()->label.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Drive through to free the car");
    PlaceTruck(block.transform().Position());
    EXPECT_FALSE(block.GetComponent<Collider>()->Enabled()) << "the truck switches the block off";
    Steps(1);
    EXPECT_FALSE(label->gameObject().ActiveInHierarchy()) << "the label stays after the block is off";
    PlaceTruck(Obj("Sell Zone").transform().Position() + Vec3(0, 0, 12));  // back in the yard
    ASSERT_TRUE(StepUntil([&] { return Gm().rescuedCars > rescuedBefore; }, 60))
        << "the car of " << road << " never got home; at "
        << (car ? car->transform().Position().x : 0) << ", " << (car ? car->transform().Position().z : 0);
  }
};

TEST_F(Level1Scenario, TheTutorialPlaysThroughToLevelTwo) {
  StartLevel(1);
  EXPECT_TRUE(Obj("Sell Lock").ActiveSelf());
  EXPECT_TRUE(Obj("Shop Lock").ActiveSelf());
  EXPECT_TRUE(Obj("Base Lock").ActiveSelf());
  EXPECT_FALSE(Obj("ObjectivesText").ActiveSelf()) << "objectives hidden until toll 1";
  EXPECT_FALSE(Obj("ObjectivesPanel").ActiveSelf()) << "the empty frame hides with its text";

  // 1. A full load in the base yard opens the sell zone.
  PlowField("Base Snow", true);
  ASSERT_TRUE(Truck().isFull) << "the yard holds enough snow for a full tutorial load";
  Steps(2);
  EXPECT_FALSE(Obj("Sell Lock").ActiveSelf());
  EXPECT_TRUE(Record().sellUnlocked);

  // 2. Selling the full load pays 50 coins, which opens the shop.
  Park("Sell Zone");
  ASSERT_TRUE(StepUntil([&] { return Truck().isDumping; }, 5)) << "the sale never started";
  ASSERT_TRUE(StepUntil([&] { return !Truck().isDumping; }, 15));
  Steps(100);  // the coins arrive after the tank has closed
  EXPECT_EQ(Gm().CurrentCoinAmount(), 50);
  Steps(2);
  EXPECT_FALSE(Obj("Shop Lock").ActiveSelf());

  // 3. The first upgrade costs what the first sale paid and opens toll road 1.
  Park("Shop Zone");
  ASSERT_TRUE(StepUntil([&] { return Truck().isShopping; }, 5)) << "the shop never opened";
  auto& shop = *UpgradeManager::instance.Get();
  ASSERT_TRUE(shop.canUpgradeSpeed);
  shop.UpgradeSpeed();
  shop.ExitUpgrades();
  EXPECT_EQ(Gm().CurrentCoinAmount(), 0);
  EXPECT_TRUE(Record().toll_1_Unlocked);
  Steps(2);
  EXPECT_FALSE(Obj("Base Lock").ActiveSelf());
  EXPECT_TRUE(Obj("ObjectivesText").ActiveSelf()) << "objectives shown from toll 1 on";
  EXPECT_TRUE(Obj("ObjectivesPanel").ActiveSelf());
  StepUntil([&] { return !Truck().isShopping; }, 5);

  // 4. The toll roads, in order; each arrival opens the next one.
  RescueTollCar("Toll 1", 0);
  EXPECT_TRUE(Record().toll_2_Unlocked);
  RescueTollCar("Toll 2", 1);
  EXPECT_TRUE(Record().toll_3_Unlocked);
  RescueTollCar("Toll 3", 2);
  EXPECT_TRUE(Record().allTollsUnlocked);
  ASSERT_TRUE(StepUntil([&] { return Gm().objectivesCompleted; }, 2));
  EXPECT_FALSE(Obj("ClosedSign").ActiveSelf()) << "the exit sign comes down";
  ExpectArrowAtExit();

  // 5. Through the exit gate to level 2.
  PlaceTruck(Obj("Exit Gate").transform().Position());
  ASSERT_TRUE(StepUntil([&] { return Gm().levelCompleted; }, 3));
  ASSERT_TRUE(StepUntil([&] { return scenes().ActiveSceneName() == "level_2"; }, 10));
  EXPECT_EQ(Record().currentLevel, 2);
}

}  // namespace
}  // namespace pt::test
