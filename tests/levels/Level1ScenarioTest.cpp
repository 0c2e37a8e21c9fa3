// The tutorial level played through on a fresh record: fill the load in the base yard, sell it,
// buy the first upgrade, then open the three toll roads one after the other by clearing their
// snow and driving through their road blocks, until the three cars are home and the exit gate
// takes the truck to level 2. Along the way the step line keeps each step's instruction up until
// that step is done.
#include "game/ui/StepLine.h"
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
  // 1. A full load in the base yard opens the sell zone.
  void FillFirstLoad() {
    PlowField("Base Snow", true);
    ASSERT_TRUE(Truck().isFull) << "the yard holds enough snow for a full tutorial load";
    Steps(2);
  }
  // 2. Selling the full load pays 50 coins, which opens the shop. `whileSelling` runs every
  // step of the sale.
  void SellFirstLoad(const std::function<void()>& whileSelling = {}) {
    Park("Sell Zone");
    ASSERT_TRUE(StepUntil([&] { return Truck().isDumping; }, 5)) << "the sale never started";
    ASSERT_TRUE(StepUntil(
        [&] {
          if (whileSelling && Truck().isDumping) whileSelling();
          return !Truck().isDumping;
        },
        15));
    Steps(100);  // the coins arrive after the tank has closed
    EXPECT_EQ(Gm().CurrentCoinAmount(), 50);
    Steps(2);
  }
  // 3. The first upgrade costs what the first sale paid and opens toll road 1. `inShop` runs
  // once the shop is open, before the purchase.
  void BuyFirstUpgrade(const std::function<void()>& inShop = {}) {
    Park("Shop Zone");
    ASSERT_TRUE(StepUntil([&] { return Truck().isShopping; }, 5)) << "the shop never opened";
    if (inShop) inShop();
    auto& shop = *UpgradeManager::instance.Get();
    ASSERT_TRUE(shop.canUpgradeSpeed);
    shop.UpgradeSpeed();
    shop.ExitUpgrades();
    EXPECT_EQ(Gm().CurrentCoinAmount(), 0);
    EXPECT_TRUE(Record().toll_1_Unlocked);
    Steps(2);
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
        << "the car of " << road << " never got home; at " << (car ? car->transform().Position().x : 0) << ", "
        << (car ? car->transform().Position().z : 0);
  }
};

TEST_F(Level1Scenario, TheTutorialPlaysThroughToLevelTwo) {
  StartLevel(1);
  EXPECT_TRUE(Obj("Sell Lock").ActiveSelf());
  EXPECT_TRUE(Obj("Shop Lock").ActiveSelf());
  EXPECT_TRUE(Obj("Base Lock").ActiveSelf());
  EXPECT_FALSE(Obj("ObjectivesText").ActiveSelf()) << "objectives hidden until toll 1";
  EXPECT_FALSE(Obj("ObjectivesPanel").ActiveSelf()) << "the empty frame hides with its text";

  ASSERT_NO_FATAL_FAILURE(FillFirstLoad());
  EXPECT_FALSE(Obj("Sell Lock").ActiveSelf());
  EXPECT_TRUE(Record().sellUnlocked);

  ASSERT_NO_FATAL_FAILURE(SellFirstLoad());
  EXPECT_FALSE(Obj("Shop Lock").ActiveSelf());

  ASSERT_NO_FATAL_FAILURE(BuyFirstUpgrade());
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

// Each step's banner shows its text, then the step line keeps it (hidden while the truck sells
// or shops) until the step is done: the sale ends the sell step, the purchase the shop step, the
// freed car the toll step.
TEST_F(Level1Scenario, TheStepLineKeepsEachStepUntilItIsDone) {
  StartLevel(1);
  StepLine& line = *StepLine::instance.Get();
  const float banner = 6;  // seconds a step's banner stays
  auto expectStep = [&](const std::string& text, const char* bannerName) {
    SCOPED_TRACE(bannerName);
    ASSERT_TRUE(StepUntil([&] { return Obj(bannerName).ActiveSelf(); }, 2)) << "the step's banner never showed";
    EXPECT_EQ(line.CurrentText(), text);
    EXPECT_FALSE(line.Showing()) << "the line waits while the banner says the same";
    ASSERT_TRUE(StepUntil([&] { return line.Showing(); }, banner + 0.5f)) << "the line never took over";
    EXPECT_FALSE(Obj(bannerName).ActiveSelf());
    EXPECT_EQ(Obj("StepLine").GetComponentInChildren<Text>()->text, text);
    Steps(500);  // long after the banner: still shown, the step is not done
    EXPECT_TRUE(line.Showing());
    EXPECT_EQ(line.CurrentText(), text);
  };
  Steps(50);
  EXPECT_EQ(line.CurrentText(), "");
  EXPECT_FALSE(line.Showing());

  ASSERT_NO_FATAL_FAILURE(FillFirstLoad());
  ASSERT_NO_FATAL_FAILURE(expectStep("SELL ZONE OPEN! Drop your snow there", "Sell Unlocked"));
  int sellingSteps = 0;
  ASSERT_NO_FATAL_FAILURE(SellFirstLoad([&] {
    ++sellingSteps;
    EXPECT_FALSE(line.Showing()) << "the line hides during the sale";
  }));
  EXPECT_GT(sellingSteps, 0);
  EXPECT_NE(line.CurrentText(), "SELL ZONE OPEN! Drop your snow there") << "the sale ends the sell step";

  ASSERT_NO_FATAL_FAILURE(expectStep("SHOP OPEN! Buy an upgrade", "Shop Unlocked"));
  ASSERT_NO_FATAL_FAILURE(BuyFirstUpgrade([&] {
    EXPECT_TRUE(StepUntil([&] { return Obj("ShopPanel").ActiveSelf(); }, 3)) << "the shop panel never opened";
    EXPECT_FALSE(line.Showing()) << "the line hides in the shop";
    EXPECT_EQ(line.CurrentText(), "SHOP OPEN! Buy an upgrade");
  }));
  EXPECT_EQ(line.CurrentText(), "") << "the purchase ends the shop step";
  PlaceTruck(Obj("Sell Zone").transform().Position() + Vec3(0, 0, 12));  // out of the shop zone

  ASSERT_NO_FATAL_FAILURE(expectStep("A ROAD IS OPEN! Drive through the cones to free the car", "Toll Unlocked"));
  Vehicle* car = nullptr;
  ASSERT_TRUE(StepUntil([&] { return (car = Spawned("Toll 1")) && car->waitingForRoadUnlock; }, 20));
  ClearField("Toll 1 Snow");
  EXPECT_TRUE(line.Showing()) << "clearing the snow is not yet freeing the car";
  PlaceTruck(Obj("Block Toll 1").transform().Position());
  PlaceTruck(Obj("Sell Zone").transform().Position() + Vec3(0, 0, 12));  // out of the car's way
  EXPECT_TRUE(StepUntil([&] { return line.CurrentText().empty(); }, 2)) << "the freed car ends the toll step";
  EXPECT_TRUE(car->goingToExit);
  EXPECT_FALSE(line.Showing());
}

// The objectives-met step on a later level: its line stays until the exit gate is reached, and
// hides while game time stands still (the pause panel).
using ExitStep = LevelSceneTest;
TEST_F(ExitStep, StaysUntilTheLevelIsCompleted) {
  auto& r = Record();
  r.sellUnlocked = r.shopUnlocked = r.toll_1_Unlocked = r.toll_2_Unlocked = r.toll_3_Unlocked = true;
  r.allTollsUnlocked = true;
  StartLevel(2);
  StepLine& line = *StepLine::instance.Get();
  Gm().ObjectivesCompleted();
  ASSERT_TRUE(StepUntil([&] { return line.Showing(); }, 3.5f + 6 + 0.5f));
  EXPECT_EQ(line.CurrentText(), "ALL DONE! Drive to the exit");
  engine->clock().TimeScale(0);
  Steps(2);
  EXPECT_FALSE(line.Showing()) << "hidden while paused";
  engine->clock().TimeScale(1);
  Steps(2);
  EXPECT_TRUE(line.Showing());
  PlaceTruck(Obj("Exit Gate").transform().Position());
  ASSERT_TRUE(StepUntil([&] { return Gm().levelCompleted; }, 3));
  Steps(1);
  EXPECT_EQ(line.CurrentText(), "");
  EXPECT_FALSE(line.Showing());
}

}  // namespace
}  // namespace pt::test
