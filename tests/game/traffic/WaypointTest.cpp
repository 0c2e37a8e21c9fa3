// Waypoints: a vehicle of the waypoint's kind is held for stopDelay, an object appears halfway,
// and the vehicle is sent on to the next destination; once-per-vehicle and single-use waypoints.
#include "game/traffic/NPCVehicleWaypoint.h"
#include "game/traffic/TrafficFixture.h"

namespace pt::test {
namespace {

class WaypointTest : public TrafficTest {
 protected:
  // A waypoint trigger at z 0 for cars; a vehicle from `tpl` standing in it; the next
  // destination (collider off) at z 20 with its hidden marker.
  bool LoadWaypoint(const std::string& waypointFields, const std::string& tpl = "car") {
    std::string fields = R"("vehicleType": "Car", "stopDelay": 3, "stopSpawnPrefabs": ["destination_marker"],
        "prefabSpawnPoint": 61, "nextDestCol": 25, "nextDestHighLightObj": 26, "nextDestPayment": 300,
        "stopAtNextDestination": true)";
    if (!waypointFields.empty()) fields += ", " + waypointFields;
    return Load(R"(, {"id": 60, "name": "Waypoint", "position": [0, 0, 0], "components": [
                  {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [8, 2, 8], "isTrigger": true}},
                  {"type": "NPCVehicleWaypoint", "fields": {)" +
                fields + R"(}}]},
                {"id": 61, "name": "DropPoint", "position": [6, 0, 0]},
                {"id": 25, "name": "Next", "position": [0, 0, 20], "components": [
                  {"type": "BoxCollider", "enabled": false, "fields": {"size": [8, 2, 2], "isTrigger": true}}]},
                {"id": 26, "name": "NextMarker", "active": false})" +
                VehicleEntry(10, "Car", {0, 0, 0}, R"("moveSpeed": 0)", tpl) + kHud);
  }
  size_t Drops() { return CountNamed("DestinationMarker"); }
  void TeleportCar(Vec3 p) { Body().Position(p); }
};

TEST_F(WaypointTest, HoldsTheVehicleDropsAnObjectHalfwayAndSendsItOn) {
  ASSERT_TRUE(LoadWaypoint("")) << scenes().LastError();
  int dropAt = -1, sentAt = -1;
  for (int i = 1; i <= 200 && sentAt < 0; ++i) {
    Steps(1);
    if (dropAt < 0 && Drops() > 0) dropAt = i;
    if (Car().goingToExit) sentAt = i;
  }
  // Entry in the first step; 1.5 s and 3 s of 0.02 s steps after it.
  EXPECT_NEAR(dropAt, 1 + 75, 1);
  EXPECT_NEAR(sentAt - dropAt, 75, 1);
  EXPECT_EQ(Obj("DestinationMarker").transform().Position(), Vec3(6, 0, 0));
  Vehicle& car = Car();
  EXPECT_EQ(car.destinationCol.Get(), &Col("Next"));
  EXPECT_TRUE(Col("Next").Enabled());
  EXPECT_EQ(car.destinationPayment, 300);
  EXPECT_TRUE(car.stopAtDestination);
  EXPECT_FALSE(car.destinationReached);
  EXPECT_EQ(car.destHighLightObj.Get(), &Obj("NextMarker"));
  EXPECT_TRUE(Obj("NextMarker").ActiveSelf());
  EXPECT_TRUE(Agent().Enabled());
  EXPECT_EQ(Marked(), std::vector<GameObject*>{&Obj("Car")}) << "the HUD marks it again on its way";
  // Its path test routes it to the next destination, where it stops and pays.
  car.moveSpeed = 7;
  ASSERT_TRUE(StepUntil([&] { return car.destinationReached; }, 1500));
  EXPECT_EQ(Coins(), 300);
}

struct EntryCase {
  const char* name;
  const char* tpl;
  const char* fields;
  size_t drops;  // after entering, leaving and entering again
  bool waypointColliderOn;
};

class WaypointEntryTest : public WaypointTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(WaypointEntryTest, WhichEntriesStartAStop) {
  const EntryCase& c = GetParam();
  ASSERT_TRUE(LoadWaypoint(std::string(R"("stopDelay": 1)") + (*c.fields ? ", " : "") + c.fields, c.tpl))
      << scenes().LastError();
  Steps(5);
  TeleportCar({0, 0, -15});
  Steps(5);
  TeleportCar({0, 0, 0});
  Steps(100);
  EXPECT_EQ(Drops(), c.drops);
  EXPECT_EQ(Col("Waypoint").Enabled(), c.waypointColliderOn);
}

INSTANTIATE_TEST_SUITE_P(Entries, WaypointEntryTest,
                         ::testing::Values(EntryCase{"EveryEntry", "car", "", 2, true},
                                           EntryCase{"OncePerVehicle", "car", R"("oncePerVehicle": true)", 1, true},
                                           EntryCase{"DisableAfterUse", "car", R"("disableAfterUse": true)", 1, false},
                                           EntryCase{"OtherKindIgnored", "bus", "", 0, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pt::test
