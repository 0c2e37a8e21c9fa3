// Traffic on the shipped levels: a vehicle arriving at any exit destination drives on and leaves
// the world in the exit volume at the end of its road; a vehicle outside the level's walls or up
// on them is removed; on level 7 the departing plane's own camera becomes the live one at the
// level's end, and each bus stops at its own bay only.
#include <algorithm>
#include <cmath>

#include "game/traffic/NPCVehicleWaypoint.h"
#include "game/rescue/SupplyController.h"
#include "levels/LevelSceneFixture.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"

namespace pt::test {
namespace {

using Vehicle = NPCCarControllerPathfinding;

class LevelTraffic : public LevelSceneTest {
 protected:
  void FinishedTutorial() {
    auto& r = Record();
    r.sellUnlocked = r.shopUnlocked = r.toll_1_Unlocked = r.toll_2_Unlocked = r.toll_3_Unlocked = true;
    r.allTollsUnlocked = true;
  }
  // The level without its own traffic and with its snow cleared, so a test's vehicle is alone
  // and every way is open.
  void QuietLevel(int level) {
    FinishedTutorial();
    StartLevel(level);
    for (auto* s : scenes().FindObjectsOfType<NPCVehicleInstantiator>()) s->Enabled(false);
    for (auto* v : scenes().FindObjectsOfType<Vehicle>()) scenes().Destroy(v->gameObject());
    for (auto* f : scenes().FindObjectsOfType<SnowTriggersManagerPathfinding>()) ClearField(f->gameObject().Name());
    Steps(2);
  }
  // A vehicle from `tpl` at `at` facing `forward`.
  Vehicle& Spawn(const std::string& tpl, Vec3 at, Vec3 forward) {
    std::string error;
    auto t = db.Template(tpl, error);
    EXPECT_TRUE(t) << error;
    GameObject* o = scenes().Instantiate(*t, at, LookRotation(forward));
    return *o->GetComponent<Vehicle>();
  }
  Bounds Inside() {
    std::optional<Bounds> b = Gm().LevelBounds();
    EXPECT_TRUE(b.has_value());
    return b.value_or(Bounds{});
  }
};

class ExitVolumeTest : public LevelTraffic, public ::testing::WithParamInterface<int> {};

TEST_P(ExitVolumeTest, AVehicleAtEveryExitLeavesTheWorldAtTheEndOfItsRoad) {
  const int level = GetParam();
  QuietLevel(level);
  GameObject* exits = scenes().FindByName("Vehicle Exits", true);
  ASSERT_NE(exits, nullptr) << "level " << level << " has exits";
  const Bounds inside = Inside();
  ASSERT_GT(exits->ChildCount(), 0u);
  for (size_t i = 0; i < exits->ChildCount(); ++i) {
    GameObject& volume = *exits->Child(i);
    const std::string destName = volume.Name().substr(std::string("Vehicle Exit ").size());
    GameObject& dest = Obj(destName);
    EXPECT_EQ(dest.Tag(), "NPCExitTrigger") << destName;
    EXPECT_EQ(volume.Layer(), Layers::IndexOf("VehicleExit"));
    const Vec3 d = dest.transform().Position(), f = dest.transform().Forward();
    // The volume lies ahead on the exit's axis, clear of the destination trigger, inside the walls.
    const float ahead = glm::dot(volume.transform().Position() - d, f);
    EXPECT_GE(ahead, 4.5f) << destName;
    EXPECT_TRUE(inside.Contains(Vec3(volume.transform().Position().x, inside.min.y, volume.transform().Position().z)))
        << destName;

    const int exitedBefore = Record().carsExited;
    Vehicle& car = Spawn("car", d - 3.0f * f, f);
    car.destinationCol = dest.GetComponent<Collider>();
    car.exitTag = "NPCExitTrigger";
    car.goingToExit = true;
    Ref<GameObject> ref = &car.gameObject();
    float farthest = -1e9f;
    bool stayedInside = true;
    for (int step = 0; step < 50 * 20 && ref; ++step) {
      Steps(1);
      if (GameObject* o = ref.Get(); o && !o->DestroyPending()) {
        const Vec3 p = o->transform().Position();
        farthest = std::max(farthest, glm::dot(p - d, f));
        stayedInside = stayedInside && inside.Contains(Vec3(p.x, inside.min.y, p.z));
      }
    }
    EXPECT_FALSE(ref) << "level " << level << ": the vehicle at " << destName << " is still there";
    EXPECT_EQ(Record().carsExited, exitedBefore + 1) << destName << ": it arrived at the exit first";
    EXPECT_GT(farthest, 0.5f) << destName << ": it drove on past its destination (it started 3 before it)";
    EXPECT_TRUE(stayedInside) << destName;
  }
  // The truck and the snow never meet an exit volume.
  const int exitLayer = Layers::IndexOf("VehicleExit");
  for (const char* other : {"Player", "SnowTrigger", "Default", "Trigger", "Pet", "Pickup"})
    EXPECT_TRUE(PhysicsWorld::Current().GetIgnoreLayerCollision(exitLayer, Layers::IndexOf(other))) << other;
  EXPECT_FALSE(PhysicsWorld::Current().GetIgnoreLayerCollision(exitLayer, Layers::IndexOf("NPCVehicle")));
}

INSTANTIATE_TEST_SUITE_P(Levels, ExitVolumeTest, ::testing::Range(1, 8),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

TEST_F(LevelTraffic, AVehicleOutsideTheWallsOrUpOnThemIsRemoved) {
  QuietLevel(3);
  const Bounds inside = Inside();
  const Vec3 road{0, 0, 10};  // the middle street
  Vehicle& stays = Spawn("car", road + Vec3(-20, 0, 0), kRight);
  Vehicle& out = Spawn("car", road, kRight);
  Vehicle& up = Spawn("car", road + Vec3(20, 0, 0), kRight);
  Ref<GameObject> staysRef = &stays.gameObject(), outRef = &out.gameObject(), upRef = &up.gameObject();
  Steps(5);
  ASSERT_TRUE(staysRef && outRef && upRef);
  // Pushed through the east wall, and lifted onto the top of a wall.
  out.transform().Position({inside.max.x + 3, 0, 10});
  up.transform().Position({20, 6, 10});
  Steps(2);
  EXPECT_FALSE(outRef) << "beyond the walls";
  EXPECT_FALSE(upRef) << "up on a wall";
  EXPECT_TRUE(staysRef) << "on the street";
}

// The tutorial's spawners send one vehicle each. One lost at the walls before it got to its
// destination (its block opened before it came, so it drove on) is not the end of that rescue:
// another comes in its place and waits at the armed block.
TEST_F(LevelTraffic, AVehicleLostAtTheWallsIsReplaced) {
  auto& r = Record();
  r.sellUnlocked = r.shopUnlocked = r.toll_1_Unlocked = true;  // the first toll road is open
  StartLevel(1);
  auto* spawner = Obj("Spawner Toll 1").GetComponent<NPCVehicleInstantiator>();
  ASSERT_TRUE(StepUntil([&] { return spawner->CurrentVehicle() != nullptr; }, 12));
  Ref<GameObject> lost = spawner->CurrentVehicle();
  lost->transform().Position({Inside().max.x + 3, 0, lost->transform().Position().z});
  Steps(2);
  ASSERT_FALSE(lost) << "removed outside the walls";
  ASSERT_TRUE(StepUntil([&] { return spawner->CurrentVehicle() != nullptr; }, 11)) << "a replacement within 10 s";
  Vehicle& next = *spawner->CurrentVehicle()->GetComponent<Vehicle>();
  EXPECT_TRUE(StepUntil([&] { return next.waitingForRoadUnlock; }, 30)) << "it waits at the block, armed again";
}

TEST_F(LevelTraffic, Level7DepartureIsWatchedByThePlanesCamera) {
  QuietLevel(7);
  GameObject& cam = *scenes().FindWithTag("MainCamera");
  CameraBrain& brain = *cam.GetComponent<CameraBrain>();
  VirtualCamera& planeCam = *Obj("Plane Cam").GetComponent<VirtualCamera>();
  Steps(30);
  EXPECT_NE(brain.ActiveVirtualCamera(), &planeCam) << "the follow camera is live while playing";
  Gm().LevelCompleted();
  Steps(100);  // 2 s: blended over, before the next level loads at 2.5 s
  EXPECT_TRUE(brain.Enabled());
  EXPECT_EQ(brain.ActiveVirtualCamera(), &planeCam);
  const Vec3 toPlane = Obj("Departing Plane").transform().Position() - cam.transform().Position();
  EXPECT_LT(Angle(cam.transform().Forward(), SafeNormalize(toPlane)), 10.0f) << "it looks at the plane";
}

struct BayCase {
  const char* name;
  Vec3 block;  // where the bus starts, at its road block
  Vec3 forward;
  const char* bay;  // its own waypoint
  const char* other;
};

class BayTest : public LevelTraffic, public ::testing::WithParamInterface<BayCase> {};

TEST_P(BayTest, EachBusStopsAtItsOwnBayOnly) {
  const BayCase& c = GetParam();
  QuietLevel(7);
  auto& bay = *Obj(std::string("Waypoint ") + c.bay).GetComponent<NPCVehicleWaypoint>();
  auto& other = *Obj(std::string("Waypoint ") + c.other).GetComponent<NPCVehicleWaypoint>();
  Vehicle& bus = Spawn("bus", c.block, c.forward);
  bus.destinationCol = Obj(std::string("Waypoint ") + c.bay).GetComponent<Collider>();
  bus.stopAtDestination = true;
  bus.goingToExit = true;
  Ref<GameObject> ref = &bus.gameObject();
  Collider* next = bay.nextDestCol.Get();
  Collider* wrong = other.nextDestCol.Get();
  bool sentByOther = false;
  int drops = 0;
  auto watch = [&] {
    if (!ref) return;
    sentByOther = sentByOther || bus.destinationCol.Get() == wrong;
    drops = std::max(drops, static_cast<int>(scenes().FindObjectsOfType<SupplyController>().size()));
  };
  ASSERT_TRUE(StepUntil(
      [&] {
        watch();
        return bus.destinationReached;
      },
      60))
      << "it reaches " << c.bay;
  // It stands for the bay's whole stop, gets one supply drop there, and goes on to the bay's
  // next destination.
  float stood = 0;
  for (int i = 0; i < static_cast<int>(bay.stopDelay / kDt) + 10 && bus.destinationCol.Get() != next; ++i) {
    Steps(1);
    watch();
    stood += kDt;
  }
  EXPECT_GE(stood, bay.stopDelay - 0.05f) << "it stood at its bay for the whole stop";
  EXPECT_EQ(bus.destinationCol.Get(), next);
  for (int i = 0; i < 50 * 6; ++i) {  // on its way out
    Steps(1);
    watch();
  }
  EXPECT_EQ(drops, 1) << "one supply drop, at its own bay";
  EXPECT_FALSE(sentByOther) << c.other << " never sent it on";
}

INSTANTIATE_TEST_SUITE_P(Level7, BayTest,
                         ::testing::Values(BayCase{"EastBus", {46, 0, 10}, -kRight, "Bay East", "Bay West"},
                                           BayCase{"WestBus", {-46, 0, -10}, kRight, "Bay West", "Bay East"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pt::test
