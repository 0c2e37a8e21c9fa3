// Rigid bodies: gravity and resting contact, force modes, kinematic moves, explosions, centre of
// mass, determinism.
#include <cmath>
#include <cstring>

#include "PhysicsFixture.h"

namespace pt::test {
namespace {

TEST_F(PhysicsTest, DynamicBodyFallsUnderGravityAndRestsOnABox) {
  GameObject& ground = Make("Ground", Vec3(0, -0.5f, 0));
  Box(ground, Vec3(20, 1, 20));
  GameObject& ball = Make("Ball", Vec3(0, 5, 0));
  auto& rb = Body(ball, false);
  Sphere(ball, 0.5f);

  Steps(10);  // 0.2 s of free fall: y = 5 - g t^2 / 2 (semi-implicit Euler is a little ahead)
  float t = 0.2f, y = ball.transform().Position().y;
  EXPECT_NEAR(y, 5 - 0.5f * 9.81f * t * t, 0.05f);
  EXPECT_NEAR(rb.Velocity().y, -9.81f * t, 1e-3f);

  Steps(150);
  EXPECT_NEAR(ball.transform().Position().y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(rb.Velocity()), 0.05f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expectedDv;  // for a push of 10 on a body of mass 2 over one 0.02 s step
  };
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    GameObject& box = Make("Box", Vec3(0, 50, 0));
    auto& rb = Body(box, false, false, 2);
    Box(box, Vec3(1));
    rb.AddForce(Vec3(10, 0, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(rb.Velocity().x, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
    Steps(1);  // a one-off push: the next step keeps the velocity
    EXPECT_NEAR(rb.Velocity().x, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
    scenes().DestroyImmediate(box);
  }
}

// The truck's drive: every step a velocity change that cancels the horizontal velocity and sets
// a new one, while gravity keeps pulling.
class VelocityDriver : public Component {
 public:
  Vec3 target{3, 0, -4};
  void OnPhysicsStep() override {
    auto* rb = gameObject().GetComponent<Rigidbody>();
    Vec3 v = rb->Velocity();
    rb->AddForce(Vec3(target.x - v.x, 0, target.z - v.z), ForceMode::VelocityChange);
  }
};

TEST_F(PhysicsTest, VelocityChangeSetsHorizontalVelocityWhileGravityActs) {
  GameObject& truck = Make("Truck", Vec3(0, 100, 0));
  auto& rb = Body(truck, false);
  Box(truck, Vec3(2, 1, 3));
  truck.AddComponent<VelocityDriver>();
  for (int i = 1; i <= 20; ++i) {
    Steps(1);
    Vec3 v = rb.Velocity();
    EXPECT_FLOAT_EQ(v.x, 3.0f);
    EXPECT_FLOAT_EQ(v.z, -4.0f);
    EXPECT_NEAR(v.y, -9.81f * 0.02f * i, 1e-4f);
  }
}

TEST_F(PhysicsTest, DragSlowsByTheDocumentedFactor) {
  GameObject& box = Make("Box", Vec3(0, 50, 0));
  auto& rb = Body(box, false, false);
  rb.Drag(5);
  Box(box, Vec3(1));
  rb.Velocity(Vec3(10, 0, 0));
  Steps(1);
  EXPECT_NEAR(rb.Velocity().x, 10 * (1 - 0.02f * 5), 1e-3f);
}

TEST_F(PhysicsTest, KinematicMovePositionMovesDuringTheStepAndPushesDynamicBodies) {
  GameObject& ground = Make("Ground", Vec3(0, -0.5f, 0));
  Box(ground, Vec3(40, 1, 40));
  GameObject& crate = Make("Crate", Vec3(2, 0.5f, 0));
  auto& crateBody = Body(crate, false);
  Box(crate, Vec3(1));
  GameObject& plow = Make("Plow", Vec3(0, 0.5f, 0));
  auto& rb = Body(plow, true);
  Box(plow, Vec3(1, 1, 4));
  Steps(5);

  rb.MovePosition(Vec3(0.1f, 0.5f, 0));
  EXPECT_FLOAT_EQ(plow.transform().Position().x, 0.0f) << "the move happens in the step";
  Steps(1);
  EXPECT_FLOAT_EQ(plow.transform().Position().x, 0.1f);
  EXPECT_NEAR(rb.Velocity().x, 0.1f / 0.02f, 1e-3f);
  for (int i = 0; i < 50; ++i) {
    rb.MovePosition(rb.Position() + Vec3(0.1f, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(plow.transform().Position().x, 5.1f, 1e-3f);
  EXPECT_NEAR(plow.transform().Position().y, 0.5f, 1e-5f) << "kinematic bodies are not pushed back";
  EXPECT_GT(crate.transform().Position().x, 5.5f) << "the crate was pushed ahead";
  EXPECT_FALSE(crateBody.IsKinematic());
}

TEST_F(PhysicsTest, StepsMoveTheWorldPoseOfABodysChildrenWithIt) {
  // A spinning dynamic body and a kinematic one moved by MovePosition, each with a visual child
  // (no collider) read every step: its cached world pose must follow what physics wrote.
  GameObject& spinner = Make("Spinner", Vec3(0, 50, 0));
  auto& spin = Body(spinner, false, true);
  Box(spinner, Vec3(1));
  spin.AngularVelocity(Vec3(0, 2, 0));
  GameObject& mover = Make("Mover", Vec3(10, 0.5f, 0));
  auto& move = Body(mover, true);
  Box(mover, Vec3(1));
  for (GameObject* body : {&spinner, &mover}) {
    GameObject& child = scene().CreateObject(body->Name() + " Lamp", body);
    child.transform().SetLocalPose(Vec3(0.5f, 1, 2), FromEuler({0, 30, 0}));
  }
  for (int i = 0; i < 20; ++i) {
    const unsigned long long before = spinner.Child(0)->transform().Version();
    move.MovePosition(move.Position() + Vec3(0, 0, 0.25f));
    Steps(1);
    for (GameObject* body : {&spinner, &mover}) {
      const Transform& c = body->Child(0)->transform();
      const Mat4 expected = body->transform().LocalToWorld() * glm::translate(Mat4(1), c.LocalPosition()) *
                            glm::mat4_cast(c.LocalRotation()) * glm::scale(Mat4(1), c.LocalScale());
      EXPECT_EQ(c.LocalToWorld(), expected) << body->Name() << " step " << i;
      EXPECT_EQ(c.Position(), Vec3(body->transform().LocalToWorld() * Vec4(c.LocalPosition(), 1)));
    }
    EXPECT_GT(spinner.Child(0)->transform().Version(), before);
  }
  EXPECT_NEAR(mover.Child(0)->transform().Position().z, 2 + 20 * 0.25f, 1e-4f);
}

TEST_F(PhysicsTest, MovingADynamicBodysTransformTeleportsIt) {
  GameObject& box = Make("Box", Vec3(0, 50, 0));
  auto& rb = Body(box, false, false);
  Box(box, Vec3(1));
  rb.Velocity(Vec3(1, 0, 0));
  Steps(1);
  box.transform().Position(Vec3(10, 20, 30));
  Steps(1);
  EXPECT_NEAR(box.transform().Position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(box.transform().Position().z, 30.0f, 1e-4f);
  EXPECT_NEAR(rb.Velocity().x, 1.0f, 1e-5f) << "velocity survives the teleport";
  // MovePosition on a dynamic body places it at the start of the next step, velocity kept.
  rb.MovePosition(Vec3(0, 20, 0));
  EXPECT_NEAR(box.transform().Position().x, 10.02f, 1e-4f);
  Steps(1);
  EXPECT_NEAR(box.transform().Position().x, 0.02f, 1e-4f);
  EXPECT_NEAR(rb.Velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, ExplosionPushesPiecesAwayWeakerWithDistance) {
  struct Piece {
    Vec3 at;
    bool pushed;
  };
  const Piece pieces[] = {{{1, 0, 0}, true}, {{-2, 0, 0}, true}, {{0, 0, 3}, true}, {{0, 0, -20}, false}};
  std::vector<Rigidbody*> bodies;
  for (const Piece& p : pieces) {
    GameObject& o = Make("Piece", p.at + Vec3(0, 50, 0));
    bodies.push_back(&Body(o, false, false));
    Box(o, Vec3(0.5f));
  }
  Vec3 center(0, 50, 0);
  for (Rigidbody* rb : bodies) rb->AddExplosionForce(30, center, 10, 1, ForceMode::VelocityChange);
  Steps(1);
  for (size_t i = 0; i < bodies.size(); ++i) {
    Vec3 v = bodies[i]->Velocity();
    if (!pieces[i].pushed) {
      EXPECT_EQ(v, Vec3(0)) << "beyond the radius";
      continue;
    }
    Vec3 away = glm::normalize(Vec3(pieces[i].at.x, 0, pieces[i].at.z));
    EXPECT_GT(glm::dot(v, away), 0.0f) << i;
    EXPECT_GT(v.y, 0.0f) << "the upwards modifier lifts piece " << i;
  }
  EXPECT_GT(glm::length(bodies[0]->Velocity()), glm::length(bodies[2]->Velocity())) << "nearer pieces fly faster";
  // Velocity change ignores mass: the strength at the near face is 30 * (1 - 0.75 / 10).
  EXPECT_NEAR(glm::length(bodies[0]->Velocity()), 30 * (1 - 0.75f / 10), 0.5f);
}

TEST_F(PhysicsTest, CentreOfMassIsTheBodyFrameAndTheTransformKeepsItsOrigin) {
  GameObject& truck = Make("Truck", Vec3(0, 50, 0));
  auto& rb = Body(truck, false, false);
  Box(truck, Vec3(2, 1, 4)).Center(Vec3(0, 1, 0));
  Steps(1);
  EXPECT_NEAR(rb.CenterOfMass().y, 1.0f, 1e-5f) << "automatic: the centre of the colliders";
  rb.CenterOfMass(Vec3(0, -0.5f, 0));
  EXPECT_NEAR(rb.WorldCenterOfMass().y, 49.5f, 1e-4f);
  rb.AngularVelocity(Vec3(0, 0, 2));
  Steps(10);
  // Spinning about the centre of mass moves the object's origin on a circle around it.
  Vec3 com = rb.WorldCenterOfMass();
  EXPECT_NEAR(glm::distance(truck.transform().Position(), com), 0.5f, 1e-3f);
  EXPECT_NEAR(com.y, 49.5f, 1e-3f);
}

TEST_F(PhysicsTest, RotationSetDirectlyTurnsBodyAndTransform) {
  GameObject& truck = Make("Truck", Vec3(0, 50, 0));
  auto& rb = Body(truck, false, false);
  Box(truck, Vec3(1));
  Steps(1);
  rb.Rotation(FromEuler({0, 90, 0}));
  EXPECT_NEAR(truck.transform().EulerAngles().y, 90.0f, 1e-3f);
  Steps(1);
  EXPECT_NEAR(truck.transform().EulerAngles().y, 90.0f, 1e-3f);
}

// Resting bodies sleep. A dynamic body whose pitch and yaw are read and written back every
// step (as the truck clears its roll) is not woken by it; a kinematic body that stands still
// sleeps too, wakes as soon as it is moved and still meets the triggers it moves into.
TEST_F(PhysicsTest, RestingBodiesSleepAndWakeWhenMoved) {
  GameObject& ground = Make("Ground", Vec3(0, -0.5f, 0), "Ground");
  Box(ground, Vec3(40, 1, 40));
  GameObject& crate = Make("Crate", Vec3(0, 0.6f, 0));
  auto& rb = Body(crate, false);
  Box(crate, Vec3(1));
  GameObject& car = Make("Car", Vec3(8, 0.6f, 0), "NPCVehicle");
  auto& kin = Body(car, true, false);
  Box(car, Vec3(2, 1, 4));
  GameObject& zone = Make("Zone", Vec3(8, 0.6f, 6));
  Box(zone, Vec3(4, 2, 2), true);
  zone.AddComponent<TriggerRecorder>(&log);
  for (int i = 0; i < 200; ++i) {  // 4 s
    const Vec3 e = ToEuler(rb.Rotation());
    rb.Rotation(FromEuler({e.x, e.y, 0}));
    Steps(1);
  }
  EXPECT_TRUE(rb.IsSleeping()) << "the dynamic body rests";
  EXPECT_TRUE(kin.IsSleeping()) << "the kinematic body stands";
  EXPECT_EQ(world->GetStats().awakeBodies, 0);
  // Moved into the zone: awake at once, and the zone hears of it.
  car.transform().Position({8, 0.6f, 5});
  Steps(1);
  EXPECT_FALSE(kin.IsSleeping());
  EXPECT_EQ(log, std::vector<std::string>{"Zone:Begin:Car"});
  EXPECT_TRUE(rb.IsSleeping());
  // Writing back the same pose changes nothing.
  rb.Position(crate.transform().Position());
  rb.Rotation(crate.transform().Rotation());
  Steps(1);
  EXPECT_TRUE(rb.IsSleeping());
}

// Twelve crates dropped onto the ground, crate 3 blown away after one second, four seconds in all.
struct Scenario {
  uint64_t hash = 0;                                  // of every final pose, bit for bit
  std::vector<float> startY, endY;                    // heights of the crates
  std::vector<Vec3> endVelocity;                      // at the end
  float crate3SpeedBefore = 0, crate3SpeedAfter = 0;  // on the frames before and after the blast
  Vec3 crate3AtBlast{0}, crate3AtEnd{0};
};

Scenario RunScenario() {
  Engine engine;
  InstallPhysics(engine);
  Scene& s = engine.scenes().ActiveScene();
  GameObject& ground = s.CreateObject("Ground");
  ground.transform().Position(Vec3(0, -0.5f, 0));
  ground.AddComponent<BoxCollider>().Size(Vec3(40, 1, 40));
  std::vector<GameObject*> all;
  Scenario out;
  for (int i = 0; i < 12; ++i) {
    GameObject& o = s.CreateObject("Crate" + std::to_string(i));
    o.transform().Position(Vec3((i % 4) * 0.9f, 1 + i * 1.1f, (i / 4) * 0.7f));
    o.transform().EulerAngles(Vec3(i * 7.0f, i * 13.0f, 0));
    o.AddComponent<Rigidbody>();
    if (i % 2)
      o.AddComponent<BoxCollider>().Size(Vec3(0.8f));
    else
      o.AddComponent<SphereCollider>().Radius(0.45f);
    all.push_back(&o);
    out.startY.push_back(o.transform().Position().y);
  }
  Rigidbody& crate3 = *all[3]->GetComponent<Rigidbody>();
  for (int f = 0; f < 240; ++f) {
    if (f == 60) {
      out.crate3SpeedBefore = glm::length(crate3.Velocity());
      out.crate3AtBlast = all[3]->transform().Position();
      crate3.AddExplosionForce(20, Vec3(1, 0, 1), 8, 1, ForceMode::Impulse);
    }
    engine.Frame(1.0 / 60.0);
    if (f == 60) out.crate3SpeedAfter = glm::length(crate3.Velocity());
  }
  out.crate3AtEnd = all[3]->transform().Position();
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (GameObject* o : all) {
    Vec3 p = o->transform().Position();
    Quat q = o->transform().Rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(v);
    out.endY.push_back(p.y);
    out.endVelocity.push_back(o->GetComponent<Rigidbody>()->Velocity());
  }
  out.hash = h;
  return out;
}

TEST(PhysicsDeterminism, SameScenarioTwiceGivesTheSameState) {
  const Scenario a = RunScenario();
  // The run does what it says, or equal hashes would prove nothing: every other crate fell from
  // its drop height onto the ground and came to rest there (the balls may still roll), and the
  // blast threw crate 3 far away.
  for (size_t i = 0; i < a.endY.size(); ++i) {
    if (i == 3) continue;
    SCOPED_TRACE("crate " + std::to_string(i));
    const bool box = i % 2;
    EXPECT_NEAR(a.endY[i], box ? 0.4f : 0.45f, 0.01f) << "dropped from " << a.startY[i];
    EXPECT_NEAR(a.endVelocity[i].y, 0, 0.01f);
    if (box) {
      EXPECT_LT(glm::length(a.endVelocity[i]), 0.01f);
    }
  }
  EXPECT_GT(a.crate3SpeedAfter, a.crate3SpeedBefore + 10) << "the blast";
  EXPECT_GT(glm::distance(a.crate3AtEnd, a.crate3AtBlast), 10.0f);
  const Scenario b = RunScenario();
  EXPECT_EQ(a.hash, b.hash);
}

}  // namespace
}  // namespace pt::test
