/*
 * Drives the truck through real physics steps and checks its velocity, turning and leaning,
 * slowing down, gate self-drive, first-frame set-up, joystick listener and haptics. A test builds
 * the scene, usually runs one step so the truck finishes its set-up, then holds or releases the
 * stick and steps on. The stick feeds a direction that builds up and decays gradually, and
 * velocity, wheel spin and the exhaust follow from that direction, so tests wait many steps before
 * they compare final values. Dumping, shopping and a completed level override the stick.
 */
#include <cmath>

#include "game/truck/TruckFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/services/ServicesModule.h"

namespace pt::test {
namespace {

// Both vectors are in the ground plane: the second component is world z. Speed 6 with the stick at
// (0, -1) therefore gives 2 x 6 x -1 = -12 along z.
struct DeflectionCase {
  Vec2 stick;
  float speed;  // MoveSpeed
  Vec2 expectedVelocity;
};

class TruckVelocityTest : public TruckTest, public ::testing::WithParamInterface<DeflectionCase> {};

TEST_P(TruckVelocityTest, HorizontalVelocityIsTwiceSpeedTimesDirection) {
  const DeflectionCase c = GetParam();
  Build();
  car->MoveSpeed(c.speed);
  Steps(1);
  Hold(c.stick);
  EXPECT_TRUE(car->isJoystickActive);
  bool moved = false;
  // 150 steps leave time for the direction to reach the stick's deflection, so the checks after
  // the loop can use the final velocity.
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    // Every driving step sets the horizontal velocity exactly, while the direction builds up.
    if (!car->isMoving) {
      // The first steps' direction (0.1 after one step at full deflection) is not yet above the
      // threshold: no force. Once driving, the truck keeps driving while the stick is held.
      ASSERT_FALSE(moved) << "step " << i;
      ASSERT_NEAR(glm::length(Horizontal(rb->Velocity())), 0, 1e-4);
      continue;
    }
    // From here on a step that is not moving fails the test, which catches a truck that drops out
    // of driving while the stick is held.
    moved = true;
    Vec3 v = rb->Velocity();
    ASSERT_NEAR(v.x, 2 * car->currentMoveSpeed * car->moveDirection.x, 1e-3) << "step " << i;
    ASSERT_NEAR(v.z, 2 * car->currentMoveSpeed * car->moveDirection.z, 1e-3) << "step " << i;
  }
  EXPECT_TRUE(car->isMoving);
  EXPECT_TRUE(exhaust->IsPlaying());
  Vec2 v = Horizontal(rb->Velocity());
  EXPECT_NEAR(v.x, c.expectedVelocity.x, 1e-3);
  EXPECT_NEAR(v.y, c.expectedVelocity.y, 1e-3);
  EXPECT_NEAR(rb->Position().y, 0.5f, 0.05f);  // vertical motion left to the physics: still on the ground
}

// Names are picked by parameter index, so this array must keep the order and length of the values
// below.
constexpr const char* kDeflectionNames[] = {"Full", "Half", "BackwardsAtSpeed6", "HalfAtSpeed5"};
INSTANTIATE_TEST_SUITE_P(Deflections, TruckVelocityTest,
                         ::testing::Values(DeflectionCase{{1, 0}, 4, {8, 0}},     // full, default speed
                                           DeflectionCase{{0.5f, 0}, 4, {4, 0}},  // half
                                           DeflectionCase{{0, -1}, 6, {0, -12}},  // another speed, backwards
                                           DeflectionCase{{0, 0.5f}, 5, {0, 5}}),
                         [](const auto& p) { return std::string(kDeflectionNames[p.index]); });

// Spin goes with the square of the deflection: full stick gives 4 x 60 x 0.02 = 4.8 degrees in a
// step, half stick 1.2.
TEST_F(TruckTest, HalfDeflectionSpinsTheWheelsAtAQuarterRate) {
  auto spinPerStep = [this](Vec2 stick) {
    Hold(stick);
    Steps(200);  // direction fully built up
    GameObject* wheel = car->wheelBack.Get();
    Quat before = wheel->transform().LocalRotation();
    Steps(1);
    float a = Angle(before, wheel->transform().LocalRotation());
    // Letting the direction die down keeps the full-stick run from leaking into the half-stick
    // measurement.
    Release();
    Steps(100);
    return a;
  };
  Build();
  Steps(1);
  float full = spinPerStep({1, 0});
  float half = spinPerStep({0.5f, 0});
  EXPECT_NEAR(full, 4 * 60 * kDt, 1e-2);
  EXPECT_NEAR(half, full / 4, 1e-2);
}

TEST_F(TruckTest, TurnsTowardTheStickAndLeansIntoTheTurn) {
  Build();
  Steps(1);
  Hold({1, 0});  // heading 0 (+z) toward +x: a right turn
  Steps(20);
  EXPECT_GT(car->rotationDirection, 0.3f);
  EXPECT_GT(ToEuler(rb->Rotation()).y, 1.0f);
  EXPECT_LT(ToEuler(rb->Rotation()).y, 90.0f);
  // Body about its x axis, plow and front wheels about their z axes, all toward the turn.
  EXPECT_GT(glm::dot(glm::axis(body->transform().LocalRotation()), kRight), 0.99f);
  EXPECT_GT(glm::dot(glm::axis(plow->transform().LocalRotation()), kForward), 0.99f);
  EXPECT_GT(glm::dot(glm::axis(car->wheelFL->transform().LocalRotation()), kForward), 0.99f);
  EXPECT_GT(Angle(kIdentity, plow->transform().LocalRotation()), 1.0f);
  // Once the heading has reached 90 there is no turn left to lean into, so the turn value and the
  // body's lean must both return to about zero.
  Steps(300);
  EXPECT_NEAR(DeltaAngle(ToEuler(rb->Rotation()).y, 90), 0, 1.0f);
  EXPECT_NEAR(car->rotationDirection, 0, 0.02f);
  EXPECT_LT(Angle(kIdentity, body->transform().LocalRotation()), 0.5f);  // upright again
}

TEST_F(TruckTest, SpeedRecoversGraduallyAndMoveSpeedResetsAtOnce) {
  Build();
  Steps(1);
  Hold({0, 1});
  Steps(100);
  // Both speeds are lowered together so that restoring only moveSpeed leaves a gap of 3. One step
  // closes the fraction 3 x 0.02 = 0.06 of it, giving 1.18; setting currentMoveSpeed directly
  // would hide this recovery.
  car->currentMoveSpeed = car->moveSpeed = 1;  // slowed in deep snow
  Steps(1);
  car->moveSpeed = car->startMoveSpeed;
  Steps(1);
  EXPECT_NEAR(car->currentMoveSpeed, 1 + 3 * (3 * kDt), 1e-5);
  Steps(200);
  EXPECT_NEAR(car->currentMoveSpeed, 4, 1e-3);
  // The setter writes both speeds, so the next driving step already uses 6 without the gradual
  // climb.
  car->MoveSpeed(6);  // upgrade or boost: the new base at once
  EXPECT_EQ(car->currentMoveSpeed, 6);
  EXPECT_EQ(car->moveSpeed, 6);
  Steps(1);
  EXPECT_NEAR(rb->Velocity().z, 2 * 6 * car->moveDirection.z, 1e-3);
}

TEST_F(TruckTest, ReleasedDirectionDecaysAndTheExhaustStopsAtOneHundredth) {
  Build();
  Steps(1);
  Hold({1, 0});
  Steps(200);
  ASSERT_TRUE(car->isMoving);
  ASSERT_TRUE(exhaust->IsPlaying());
  Release();
  EXPECT_FALSE(car->isJoystickActive);
  int steps = 0;
  float prevSq = glm::dot(car->moveDirection, car->moveDirection);
  // The limit of 100 ends the loop if the truck never stops; the exact count is checked
  // afterwards.
  while (car->isMoving && steps < 100) {
    Vec3 before = car->moveDirection;
    Steps(1);
    ++steps;
    float sq = glm::dot(car->moveDirection, car->moveDirection);
    // Each step shrinks the direction by the factor 1 - 5 dt.
    ASSERT_NEAR(glm::length(car->moveDirection), glm::length(before) * (1 - 5 * kDt), 1e-5);
    if (car->isMoving) {
      EXPECT_GT(sq, 0.01f);
      EXPECT_TRUE(exhaust->IsPlaying());
    } else {
      EXPECT_LE(sq, 0.01f);
      // The previous step was still above the limit, so the truck stopped on the very first step
      // that reached it, not later.
      EXPECT_GT(prevSq, 0.01f);
    }
    prevSq = sq;
  }
  // In lengths, 0.9^22 = 0.098 is the first power below 0.1, whose square is the 0.01 limit.
  EXPECT_EQ(steps, 22);  // 0.81^21 > 0.01 >= 0.81^22 from a fully built direction
  EXPECT_FALSE(exhaust->IsPlaying());
  // No more force: the truck keeps sliding and is not pushed back to the set velocity.
  float vBefore = rb->Velocity().x;
  Steps(1);
  EXPECT_NEAR(rb->Velocity().x, vBefore, 1e-3);
  EXPECT_GT(vBefore, 0.5f);
}

TEST_F(TruckTest, RollIsRemovedAndPitchKept) {
  struct Case {
    Vec3 euler;
  };
  const Case cases[] = {{{10, 30, 20}}, {{350, 200, 345}}, {{5, 90, 0}}, {{0, 0, 40}}};
  // High above the ground and without gravity, no contact can tilt the truck, so a change in
  // rotation comes from the driving code.
  Build({0, 20, 0});
  rb->UseGravity(false);
  Steps(1);
  for (const Case& c : cases) {
    // Clearing the spin stops one case's leftover rotation from disturbing the next.
    rb->AngularVelocity(Vec3(0));
    rb->Rotation(FromEuler(c.euler));
    Steps(1);
    Quat expected = FromEuler(Vec3(c.euler.x, c.euler.y, 0));
    EXPECT_LT(Angle(rb->Rotation(), expected), 0.05f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
  }
}

TEST_F(TruckTest, DumpOrShopZeroesTheDirectionAndStopsTheExhaust) {
  Build();
  Steps(1);
  Hold({1, 0});
  Steps(50);
  ASSERT_TRUE(exhaust->IsPlaying());
  // The two flags are set one at a time, so each must halt the truck on its own. The stick stays
  // held throughout, which is why driving resumes by itself once both are cleared.
  for (bool dumping : {true, false}) {
    car->isDumping = dumping;
    car->isShopping = !dumping;
    Steps(1);
    EXPECT_EQ(car->moveDirection, Vec3(0));
    EXPECT_FALSE(car->isMoving);
    EXPECT_FALSE(exhaust->IsPlaying());
  }
  car->isDumping = car->isShopping = false;
  Steps(1);  // starts from rest: one step of build-up
  // One step from zero gives 5 x 0.02 = 0.1; a direction merely paused during the stop would be
  // larger.
  EXPECT_NEAR(car->moveDirection.x, 5 * kDt, 1e-5);
}

struct GateCase {
  float gateHeading;
  Vec3 gatePos;
  Vec3 truckPos;
};

class TruckGateTest : public TruckTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(TruckGateTest, LevelCompletedSelfDriveConvergesOnTheGateLine) {
  const GateCase c = GetParam();
  Build(c.truckPos);
  gate->transform().Position(c.gatePos);
  gate->transform().EulerAngles({0, c.gateHeading, 0});
  Steps(1);
  Hold({-1, 0});  // the joystick is ignored once the level is completed
  gm->levelCompleted = true;
  Vec3 F = gate->transform().Forward();
  // Distance from the line through the gate along its forward axis, ignoring height: the part of
  // the offset along F is removed and the rest measured. For the first gate, a truck at x = 3
  // starts 3 units off.
  auto offLine = [&] {
    Vec3 d = rb->Position() - c.gatePos;
    d.y = 0;
    return glm::length(d - Project(d, F));
  };
  float startOff = offLine();
  float startAlong = glm::dot(rb->Position() - c.gatePos, F);
  float prev = startOff;
  for (int i = 0; i < 200; ++i) {
    Steps(1);
    float off = offLine();
    // The distance may never grow, so swinging across the line and out again would fail even if
    // the truck settled on it later.
    ASSERT_LE(off, prev + 1e-4f) << "step " << i;
    prev = off;
  }
  EXPECT_LT(offLine(), 0.05f);
  // Moved at moveSpeed by position moves: 200 steps x 0.08 units, mostly along the gate line.
  float along = glm::dot(rb->Position() - c.gatePos, F) - startAlong;
  // 200 steps cover 16 units in total. Some of that goes into closing the sideways gap, so a start
  // 3 units off must still advance more than 12.5 along the line.
  EXPECT_GT(along, 200 * 4 * kDt - startOff - 0.5f);
  EXPECT_LT(along, 200 * 4 * kDt + 0.1f);
}

// The heading becomes the test name, so two cases with the same heading would clash.
INSTANTIATE_TEST_SUITE_P(Gates, TruckGateTest,
                         ::testing::Values(GateCase{0, {0, 0, 30}, {3, 0.5f, 0}},
                                           GateCase{90, {20, 0, 5}, {0, 0.5f, 1}},
                                           GateCase{180, {2, 0, -20}, {-2, 0.5f, 0}}),
                         [](const auto& p) { return "Heading" + std::to_string(int(p.param.gateHeading)); });

TEST_F(TruckTest, FirstFrameSetUp) {
  struct Case {
    int level;
    bool tolls;
    bool lightOn;
    float collection;
  };
  // The light is expected at level 6 only, with or without tolls unlocked, while the collection
  // speed is 1 with tolls unlocked and 2 otherwise, whatever the level.
  const Case cases[] = {{1, false, false, 2}, {5, true, false, 1}, {6, false, true, 2},
                        {6, true, true, 1},   {7, true, false, 1}, {8, false, false, 2}};
  for (const Case& c : cases) {
    Relaunch();
    // Save data and the manager instance are static and would carry over from the previous case.
    // They are replaced before Build so that the truck's first frame reads this case's values.
    SaveManager::data = std::make_shared<SaveGameData>();
    GameManager::instance = nullptr;
    SaveManager::data->currentLevel = c.level;
    SaveManager::data->allTollsUnlocked = c.tolls;
    Build();
    Steps(1);
    SCOPED_TRACE(c.level);
    EXPECT_EQ(headlights->Enabled(), c.lightOn);
    EXPECT_EQ(car->snowCollectionSpeed, c.collection);
    EXPECT_EQ(car->startSnowScaleZ, 2);
    // The heap's original z length of 2 is remembered before it is flattened to 0, so the truck
    // starts empty yet knows its full size.
    EXPECT_EQ(car->snowAccumulation->transform().LocalScale(), Vec3(1, 1, 0));
    EXPECT_NEAR(rb->CenterOfMass().y, -0.5f, 1e-6);
    EXPECT_EQ(car->gate.Get(), gate);
    EXPECT_EQ(car->joystick.Get(), joystick);
    EXPECT_EQ(car->wheelFLMesh->Name(), "WheelFLMesh");
  }
}

TEST_F(TruckTest, DisabledTruckStopsFollowingTheFingerUntilReEnabled) {
  Build();
  Steps(1);
  car->Enabled(false);
  Hold({1, 0});
  EXPECT_FALSE(car->isJoystickActive);
  // Releasing before the truck is enabled makes the next Hold a fresh press, which is what the
  // listener reacts to.
  Release();
  car->Enabled(true);
  Hold({1, 0});
  EXPECT_TRUE(car->isJoystickActive);
  Release();
  EXPECT_FALSE(car->isJoystickActive);
  EXPECT_EQ(joystick->OnPointerDown.Count(), 1u);  // no duplicate listener after re-enabling
}

class TruckHapticsTest : public TruckTest {
 protected:
  TruckHapticsTest()
      : TruckTest(TruckSystems(Systems::Input | Systems::Services)), services(systems.services), input(systems.input) {}
  // Pushes a press and no release, so the finger counts as down for the rest of the test.
  void HoldPointer() {
    InputEvent e;
    e.type = InputEvent::Type::PointerDown;
    e.position = {300, 300};
    input->Push(e);
  }
  ServicesSystem* services;
  InputSystem* input;
};

TEST_F(TruckHapticsTest, PulsesWhilePlowingWithAFingerDown) {
  ASSERT_TRUE(services);
  HoldPointer();
  Build();
  Steps(1);
  EXPECT_EQ(services->Haptic().PulseCount(), 0);  // not plowing
  car->canPlayHaptics = true;
  Steps(1);
  ASSERT_EQ(services->Haptic().PulseCount(), 1);
  EXPECT_EQ(services->Haptic().Pulses().back().intensity, 0.3f);
  EXPECT_EQ(services->Haptic().Pulses().back().sharpness, 0.3f);
  EXPECT_FLOAT_EQ(car->hapticsTimer, 0.2f);
  // 0.2 s of countdown (ten frames, one more where rounding leaves a sliver), then the next pulse.
  int frames = 0;
  // The limit of 20 frames ends the wait if no second pulse comes.
  while (services->Haptic().PulseCount() == 1 && frames < 20) {
    Steps(1);
    ++frames;
  }
  EXPECT_EQ(services->Haptic().PulseCount(), 2);
  EXPECT_GE(frames, 11);
  EXPECT_LE(frames, 12);
}

TEST_F(TruckHapticsTest, VibrationOffOrNoFingerLeavesTheTimer) {
  ASSERT_TRUE(services);
  Build();
  Steps(1);
  car->canPlayHaptics = true;
  // An odd value in mid-countdown shows whether the timer was touched: five counted steps would
  // take it to 0.03, and a reset would bring it to 0.2.
  car->hapticsTimer = 0.13f;
  Steps(5);  // no finger down
  EXPECT_EQ(car->hapticsTimer, 0.13f);
  HoldPointer();
  gm->canVibrate = false;
  Steps(5);
  EXPECT_EQ(car->hapticsTimer, 0.13f);
  EXPECT_EQ(services->Haptic().PulseCount(), 0);
  gm->canVibrate = true;
  // With a finger down and vibration on, the countdown resumes where it stood: 0.13 - 0.02 = 0.11.
  Steps(1);
  EXPECT_NEAR(car->hapticsTimer, 0.11f, 1e-5);
}

}  // namespace
}  // namespace pt::test
