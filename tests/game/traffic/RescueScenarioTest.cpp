// One rescue played through the joystick: a car waits at its road block, the truck drives
// through the block and plows the snow wall between the car and its destination, the car's way
// turns complete, it drives there, pays and opens the tutorial's next toll road.
#include "game/traffic/TrafficFixture.h"

namespace pt::test {
namespace {

class RescueScenarioTest : public TrafficTest {
 protected:
  // Steers the truck toward `target` (x, z) with the stick at full deflection until it is within
  // `within` units; false if it takes longer than `limit` steps. `each` runs after every step.
  template <class F>
  bool DriveTo(Vec2 target, float within, int limit, F each) {
    Joystick& js = Stick();
    for (int i = 0; i < limit; ++i) {
      Vec3 p = TruckObj().transform().Position();
      Vec2 d = target - Vec2(p.x, p.z);
      if (glm::length(d) < within) return true;
      js.Drag(kPress + glm::normalize(d) * js.radius);
      Steps(1);
      each();
    }
    return false;
  }
  inline static const Vec2 kPress{300, 300};
};

TEST_F(RescueScenarioTest, TheTruckOpensTheRoadPlowsTheWayAndTheCarArrivesAndPays) {
  SaveGameData& d = Record();
  d.sellUnlocked = d.shopUnlocked = d.toll_1_Unlocked = true;
  drivingTruck = true;
  truckAt = {10, 0.2f, -12};
  truckYaw = 270;
  ASSERT_TRUE(Load(Road({0, 0, -20}, -12, 20) + SnowWall(40, "Wall", 0) +
                   R"(, {"name": "Tutorial", "components": [{"type": "TutorialManager"}]})"))
      << scenes().LastError();
  Vehicle& car = Car();
  GameObject& carObj = Obj("Car");
  ASSERT_TRUE(StepUntil([&] { return car.waitingForRoadUnlock; }, 400)) << "the car reaches its road block";
  Steps(60);  // it stands; the truck has settled on the ground

  bool askedForHelp = false;
  auto watch = [&] { askedForHelp = askedForHelp || HelpFor(carObj); };
  Stick().PointerDown(kPress);
  // Across the road through the block, round onto the road and up through the snow wall.
  ASSERT_TRUE(DriveTo({-8, -12}, 1.5f, 600, watch));
  EXPECT_FALSE(Col("RoadBlock").Enabled()) << "the truck switched the block off";
  ASSERT_TRUE(DriveTo({-5, -6}, 1.5f, 600, watch));
  ASSERT_TRUE(DriveTo({0, -3}, 1.0f, 600, watch));
  EXPECT_TRUE(car.goingToExit) << "released once the truck was out of its way";
  ASSERT_TRUE(DriveTo({0, 6}, 1.5f, 800, watch));
  auto& wall = *Obj("Wall").GetComponent<SnowTriggersManagerPathfinding>();
  for (auto& cell : wall.snowTriggers) EXPECT_LE(cell.snowAmount, 0.2f) << "plowed";
  // Off the road, out of the car's way.
  ASSERT_TRUE(DriveTo({9, 10}, 1.5f, 600, watch));
  Stick().PointerUp();
  EXPECT_TRUE(askedForHelp) << "while the snow blocked its way the car asked for help";
  EXPECT_EQ(Record().carsUnblocked, 1);

  ASSERT_TRUE(StepUntil([&] { return car.destinationReached; }, 2500)) << "car at " << carObj.transform().Position().z;
  EXPECT_FALSE(HelpFor(carObj));
  EXPECT_EQ(Coins(), 150);
  EXPECT_EQ(Gm().rescuedCars, 1);
  EXPECT_EQ(BannerTitle(), "Car Rescued!");
  EXPECT_TRUE(Record().toll_2_Unlocked) << "the tutorial opened the second toll road";
  EXPECT_FALSE(Record().toll_3_Unlocked);
}

}  // namespace
}  // namespace pt::test
