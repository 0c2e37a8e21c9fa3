// Vehicle spawners: the first vehicle after one frame during the tutorial and after 5 to 10 s
// once all tolls are open, the destination handed over, the road block armed 2 s after each
// spawn, nothing once the objectives are met, and a respawn only when the last spawned vehicle
// leaves the spawn volume after all tolls are open.
#include "game/traffic/NPCVehicleInstantiator.h"
#include "game/traffic/TrafficFixture.h"

namespace pt::test {
namespace {

class SpawnerTest : public TrafficTest {
 protected:
  // A switched-off spawner at z -25 (volume 16 x 2 x 6), its road block (off) at `blockZ`, its
  // destination trigger at z 20 and marker; `more` extra entries.
  bool LoadSpawner(const std::string& spawnerFields = "", float blockZ = 0, const std::string& more = "") {
    std::string fields = R"("vehicles": ["car"], "instPoint": 41, "roadUnlockTrigger": 30, "destinationCollider": 20,
        "destHighLightObj": 22, "destinationPayment": 99, "stopAtDestination": true, "exitTag": "Exit")";
    if (!spawnerFields.empty()) fields += ", " + spawnerFields;
    return Load(R"(, {"id": 40, "name": "Spawner", "position": [0, 0, -25], "components": [
                  {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [16, 2, 6], "isTrigger": true}},
                  {"type": "NPCVehicleInstantiator", "enabled": false, "fields": {)" +
                fields + R"(}}]},
                {"id": 41, "name": "SpawnPoint", "position": [0, 0, -25]},
                {"id": 30, "name": "RoadBlock", "template": "road_block", "position": )" +
                V({0, 0, blockZ}) + R"(, "components": [{"type": "BoxCollider", "enabled": false}]})" +
                TriggerEntry(20, "Destination", "Untagged", {0, 0, 20}) +
                R"(, {"id": 22, "name": "Marker", "template": "destination_marker", "active": false})" + more);
  }
  NPCVehicleInstantiator& Spawner() { return *Obj("Spawner").GetComponent<NPCVehicleInstantiator>(); }
  size_t Cars() { return CountNamed("Car"); }
  // Switches the spawner on and returns the seconds of game time until its first vehicle.
  double SecondsToFirstVehicle(int limitSteps) {
    Spawner().Enabled(true);
    for (int i = 0; i < limitSteps; ++i) {
      if (Cars() > 0) return i * kDt;
      Steps(1);
    }
    return Cars() > 0 ? limitSteps * kDt : -1;
  }
};

struct DelayCase {
  const char* name;
  bool allTollsUnlocked;
  bool spawnImmediately;
  double earliest, latest;  // seconds
};

class SpawnDelayTest : public SpawnerTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(SpawnDelayTest, TheFirstVehicleComesAfterTheRightWait) {
  const DelayCase& c = GetParam();
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    engine->random().Seed(seed);
    Record().allTollsUnlocked = c.allTollsUnlocked;
    ASSERT_TRUE(LoadSpawner(std::string(R"("spawnImmediately": )") + (c.spawnImmediately ? "true" : "false")))
        << scenes().LastError();
    Steps(1);
    double t = SecondsToFirstVehicle(600);
    EXPECT_GE(t, c.earliest - 1e-6);
    EXPECT_LE(t, c.latest + 1e-6);
    EXPECT_EQ(Cars(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Delay, SpawnDelayTest,
                         ::testing::Values(DelayCase{"DuringTheTutorial", false, false, 0.02, 0.02},
                                           DelayCase{"AllTollsOpen", true, false, 5.0, 10.02},
                                           DelayCase{"AllTollsOpenSpawnImmediately", true, true, 0.02, 0.02},
                                           DelayCase{"TutorialIgnoresSpawnImmediately", false, true, 0.02, 0.02}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SpawnerTest, TheVehicleGetsItsDestinationAndTheBlockIsArmedTwoSecondsLater) {
  ASSERT_TRUE(LoadSpawner("", 0, kHud)) << scenes().LastError();
  Steps(1);
  Spawner().Enabled(true);
  Steps(1);
  ASSERT_EQ(Cars(), 1u);
  Vehicle& car = Car();
  EXPECT_EQ(car.destinationCol.Get(), &Col("Destination"));
  EXPECT_EQ(car.destHighLightObj.Get(), &Obj("Marker"));
  EXPECT_EQ(car.destinationPayment, 99);
  EXPECT_TRUE(car.stopAtDestination);
  EXPECT_EQ(car.exitTag, "Exit");
  EXPECT_EQ(Obj("Car").transform().Position(), Vec3(0, 0, -25));
  EXPECT_EQ(Spawner().CurrentVehicle(), &Obj("Car"));
  EXPECT_EQ(Marked(), std::vector<GameObject*>{&Obj("Car")}) << "the HUD marks the new vehicle";
  Steps(98);
  EXPECT_FALSE(Col("RoadBlock").Enabled()) << "1.98 s after the spawn";
  Steps(3);
  EXPECT_TRUE(Col("RoadBlock").Enabled());
  // The car meets the armed block and waits there.
  ASSERT_TRUE(StepUntil([&] { return car.waitingForRoadUnlock; }, 300));
}

TEST_F(SpawnerTest, TheLastSpawnedVehicleLeavingTheVolumeBringsTheNextOne) {
  Record().allTollsUnlocked = true;
  ASSERT_TRUE(LoadSpawner(R"("spawnImmediately": true)", 28)) << scenes().LastError();
  Steps(1);
  Spawner().Enabled(true);
  Steps(1);
  ASSERT_EQ(Cars(), 1u);
  GameObject* first = &Obj("Car");
  ASSERT_TRUE(StepUntil([&] { return Spawner().CurrentVehicle() == nullptr; }, 300)) << "the car left the volume";
  float leftAt = first->transform().Position().z;
  EXPECT_GT(leftAt, -25 + 3);
  Steps(249);
  EXPECT_EQ(Cars(), 1u) << "no sooner than 5 s";
  ASSERT_TRUE(StepUntil([&] { return Cars() == 2; }, 260));
}

// What happens once the spawner is switched on, in the cases where no further vehicle may come.
enum class Then { ObjectivesMet, SwitchedOff, SpawnedCarLeaves, OtherCarLeaves };

struct QuietCase {
  const char* name;
  bool allTollsUnlocked;
  Then then;
  size_t cars;       // vehicles at the end: the first one, or none
  bool blockArmed;   // the road block, armed 2 s after a spawn
  bool holdsTheCar;  // the spawner's current vehicle is still the first one (in the tutorial an
                     // exit is not even counted)
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class SpawnerQuietTest : public SpawnerTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(SpawnerQuietTest, NoFurtherVehicleComes) {
  const QuietCase& c = GetParam();
  Record().allTollsUnlocked = c.allTollsUnlocked;
  std::string more;
  if (c.then == Then::OtherCarLeaves) {
    // The truck holds the spawned car in the volume; another car beside it drives away.
    truckAt = {0, 0.5f, -20};
    more = VehicleEntry(50, "Other", {6, 0, -25}, "");
  }
  const bool leaving = c.then == Then::SpawnedCarLeaves || c.then == Then::OtherCarLeaves;
  ASSERT_TRUE(LoadSpawner(leaving && c.allTollsUnlocked ? R"("spawnImmediately": true)" : "", leaving ? 28 : 0, more))
      << scenes().LastError();
  Steps(1);
  Spawner().Enabled(true);
  switch (c.then) {
    case Then::ObjectivesMet:  // before the first vehicle, 5 to 10 s after the start
      Steps(100);
      Gm().objectivesCompleted = true;
      Steps(500);
      break;
    case Then::SwitchedOff:
      Steps(10);
      Spawner().Enabled(false);
      Steps(600);
      break;
    case Then::SpawnedCarLeaves:
    case Then::OtherCarLeaves: {
      Steps(1);
      ASSERT_EQ(Cars(), 1u);
      const char* mover = c.then == Then::OtherCarLeaves ? "Other" : "Car";
      ASSERT_TRUE(StepUntil([&] { return Obj(mover).transform().Position().z > -15; }, 300)) << mover << " drives off";
      Steps(600);
      break;
    }
  }
  EXPECT_EQ(Cars(), c.cars);
  EXPECT_EQ(Col("RoadBlock").Enabled(), c.blockArmed);
  EXPECT_EQ(Spawner().CurrentVehicle(), c.holdsTheCar ? &Obj("Car") : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Spawner, SpawnerQuietTest,
    ::testing::Values(QuietCase{"OnceTheObjectivesAreMet", true, Then::ObjectivesMet, 0, false, false},
                      QuietCase{"SwitchedOff", true, Then::SwitchedOff, 0, false, false},
                      QuietCase{"DuringTheTutorialWhenTheVehicleLeaves", false, Then::SpawnedCarLeaves, 1, true, true},
                      QuietCase{"WhenAnotherVehicleLeavesTheVolume", true, Then::OtherCarLeaves, 1, true, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pt::test
