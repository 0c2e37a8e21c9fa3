// The rescued vehicle: approaching, waiting at a road block, released in the first step whose
// look-ahead hits nothing, driving under navigation (trailing the truck while snow blocks the
// way), arriving and paying, and the tutorial chain its arrivals advance.
#include <cmath>

#include "game/traffic/TrafficFixture.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace pt::test {
namespace {

// The leading comma lets this entry be appended to the object list that Road returns. Tests that
// check the toll flags load it together with the road.
constexpr const char* kTutorial = R"(, {"name": "Tutorial", "components": [{"type": "TutorialManager"}]})";

// One car runs through its whole life here: it starts at z -20, the road block is at -12 and the
// destination at 20. The phases build on each other, so a step count changed early on shifts the
// state that later checks rely on.
TEST_F(TrafficTest, ACarWaitsAtItsRoadBlockIsReleasedOnceItOpensAndArrivesAndPays) {
  ASSERT_TRUE(Load(Road({0, 0, -20}, -12, 20) + kTutorial)) << scenes().LastError();
  Steps(1);
  Vehicle& car = Car();
  // The body colour is one of the template's and tints the paint.
  bool known = false;
  for (const Color& c : car.startRandomColors) known = known || c == car.currentColor;
  EXPECT_TRUE(known);
  // The paint keeps the shared material (cars draw instanced) and takes its colour per instance.
  const MeshRenderer& paint = *Obj("Paint").GetComponent<MeshRenderer>();
  EXPECT_FALSE(paint.HasMaterialInstance());
  Color drawn = paint.DrawMaterial().MainColor();
  // The drawn colour is the material's colour times the tint, so the tint has to hold the
  // quotient. With a material red of 0.5 and a wanted red of 0.4 the tint would be 0.8.
  EXPECT_NEAR(drawn.r * paint.tint.r, car.currentColor.r, 1e-5f);
  EXPECT_NEAR(drawn.g * paint.tint.g, car.currentColor.g, 1e-5f);
  EXPECT_NEAR(drawn.b * paint.tint.b, car.currentColor.b, 1e-5f);

  // Approaching: pushed along its own axis, speeding up.
  Steps(20);
  EXPECT_GT(Obj("Car").transform().Position().z, -20);
  EXPECT_FALSE(car.waitingForRoadUnlock);
  // The agent stays off during the approach, so the movement checked above comes from the body
  // alone.
  EXPECT_FALSE(Agent().Enabled());

  // Waiting: the block is in the look-ahead; the car eases to a stand with the effect overhead.
  ASSERT_TRUE(StepUntil([&] { return car.waitingForRoadUnlock; }, 300));
  GameObject* fx = Find("WaitingFx");
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->Parent(), &Obj("Car"));
  EXPECT_EQ(fx->transform().LocalPosition(), Vec3(0, 5, -1));
  Steps(200);
  // The speed fades out instead of dropping to zero, hence 200 steps of 0.02 s, 4 s in all, and a
  // tolerance in place of an exact zero.
  EXPECT_LT(Agent().speed, 0.05f);
  float standZ = Obj("Car").transform().Position().z;
  // The block is placed at -12, so standing below -14 keeps the car's origin more than 2 units
  // away from it.
  EXPECT_LT(standZ, -12 - 2) << "it stands before the block";
  EXPECT_FALSE(car.goingToExit);
  EXPECT_EQ(Record().carsUnblocked, 0);

  // The truck switches the block off: released in that very step.
  Col("RoadBlock").Enabled(false);
  Steps(1);
  EXPECT_FALSE(car.waitingForRoadUnlock);
  EXPECT_TRUE(car.goingToExit);
  EXPECT_TRUE(Agent().Enabled());
  // The body turns kinematic as the agent takes over, so that physics and navigation do not both
  // move the car.
  EXPECT_TRUE(Body().IsKinematic());
  // The release replaces the car's own speed with the truck's starting speed.
  EXPECT_FLOAT_EQ(car.moveSpeed, Truck().startMoveSpeed);
  EXPECT_TRUE(Obj("Marker").ActiveSelf());
  EXPECT_EQ(CountNamed("WaitingFx"), 0u);
  EXPECT_EQ(CountNamed("UnlockedFx"), 1u);
  // This counter moves at the release. The rescue itself is counted on arrival, in rescuedCars
  // below.
  EXPECT_EQ(Record().carsUnblocked, 1);

  // Driving to the destination and arriving.
  ASSERT_TRUE(StepUntil([&] { return car.destinationReached; }, 2000))
      << "car at z " << Obj("Car").transform().Position().z;
  EXPECT_FALSE(car.goingToExit);
  EXPECT_FALSE(Obj("Marker").ActiveSelf());
  EXPECT_TRUE(Obj("MoneyBurst").ActiveSelf());
  EXPECT_EQ(Coins(), 150);
  EXPECT_EQ(BannerTitle(), "Car Rescued!");
  EXPECT_EQ(Gm().rescuedCars, 1);
  EXPECT_TRUE(Record().toll_2_Unlocked) << "the arrival advances the tutorial chain";
  // The exit counter stays at zero because this destination is not tagged as an exit. The
  // CarAtAnExit case further down covers the other outcome.
  EXPECT_EQ(Record().carsExited, 0);

  // Arrived without stopAtDestination: it drives on along the destination's axis by its body.
  Steps(2);
  // Control passes back from the agent to the body. Both switches have to flip, since a body left
  // kinematic would not respond to forces and an enabled agent would go on steering.
  EXPECT_FALSE(Agent().Enabled());
  EXPECT_FALSE(Body().IsKinematic());
  float z0 = Obj("Car").transform().Position().z;
  Steps(25);
  // 25 steps are 0.5 s, so the car has to keep more than 1 unit per second after arriving.
  EXPECT_GT(Obj("Car").transform().Position().z, z0 + 0.5f);
  EXPECT_NEAR(Obj("Car").transform().Position().x, 0, 0.5f);

  // A second contact with the destination pays and counts nothing.
  car.OnTriggerBegin(Col("Destination"));
  EXPECT_EQ(Coins(), 150);
  EXPECT_EQ(Gm().rescuedCars, 1);
}

// One arrival and its expected outcome. An empty banner means that no title appears, and the last
// three numbers are the totals after this single arrival.
struct ArrivalCase {
  const char* name;
  const char* tpl;
  int32_t payment;
  bool exitTagged;
  const char* banner;
  int32_t cars, buses, exited;
};

class ArrivalTest : public TrafficTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ArrivalTest, PaysCountsAndAdvancesTheTutorial) {
  const ArrivalCase& c = GetParam();
  // Starting from 10 coins shows that the payment is added to the balance: the paid car ends at
  // 160, the paid bus at 90 and the unpaid ones stay at 10.
  Record().coinCount = 10;
  // The vehicle gets the same exit tag in all cases. What varies is whether the destination
  // carries it.
  std::string fields = R"("destinationPayment": )" + std::to_string(c.payment) + R"(, "exitTag": "NPCExitTrigger")";
  ASSERT_TRUE(Load(Road({0, 0, 5}, NAN, 14, fields, c.exitTagged ? "NPCExitTrigger" : "Untagged", c.tpl) + kTutorial))
      << scenes().LastError();
  ASSERT_TRUE(StepUntil([&] { return Car().destinationReached; }, 500));
  EXPECT_EQ(Coins(), 10 + c.payment);
  EXPECT_EQ(BannerTitle(), c.banner);
  // The burst needs a payment of at least 1, so an unpaid arrival leaves it hidden although the
  // rescue still counts.
  EXPECT_EQ(Obj("MoneyBurst").ActiveSelf(), c.payment >= 1);
  EXPECT_EQ(Gm().rescuedCars, c.cars);
  EXPECT_EQ(Gm().rescuedBuses, c.buses);
  EXPECT_EQ(Record().carsExited, c.exited);
  EXPECT_TRUE(Record().toll_2_Unlocked) << "paid or not, an arrival advances the tutorial";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArrivalTest,
                         ::testing::Values(ArrivalCase{"PaidCar", "car", 150, false, "Car Rescued!", 1, 0, 0},
                                           ArrivalCase{"PaidBus", "bus", 80, false, "Bus Rescued!", 0, 1, 0},
                                           ArrivalCase{"UnpaidCar", "car", 0, false, "", 1, 0, 0},
                                           ArrivalCase{"UnpaidBus", "bus", 0, false, "", 0, 1, 0},
                                           ArrivalCase{"CarAtAnExit", "car", 150, true, "Car Rescued!", 1, 0, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// The toll flags on both sides of one arrival. The chain's position is set through the flags, so
// no case needs several vehicles.
struct ChainCase {
  const char* name;
  bool toll2, toll3, all;  // flags before the arrival
  bool toll2After, toll3After, allAfter;
};

class TutorialChainTest : public TrafficTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(TutorialChainTest, EachArrivalOpensTheNextTollOnly) {
  const ChainCase& c = GetParam();
  // The flags are written before the scene loads, so the tutorial manager starts from the chosen
  // position in the chain.
  Record().toll_1_Unlocked = true;
  Record().toll_2_Unlocked = c.toll2;
  Record().toll_3_Unlocked = c.toll3;
  Record().allTollsUnlocked = c.all;
  ASSERT_TRUE(Load(Road({0, 0, 5}, NAN, 14) + kTutorial)) << scenes().LastError();
  ASSERT_TRUE(StepUntil([&] { return Car().destinationReached; }, 500));
  EXPECT_EQ(Record().toll_2_Unlocked, c.toll2After);
  EXPECT_EQ(Record().toll_3_Unlocked, c.toll3After);
  EXPECT_EQ(Record().allTollsUnlocked, c.allAfter);
}

// Each row picks up where the previous one ended. An arrival sets the first flag that is still
// false and no further one, so toll 2 and toll 3 never open together, and with all flags set
// nothing changes.
INSTANTIATE_TEST_SUITE_P(Chain, TutorialChainTest,
                         ::testing::Values(ChainCase{"FirstArrival", false, false, false, true, false, false},
                                           ChainCase{"SecondArrival", true, false, false, true, true, false},
                                           ChainCase{"ThirdArrival", true, true, false, true, true, true},
                                           ChainCase{"AllOpenAlready", true, true, true, true, true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// The release depends on the whole look-ahead being free, not on the road block itself. Here the
// truck takes the block's place in the cast.
TEST_F(TrafficTest, AWaitingCarThatStillSeesTheTruckStaysWaitingUntilTheCastIsClear) {
  ASSERT_TRUE(Load(Road({0, 0, -20}, -12, 20))) << scenes().LastError();
  ASSERT_TRUE(StepUntil([&] { return Car().waitingForRoadUnlock; }, 300));
  Steps(100);
  float z = Obj("Car").transform().Position().z;
  // The truck stands right in front of the car as it opens the block.
  MoveTruck({0, 0.5f, z + 5});
  // The truck has to be in place for a step before the block opens. In the reverse order there
  // could be a step with a free view, which would release the car at once.
  Steps(1);
  Col("RoadBlock").Enabled(false);
  Steps(30);
  EXPECT_TRUE(Car().waitingForRoadUnlock);
  EXPECT_LT(Agent().speed, 0.05f);
  MoveTruck({20, 0.5f, 25});
  // One step is enough again: the first cast without a hit releases the car, however long it has
  // waited.
  Steps(1);
  EXPECT_FALSE(Car().waitingForRoadUnlock);
  EXPECT_TRUE(Car().goingToExit);
}

// The car is loaded with goingToExit already true, so it skips approach and release and the block
// at -12 is in its way while it drives.
TEST_F(TrafficTest, ADrivingCarIgnoresRoadBlocksButAlwaysStopsForTheTruck) {
  ASSERT_TRUE(Load(Road({0, 0, -20}, -12, 20, R"("goingToExit": true)"))) << scenes().LastError();
  // Beyond -10 the car has passed the block's position at -12.
  ASSERT_TRUE(StepUntil([&] { return Obj("Car").transform().Position().z > -10; }, 1000));
  EXPECT_FALSE(Car().waitingForRoadUnlock) << "it drove through the block";
  EXPECT_EQ(CountNamed("WaitingFx"), 0u);
  float z = Obj("Car").transform().Position().z;
  MoveTruck({0, 0.5f, z + 6});
  Steps(150);
  EXPECT_LT(Agent().speed, 0.05f) << "eased to a stop behind the truck";
  // Stopping for the truck is separate from waiting at a block: the flag stays false, so no
  // release is needed and the car moves on by itself once the truck leaves.
  EXPECT_FALSE(Car().waitingForRoadUnlock);
  MoveTruck({20, 0.5f, 25});
  ASSERT_TRUE(StepUntil([&] { return Car().destinationReached; }, 1500));
}

// The truck that drove through the block stands just in front of the freed car, beside its
// nose where the look-ahead cast misses it: the car waits instead of pushing it, then goes on
// once the truck has left.
TEST_F(TrafficTest, AFreedCarNeverPushesTheTruck) {
  ASSERT_TRUE(Load(Road({0, 0, -20}, -12, 20))) << scenes().LastError();
  Steps(1);
  ASSERT_TRUE(StepUntil([&] { return Car().waitingForRoadUnlock; }, 300));
  Steps(100);
  const Vec3 car = Obj("Car").transform().Position();
  // The truck stands to the right of the nose, straight ahead and to the left. Positions are
  // measured from where the car first stopped. The block is opened in the first round; in the
  // later ones it is already off and the car already freed, so they test a driving car.
  for (Vec3 offset : {Vec3{2.2f, 0, 3.5f}, Vec3{0, 0, 4.5f}, Vec3{-2.5f, 0, 2.0f}}) {
    SCOPED_TRACE(offset.x);
    const Vec3 at{car.x + offset.x, 0.5f, car.z + offset.z};
    MoveTruck(at);
    Steps(5);
    // The reference is taken after 5 steps of settling, so that the truck coming to rest after the
    // move is not mistaken for a push.
    const Vec3 truckAt = TruckObj().transform().Position();
    Col("RoadBlock").Enabled(false);
    Steps(150);
    EXPECT_TRUE(Car().goingToExit);
    EXPECT_LT(glm::distance(TruckObj().transform().Position(), truckAt), 0.05f) << "the freed car pushed the truck";
  }
  MoveTruck({20, 0.5f, 25});
  ASSERT_TRUE(StepUntil([&] { return Car().destinationReached; }, 1500)) << "it goes on once the truck is clear";
}

// A car at cruise, driving to its destination or still on its way to a road block, meets the
// truck standing close ahead (across the road, beside its bonnet), so close that the look-ahead
// sweep starts inside it: the car stops before the truck's body instead of driving into it.
TEST_F(TrafficTest, ACarStopsBeforeATruckCloseAhead) {
  struct Case {
    const char* name;
    Vec3 offset;  // of the truck from the car
    float yaw;    // of the truck
  };
  const Case cases[] = {{"across, close", {0, 0, 3.6f}, 90},
                        {"across, a little further", {0, 0, 5.0f}, 90},
                        {"beside the bonnet", {2.4f, 0, 3.0f}, 0},
                        {"across, off to the side", {-1.8f, 0, 4.0f}, 90}};
  for (bool driving : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (driving ? ", driving" : ", approaching"));
      ASSERT_TRUE(Load(Road({0, 0, -20}, std::nanf(""), 20, driving ? R"("goingToExit": true)" : "")))
          << scenes().LastError();
      ASSERT_TRUE(StepUntil([&] { return Obj("Car").transform().Position().z > -12; }, 1000));
      ASSERT_GT(Agent().speed, 3.0f);
      const Vec3 car = Obj("Car").transform().Position();
      TruckObj().transform().Rotation(FromEuler({0, c.yaw, 0}));
      MoveTruck({car.x + c.offset.x, 0.5f, car.z + c.offset.z});
      float travelled = 0;
      for (int i = 0; i < 150; ++i) {
        Steps(1);
        travelled = std::max(travelled, Obj("Car").transform().Position().z - car.z);
      }
      // The car's nose (2.2 ahead of its centre) stays off the truck's body (1.15 round its line).
      const float room = c.offset.z - (c.yaw == 90 ? 1.15f : 0.0f) - 2.2f;
      EXPECT_LT(travelled, std::max(room, 0.0f) + 0.3f) << "the car drove into the truck";
      EXPECT_LT(Agent().speed, 0.05f);
    }
}

// The truck stands across the way of a car on its way and, steered, does not get away (boxed in
// between the car and the things beside it): after a while the car backs off a few units to give
// it room, never into something solid behind it, then waits on and arrives once the truck is
// gone. A truck left standing (stick released: waiting at a gate for this car) is only waited for.
TEST_F(TrafficTest, ACarHeldByATruckThatStaysPutBacksOffToGiveItRoom) {
  struct Case {
    const char* name;
    bool steered, wallBehind;
    float backedMin, backedMax;
  };
  // Steps of 0.02 s: held 2 s, then 2 units a second for at most 4 units.
  const Case cases[] = {{"open road behind", true, false, 3.8f, 4.05f},
                        {"a wall behind its tail", true, true, 0, 0.6f},
                        {"the truck left standing", false, false, 0, 0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The car's tail is 2 units behind its centre; the wall's face stands 1 unit behind that.
    const std::string wall = c.wallBehind ? R"(, {"name": "Wall", "position": [0, 1, -23.5],
        "components": [{"type": "BoxCollider", "fields": {"size": [6, 2, 1]}}]})"
                                          : "";
    truckAt = {0, 0.5f, -15.5f};
    ASSERT_TRUE(Load(Road({0, 0, -20}, std::nanf(""), 20, R"("goingToExit": true)") + wall)) << scenes().LastError();
    TruckObj().transform().Rotation(FromEuler({0, 90, 0}));
    MoveTruck(truckAt);
    Truck().isJoystickActive = c.steered;
    Steps(50);
    const float stopped = Obj("Car").transform().Position().z;
    Steps(40);  // 1.8 s held: not yet
    EXPECT_NEAR(Obj("Car").transform().Position().z, stopped, 0.05f) << "it backed off at once";
    Steps(200);
    EXPECT_GE(stopped - Obj("Car").transform().Position().z, c.backedMin);
    EXPECT_LE(stopped - Obj("Car").transform().Position().z, c.backedMax);
    EXPECT_LT(Agent().speed, 0.05f) << "it waits on for the truck";
    EXPECT_LT(glm::distance(TruckObj().transform().Position(), truckAt), 0.05f) << "the car pushed the truck";
    MoveTruck({20, 0.5f, 25});
    EXPECT_TRUE(StepUntil([&] { return Car().destinationReached; }, 1500)) << "it goes on once the truck is clear";
  }
}

// A car on its way to a road block is bumped: knocked crooked, and off its line. It turns back
// into its lane and drives on along it, instead of heading on crooked into the kerb.
TEST_F(TrafficTest, ABumpedCarFindsItsLaneAgain) {
  struct Case {
    const char* name;
    float yaw;   // knocked this far round
    float side;  // and pushed this far off its line
  };
  const Case cases[] = {
      {"knocked crooked", 35, 0}, {"the other way, and off its line", -30, 1.5f}, {"pushed aside", 0, -1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(Road({0, 0, -20}, std::nanf(""), 20))) << scenes().LastError();
    ASSERT_TRUE(StepUntil([&] { return Obj("Car").transform().Position().z > -16; }, 1000));
    Rigidbody& rb = *Obj("Car").GetComponent<Rigidbody>();
    const Vec3 at = rb.Position();
    rb.Position({at.x + c.side, at.y, at.z});
    rb.Rotation(FromEuler({0, c.yaw, 0}));
    Steps(150);  // 3 s
    const Vec3 now = Obj("Car").transform().Position();
    const Vec3 f = Obj("Car").transform().Forward();
    EXPECT_NEAR(now.x, 0, 0.5f) << "off its lane";
    EXPECT_GT(f.z, std::cos(5 * kDeg2Rad)) << "still crooked";
    EXPECT_GT(now.z, at.z + 8) << "it stopped";
  }
}

struct AheadCase {
  const char* name;
  bool aheadDriving;    // the vehicle in front has its agent on
  float behindDestZ;    // the vehicle behind stands at z -10
  float aheadDestZ;     // the vehicle in front stands at z -4
  float expectedSpeed;  // of the vehicle behind after one step from 2 (cruise 7)
};

class VehicleAheadTest : public TrafficTest, public ::testing::WithParamInterface<AheadCase> {};

TEST_P(VehicleAheadTest, AVehicleAheadStopsOnlyOneWithTheLongerWay) {
  const AheadCase& c = GetParam();
  std::string behind = R"("destinationCol": 20, "moveSpeed": 0, "goingToExit": true)";
  std::string ahead =
      std::string(R"("destinationCol": 21, "moveSpeed": 0, "goingToExit": )") + (c.aheadDriving ? "true" : "false");
  ASSERT_TRUE(Load(VehicleEntry(10, "Behind", {0, 0, -10}, behind) + VehicleEntry(11, "Ahead", {0, 0, -4}, ahead) +
                   TriggerEntry(20, "BehindDest", "Untagged", {0, 0, c.behindDestZ}, 1) +
                   TriggerEntry(21, "AheadDest", "Untagged", {0, 0, c.aheadDestZ}, 1)))
      << scenes().LastError();
  Steps(40);  // both have planned their paths
  ASSERT_EQ(Agent("Ahead").Enabled(), c.aheadDriving);
  Vehicle& v = Car("Behind");
  v.moveSpeed = 7;
  Agent("Behind").speed = 2;
  Steps(1);
  EXPECT_NEAR(Agent("Behind").speed, c.expectedSpeed, 1e-4f)
      << "remaining " << Agent("Behind").RemainingDistance() << " vs ahead " << Agent("Ahead").RemainingDistance();
}

INSTANTIATE_TEST_SUITE_P(Rule, VehicleAheadTest,
                         ::testing::Values(AheadCase{"AheadHasTheShorterWay", true, 20, 0, 1.8f},
                                           AheadCase{"AheadHasTheLongerWay", true, -25, 20, 2.5f},
                                           AheadCase{"AheadHasTheSameWay", true, -25, 11, 2.5f},
                                           AheadCase{"AheadAgentOff", false, 20, 0, 2.5f}),
                         [](const auto& p) { return std::string(p.param.name); });

// Two vehicles on their ways stand face to face, each in the other's cast (both had stopped,
// for the truck or for each other): the one with the shorter way drives on and the other
// follows once its cast is clear. Neither may keep the standstill for ever.
TEST_F(TrafficTest, TwoVehiclesThatStoppedEachOtherBothGoOn) {
  const std::string fields = R"(, "moveSpeed": 0, "goingToExit": true)";
  ASSERT_TRUE(Load(VehicleEntry(10, "North", {0, 0, -10}, R"("destinationCol": 20)" + fields) +
                   VehicleEntry(11, "South", {0, 0, -4}, R"("destinationCol": 21)" + fields) +
                   TriggerEntry(20, "NorthDest", "Untagged", {0, 0, 20}, 1) +
                   TriggerEntry(21, "SouthDest", "Untagged", {0, 0, -30}, 1)))
      << scenes().LastError();
  Obj("South").transform().Rotation(FromEuler({0, 180, 0}));
  Steps(40);  // both have planned their paths and stand
  ASSERT_LT(Agent("North").speed + Agent("South").speed, 0.01f);
  Car("North").moveSpeed = Car("South").moveSpeed = 7;
  EXPECT_TRUE(StepUntil([&] { return Car("North").destinationReached && Car("South").destinationReached; }, 50 * 60))
      << "North " << Agent("North").speed << ", South " << Agent("South").speed;
}

// The list of vehicles readers use instead of a scan of the scenes follows their lives.
TEST_F(TrafficTest, TheEnabledVehiclesAreKeptFromTheirEnablingAndDisabling) {
  ASSERT_TRUE(Load(VehicleEntry(10, "A", {0, 0, -10}, "") + VehicleEntry(11, "B", {0, 0, 0}, "")))
      << scenes().LastError();
  Steps(1);
  using List = std::vector<Vehicle*>;
  Vehicle* a = &Car("A");
  Vehicle* b = &Car("B");
  EXPECT_EQ(Vehicle::EnabledVehicles(), (List{a, b}));
  Obj("A").SetActive(false);
  EXPECT_EQ(Vehicle::EnabledVehicles(), (List{b}));
  Obj("A").SetActive(true);
  EXPECT_EQ(Vehicle::EnabledVehicles(), (List{b, a})) << "in the order they were enabled";
  scenes().Destroy(Obj("B"));
  Steps(1);
  EXPECT_EQ(Vehicle::EnabledVehicles(), (List{a}));
  std::string error;
  auto tpl = db.Template("car", error);
  ASSERT_TRUE(tpl) << error;
  Vehicle* c = scenes().Instantiate(*tpl, Vec3(0, 0, 10), kIdentity)->GetComponent<Vehicle>();
  EXPECT_EQ(Vehicle::EnabledVehicles(), (List{a, c})) << "a spawned one at once";
}

TEST_F(TrafficTest, ThePathTestRunsOnlyWhenMoreThanHalfASecondHasPassed) {
  constexpr double kStep = 0.125;  // exact in binary, so 4 steps are exactly 0.5 s
  // The step length is set before loading, so the car's timer never sums up steps of another
  // length.
  engine->clock().FixedDeltaTime(static_cast<float>(kStep));
  ASSERT_TRUE(Load(Road({0, 0, -20}, NAN, 20, R"("goingToExit": true, "moveSpeed": 0)") + SnowWall(40, "Wall", 0)))
      << scenes().LastError();
  GameObject& car = Obj("Car");
  // Going one frame at a time stops the loop in the very frame whose path test raised the request.
  // The time since the last test is therefore zero when the counting below begins.
  for (int i = 0; i < 20 && !HelpFor(car); ++i) Frames(1, kStep);
  ASSERT_TRUE(HelpFor(car)) << "the snow wall makes the path partial";
  ClearSnow("Wall");
  // 4 times 0.125 is 0.5, and the interval has to be exceeded, not just reached.
  Frames(4, kStep);
  EXPECT_TRUE(HelpFor(car)) << "exactly 0.5 s after the last test: no new test";
  // The fifth frame brings the sum to 0.625 s, which triggers the test.
  Frames(1, kStep);
  EXPECT_FALSE(HelpFor(car)) << "the next step is past 0.5 s and finds the way clear";
}

TEST_F(TrafficTest, WhileSnowBlocksTheWayTheCarTrailsTheTruckAndAsksForHelp) {
  truckAt = {0, 0.5f, 6};
  ASSERT_TRUE(Load(Road({0, 0, -20}, NAN, 20, R"("goingToExit": true)") + SnowWall(40, "Wall", 0)))
      << scenes().LastError();
  // 30 steps are 0.6 s, enough for at least one path test. The same wait is used below after the
  // snow is cleared.
  Steps(30);
  GameObject& car = Obj("Car");
  ASSERT_TRUE(HelpFor(car));
  const HelpUnit& h = Hints().helpList.front();
  EXPECT_EQ(h.destinationPoint.Get(), &Obj("Destination"));
  EXPECT_TRUE(h.moveable);
  EXPECT_FLOAT_EQ(Agent().stoppingDistance, 4) << "the template's stopping distance while trailing";
  // The car aims 3 units behind the truck along the truck's own forward axis, so the target turns
  // with it. For a truck at z 6 facing +z that is z 3.
  Vec3 behindTruck = TruckObj().transform().Position() - 3.0f * TruckObj().transform().Forward();
  EXPECT_NEAR(Agent().Destination().z, behindTruck.z, 0.3f);

  ClearSnow("Wall");
  MoveTruck({20, 0.5f, 25});
  Steps(30);
  EXPECT_FALSE(HelpFor(car));
  // Back on its own route the stopping distance has to be 0 again, or the agent would halt 4 units
  // short of its goal.
  EXPECT_FLOAT_EQ(Agent().stoppingDistance, 0);
  ASSERT_TRUE(StepUntil([&] { return Car().destinationReached; }, 2000));
  EXPECT_TRUE(Hints().helpList.empty());
}

// The state before the toll and what is expected after it. Both cases start with a moveSpeed of 7,
// so a changed value shows that the toll intervened.
struct TollCase {
  const char* name;
  bool driving;
  float moveSpeedAfter;
  bool markerShown;
};

class TollTest : public TrafficTest, public ::testing::WithParamInterface<TollCase> {};

TEST_P(TollTest, LeavingATollTriggerSendsAnApproachingCarOnItsWay) {
  const TollCase& c = GetParam();
  std::string fields = std::string(R"("moveSpeed": 7, "goingToExit": )") + (c.driving ? "true" : "false");
  ASSERT_TRUE(Load(Road({0, 0, -22}, NAN, 25, fields) + TriggerEntry(31, "Toll", "NPCVehicleTollTrigger", {0, 0, -17})))
      << scenes().LastError();
  // The toll is centred at -17, so at -11 the car is well past it and has left the trigger.
  ASSERT_TRUE(StepUntil([&] { return Obj("Car").transform().Position().z > -11; }, 1000));
  EXPECT_TRUE(Car().goingToExit);
  EXPECT_FLOAT_EQ(Car().moveSpeed, c.moveSpeedAfter);
  EXPECT_EQ(Obj("Marker").ActiveSelf(), c.markerShown);
  EXPECT_TRUE(Agent().Enabled());
}

// The approaching car is switched to driving, gets speed 4 and shows its marker. The one already
// driving keeps 7 and its marker stays hidden, so the toll does not start a journey twice.
INSTANTIATE_TEST_SUITE_P(Toll, TollTest,
                         ::testing::Values(TollCase{"Approaching", false, 4, true},
                                           TollCase{"AlreadyDriving", true, 7, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TrafficTest, TheCarEmptiesTheSnowItDrivesThroughAndFreesItWhenItGoes) {
  ASSERT_TRUE(Load(Road({0, 0, -20}, NAN, 25) + SnowRow(40, "Patch", 0, -14, 1))) << scenes().LastError();
  auto& patch = *Obj("Patch").GetComponent<SnowTriggersManagerPathfinding>();
  ASSERT_TRUE(StepUntil([&] { return patch.snowTriggers[0].occupiedCount > 0; }, 300));
  EXPECT_FLOAT_EQ(patch.snowTriggers[0].snowAmount, 0);
  EXPECT_EQ(Gm().snowTriggersCleared, 1);
  // Gone while still on the cell: the cell is free again.
  scenes().Destroy(Obj("Car"));
  Steps(2);
  EXPECT_EQ(patch.snowTriggers[0].occupiedCount, 0);
}

// The help list outlives the car, so the request has to be withdrawn when the car is destroyed,
// not just when its path clears.
TEST_F(TrafficTest, ACarGoneWhileTrailingLeavesNoHelpRequest) {
  ASSERT_TRUE(Load(Road({0, 0, -20}, NAN, 20, R"("goingToExit": true)") + SnowWall(40, "Wall", 0)))
      << scenes().LastError();
  Steps(30);
  ASSERT_TRUE(HelpFor(Obj("Car")));
  scenes().Destroy(Obj("Car"));
  Steps(2);
  EXPECT_TRUE(Hints().helpList.empty());
}

}  // namespace
}  // namespace pt::test
