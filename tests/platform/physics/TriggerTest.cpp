// Trigger begin / stay / end: who gets them, when, and the ends sent on disable, deactivate and destroy.
#include "PhysicsFixture.h"

namespace pt::test {
namespace {

enum class Driver { KinematicMovePosition, KinematicTransform, DynamicVelocity };

struct RowCase {
  const char* name;
  Driver driver;
  bool moverIsTrigger;  // false: a solid collider on the body meets the trigger cells
};

// Pushes a dynamic body along +x at a fixed speed, or moves a kinematic one.
class Mover : public Component {
 public:
  Driver driver = Driver::KinematicMovePosition;
  float speed = 10;
  void OnPhysicsStep() override {
    auto* rb = gameObject().GetComponent<Rigidbody>();
    float dt = 0.02f;
    switch (driver) {
      case Driver::KinematicMovePosition: rb->MovePosition(rb->Position() + Vec3(speed * dt, 0, 0)); break;
      case Driver::KinematicTransform: transform().Position(transform().Position() + Vec3(speed * dt, 0, 0)); break;
      case Driver::DynamicVelocity: rb->Velocity(Vec3(speed, 0, 0)); break;
    }
  }
};

class TriggerRowTest : public PhysicsTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(TriggerRowTest, EachCellGetsOneBeginAndOneEndInOrder) {
  const RowCase& c = GetParam();
  // Five static trigger cells of radius 1 spaced 3 apart along x; the thin truck fits between two.
  for (int i = 0; i < 5; ++i) {
    GameObject& cell = Make("Cell" + std::to_string(i), Vec3(5 + 3.0f * i, 0, 0), "SnowTrigger");
    Sphere(cell, 1, true);
    cell.AddComponent<TriggerRecorder>(&log);
  }
  GameObject& truck = Make("Truck", Vec3(0, 0, 0), "Player");
  Body(truck, c.driver != Driver::DynamicVelocity, false);
  Box(truck, Vec3(0.4f, 1, 1), c.moverIsTrigger);
  truck.AddComponent<TriggerRecorder>(&log);
  truck.AddComponent<Mover>().driver = c.driver;

  Steps(150);  // 30 units at 10 units/s: well past the last cell
  ASSERT_GT(truck.transform().Position().x, 25.0f);

  std::vector<std::string> truckLog, cellLog;
  for (auto& l : log) (l.rfind("Truck:", 0) == 0 ? truckLog : cellLog).push_back(l);
  std::vector<std::string> want;
  for (int i = 0; i < 5; ++i) {
    want.push_back("Truck:Begin:Cell" + std::to_string(i));
    want.push_back("Truck:End:Cell" + std::to_string(i));
  }
  EXPECT_EQ(truckLog, want);
  std::vector<std::string> wantCells;
  for (int i = 0; i < 5; ++i) {
    wantCells.push_back("Cell" + std::to_string(i) + ":Begin:Truck");
    wantCells.push_back("Cell" + std::to_string(i) + ":End:Truck");
  }
  EXPECT_EQ(cellLog, wantCells);
  EXPECT_EQ(world->GetStats().triggerPairs, 0);
  EXPECT_EQ(world->GetStats().shapes, 2) << "the five cells share one sphere shape";
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, TriggerRowTest,
    ::testing::Values(RowCase{"KinematicTriggerByMovePosition", Driver::KinematicMovePosition, true},
                      RowCase{"KinematicTriggerByTransform", Driver::KinematicTransform, true},
                      RowCase{"KinematicSolidByMovePosition", Driver::KinematicMovePosition, false},
                      RowCase{"DynamicTriggerByVelocity", Driver::DynamicVelocity, true},
                      RowCase{"DynamicSolidByVelocity", Driver::DynamicVelocity, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Contact means overlap: a shape inside the contact threshold but apart is not touching.
TEST_F(PhysicsTest, GrazingWithinTheContactThresholdIsNotAContact) {
  struct Case {
    float gap;  // surface distance between the cell and the probe, negative = overlap
    bool box;   // the probe is a 2-unit box instead of a sphere of radius 1
    bool touches;
  };
  const Case cases[] = {
      {0.01f, false, false}, {0.001f, false, false}, {-0.01f, false, true}, {0.01f, true, false},
      {0.001f, true, false}, {-0.01f, true, true},   {-1.5f, true, true}};  // the cell's centre inside the box
  int n = 0;
  for (const Case& c : cases) {
    std::vector<std::string> got;
    float z = 10.0f * n++;
    GameObject& cell = Make("Cell", Vec3(0, 0, z), "SnowTrigger");
    Sphere(cell, 1, true);
    GameObject& probe = Make("Probe", Vec3(2 + c.gap, 0, z));
    Body(probe, true);
    if (c.box)
      Box(probe, Vec3(2));
    else
      Sphere(probe, 1);
    probe.AddComponent<TriggerRecorder>(&got);
    Steps(3);
    EXPECT_EQ(!got.empty(), c.touches) << "gap " << c.gap << (c.box ? " box" : " sphere");
    scenes().DestroyImmediate(cell);
    scenes().DestroyImmediate(probe);
  }
}

TEST_F(PhysicsTest, StayIsReportedEveryStepWhileTouching) {
  GameObject& zone = Make("Zone", Vec3(0));
  Box(zone, Vec3(4), true);
  GameObject& car = Make("Car", Vec3(0));
  Body(car, true);
  Box(car, Vec3(1), true);
  auto& rec = car.AddComponent<TriggerRecorder>(&log);
  Steps(5);
  EXPECT_EQ(log, std::vector<std::string>{"Car:Begin:Zone"});
  EXPECT_EQ(rec.stayCount, 4);
}

TEST_F(PhysicsTest, TriggerAgainstTriggerCountsAndStaticPairsNeverMeet) {
  GameObject& a = Make("StaticA", Vec3(0));
  Sphere(a, 1, true);
  a.AddComponent<TriggerRecorder>(&log);
  GameObject& b = Make("StaticB", Vec3(0.5f, 0, 0));
  Sphere(b, 1, true);
  b.AddComponent<TriggerRecorder>(&log);
  Steps(2);
  EXPECT_TRUE(log.empty()) << "two static colliders never meet";

  GameObject& dyn = Make("Dyn", Vec3(0, 0.2f, 0));
  Body(dyn, false, false);
  Sphere(dyn, 0.5f, true);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"StaticA:Begin:Dyn", "StaticB:Begin:Dyn"}));
}

TEST_F(PhysicsTest, CollidersOfOneBodyDoNotTriggerEachOther) {
  GameObject& truck = Make("Truck", Vec3(0));
  Body(truck, true);
  Box(truck, Vec3(2), false);
  GameObject& plow = scene().CreateObject("Plow", &truck);
  Box(plow, Vec3(1), true);
  truck.AddComponent<TriggerRecorder>(&log);
  plow.AddComponent<TriggerRecorder>(&log);
  Steps(3);
  EXPECT_TRUE(log.empty());
  // The same overlap with another body's trigger is a contact: the truck hears it for its box
  // and, after the plow, for the plow.
  GameObject& visitor = Make("Visitor", Vec3(0));
  Body(visitor, true);
  Box(visitor, Vec3(1), true);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Truck:Begin:Visitor", "Plow:Begin:Visitor", "Truck:Begin:Visitor"}));
}

// A trigger on a child of the body: the child's components and the body's object both hear it.
TEST_F(PhysicsTest, ChildTriggerEventsReachTheBodyObjectToo) {
  GameObject& truck = Make("Truck", Vec3(0), "Player");
  Body(truck, true);
  GameObject& front = scene().CreateObject("Front", &truck);
  front.transform().LocalPosition(Vec3(0, 0, 3));
  Box(front, Vec3(1), true);
  front.AddComponent<TriggerRecorder>(&log);
  truck.AddComponent<TriggerRecorder>(&log);
  GameObject& cell = Make("Cell", Vec3(0, 0, 3), "SnowTrigger");
  Sphere(cell, 0.5f, true);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Front:Begin:Cell", "Truck:Begin:Cell"}));
  // The child follows the body: turning the truck by 180 degrees takes the trigger off the cell.
  truck.transform().Rotation(FromEuler({0, 180, 0}));
  log.clear();
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Front:End:Cell", "Truck:End:Cell"}));
}

enum class Removal { DisableCollider, DeactivateObject, DestroyObject, DestroyImmediate, DisableOtherSide };

struct RemovalCase {
  const char* name;
  Removal how;
};

class TriggerEndTest : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

// Whatever takes a collider out, its partners hear the end at once and never again after.
TEST_P(TriggerEndTest, RemovalSendsEndToThePartner) {
  GameObject& cell = Make("Cell", Vec3(0), "SnowTrigger");
  auto& cellCol = Sphere(cell, 1, true);
  GameObject& truck = Make("Truck", Vec3(0.5f, 0, 0), "Player");
  Body(truck, true);
  Box(truck, Vec3(1), true);
  truck.AddComponent<TriggerRecorder>(&log);
  Steps(2);
  ASSERT_EQ(log, std::vector<std::string>{"Truck:Begin:Cell"});
  log.clear();
  switch (GetParam().how) {
    case Removal::DisableCollider: cellCol.Enabled(false); break;
    case Removal::DeactivateObject: cell.SetActive(false); break;
    case Removal::DestroyObject:
      scenes().Destroy(cell);
      Frames(1, 0.0);  // destroys happen at the end of the frame
      break;
    case Removal::DestroyImmediate: scenes().DestroyImmediate(cell); break;
    case Removal::DisableOtherSide: truck.GetComponent<BoxCollider>()->Enabled(false); break;
  }
  EXPECT_EQ(log, std::vector<std::string>{"Truck:End:Cell"});
  EXPECT_EQ(world->GetStats().triggerPairs, 0);
  log.clear();
  Steps(3);
  EXPECT_TRUE(log.empty());
  if (GetParam().how == Removal::DisableCollider) {
    cellCol.Enabled(true);  // re-enabling brings it back: a fresh begin
    Steps(1);
    EXPECT_EQ(log, std::vector<std::string>{"Truck:Begin:Cell"});
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerEndTest,
                         ::testing::Values(RemovalCase{"DisableCollider", Removal::DisableCollider},
                                           RemovalCase{"DeactivateObject", Removal::DeactivateObject},
                                           RemovalCase{"DestroyObject", Removal::DestroyObject},
                                           RemovalCase{"DestroyImmediate", Removal::DestroyImmediate},
                                           RemovalCase{"DisableOtherSide", Removal::DisableOtherSide}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// A handler that switches off the trigger it just entered (the road-block case) and one that
// destroys the other object at once: no event names a collider that is gone.
class SwitchOff : public Component {
 public:
  bool destroy = false;
  std::vector<std::string>* out = nullptr;
  void OnTriggerBegin(Collider& other) override {
    out->push_back("Begin:" + other.gameObject().Name());
    if (destroy)
      gameObject().GetScene().DestroyImmediate(other.gameObject());
    else
      other.Enabled(false);
  }
  void OnTriggerEnd(Collider& other) override { out->push_back("End:" + other.gameObject().Name()); }
};

TEST_F(PhysicsTest, HandlersMayRemoveTheOtherColliderDuringDelivery) {
  for (bool destroy : {false, true}) {
    std::vector<std::string> got;
    GameObject& a = Make("BlockA", Vec3(0), "Trigger");
    Box(a, Vec3(1), true);
    GameObject& b = Make("BlockB", Vec3(0.2f, 0, 0), "Trigger");
    Box(b, Vec3(1), true);
    Ref<GameObject> ra(&a), rbk(&b);  // the destroy case frees them
    GameObject& truck = Make("Truck", Vec3(0.1f, 0, 0), "Player");
    Body(truck, true);
    Box(truck, Vec3(1), true);
    auto& s = truck.AddComponent<SwitchOff>();
    s.destroy = destroy;
    s.out = &got;
    Steps(2);
    EXPECT_EQ(got, (std::vector<std::string>{"Begin:BlockA", "End:BlockA", "Begin:BlockB", "End:BlockB"}))
        << (destroy ? "destroy" : "disable");
    EXPECT_EQ(world->GetStats().triggerPairs, 0);
    scenes().DestroyImmediate(truck);
    if (ra) scenes().DestroyImmediate(*ra);
    if (rbk) scenes().DestroyImmediate(*rbk);
    Frames(1, 0.0);
  }
}

TEST_F(PhysicsTest, ColliderAddedBeforeItsBodyJoinsTheBody) {
  GameObject& car = Make("Car", Vec3(0, 5, 0));
  Box(car, Vec3(1));
  Steps(1);
  EXPECT_EQ(car.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
  auto& rb = Body(car, false);
  Steps(10);
  EXPECT_EQ(car.GetComponent<BoxCollider>()->AttachedRigidbody(), &rb);
  EXPECT_LT(car.transform().Position().y, 5.0f);
  // Switching the body off leaves the collider static where it is.
  rb.Enabled(false);
  float y = car.transform().Position().y;
  Steps(10);
  EXPECT_EQ(car.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
  EXPECT_FLOAT_EQ(car.transform().Position().y, y);
}

TEST_F(PhysicsTest, MovingAStaticTriggerUpdatesItsBox) {
  GameObject& gate = Make("Gate", Vec3(100, 0, 0));
  Box(gate, Vec3(2), true);
  GameObject& car = Make("Car", Vec3(0));
  Body(car, true);
  Box(car, Vec3(1));
  car.AddComponent<TriggerRecorder>(&log);
  Steps(2);
  EXPECT_TRUE(log.empty());
  gate.transform().Position(Vec3(0.5f, 0, 0));
  Steps(1);
  EXPECT_EQ(log, std::vector<std::string>{"Car:Begin:Gate"});
  EXPECT_NEAR(gate.GetComponent<BoxCollider>()->WorldBounds().Center().x, 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, MovingOrReparentingAStaticsParentMovesTheStatic) {
  GameObject& field = Make("Field", Vec3(100, 0, 0));
  GameObject& cell = scene().CreateObject("Cell", &field);
  Sphere(cell, 1, true);
  GameObject& car = Make("Car", Vec3(0));
  Body(car, true);
  Box(car, Vec3(1));
  car.AddComponent<TriggerRecorder>(&log);
  Steps(2);
  EXPECT_TRUE(log.empty());
  field.transform().Position(Vec3(0.5f, 0, 0));  // the parent moves, the cell's own pose does not
  Steps(1);
  EXPECT_EQ(log, std::vector<std::string>{"Car:Begin:Cell"});
  GameObject& far = Make("Far", Vec3(-100, 0, 0));
  cell.SetParent(&far, false);  // same local pose, new parent far away
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Car:Begin:Cell", "Car:End:Cell"}));
  scenes().DestroyImmediate(field);  // the old parent goes; the cell lives on under its new one
  far.transform().Position(Vec3(0));
  Steps(1);
  EXPECT_EQ(log.back(), "Car:Begin:Cell");
}

TEST_F(PhysicsTest, IgnoredLayerPairsNeverMeet) {
  int player = Layers::IndexOf("Player"), snow = Layers::IndexOf("SnowTrigger");
  world->IgnoreLayerCollision(player, snow);
  GameObject& cell = Make("Cell", Vec3(0), "SnowTrigger");
  Sphere(cell, 1, true);
  GameObject& truck = Make("Truck", Vec3(0), "Player");
  Body(truck, true);
  Box(truck, Vec3(1), true);
  truck.AddComponent<TriggerRecorder>(&log);
  Steps(2);
  EXPECT_TRUE(log.empty());
  world->IgnoreLayerCollision(player, snow, false);
  Steps(1);
  EXPECT_EQ(log, std::vector<std::string>{"Truck:Begin:Cell"});
}

}  // namespace
}  // namespace pt::test
