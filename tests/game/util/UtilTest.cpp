/*
 * Runs small utility components in a live scene and checks their effect after a counted number of
 * frames, 60 to the second. The screenshot tests swap the static capture and key hooks for
 * recorders, so key presses are scripted and shots land in a list. The trigger test advances
 * physics steps instead of frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/util/BillboardRotation.h"
#include "game/util/DeactivateOverTime.h"
#include "game/util/DestroyTriggered.h"
#include "game/util/InputHooks.h"
#include "game/util/RotateThis.h"
#include "game/util/TakeSS.h"
#include "platform/physics/PhysicsFixture.h"
#include "support/EngineFixture.h"

namespace pt::test {
namespace {

using UtilTest = EngineTest;

TEST_F(UtilTest, DeactivateOverTimeCountsAFreshTimeFromEachActivation) {
  GameObject& o = scene().CreateObject("Flash");
  // Inactive while the component is added, so timeLeft is already 1 s when the first activation
  // starts the count.
  o.SetActive(false);
  o.AddComponent<DeactivateOverTime>().timeLeft = 1.0f;
  o.SetActive(true);
  Frames(30);  // 0.5 s
  o.SetActive(false);
  o.SetActive(true);
  // Both active spells add up to 84 frames, 1.4 s, so a count carried over from the first would
  // have hidden the object by now.
  Frames(54);  // 0.9 s after the second activation
  EXPECT_TRUE(o.ActiveSelf()) << "the first count ended with the deactivation";
  Frames(8);
  EXPECT_FALSE(o.ActiveSelf());
  // Activation after an expiry must also give the full second: still shown after 55 frames, hidden
  // after 65.
  o.SetActive(true);
  Frames(55);
  EXPECT_TRUE(o.ActiveSelf());
  Frames(10);
  EXPECT_FALSE(o.ActiveSelf());
}

TEST_F(UtilTest, RotateThisSpinsAboutWorldOrOwnAxesAndStillStaysStill) {
  struct Case {
    Vec3 direction;
    // Multiplies direction, giving degrees per second: (0, 45, 0) at speed 2 turns 90 degrees in
    // the 60 frames run below.
    float speed;
    bool isLocal;
    Vec3 expectedForward;  // after 1 s, the object's parent yawed 90 degrees
  };
  // The parent turns the child's own y axis into world x for local rotations.
  const Case cases[] = {
      {Vec3(0, 90, 0), 1, false, Vec3(1, 0, 0)},  // world yaw: forward +Z -> +X
      {Vec3(0, 45, 0), 2, false, Vec3(1, 0, 0)}, {Vec3(0, 90, 0), 0, false, Vec3(0, 0, 1)},  // speed 0: still
      {Vec3(0, 0, 0), 50, true, Vec3(0, 0, 1)},                                              // no direction: still
      {Vec3(90, 0, 0), 1, true, Vec3(0, -1, 0)},  // own pitch: forward tips down
  };
  for (const Case& c : cases) {
    GameObject& o = scene().CreateObject("Spinner");
    Quat start = o.transform().Rotation();
    auto& r = o.AddComponent<RotateThis>();
    r.direction = c.direction;
    r.speed = c.speed;
    r.isLocal = c.isLocal;
    Frames(60);
    Vec3 f = o.transform().Forward();
    EXPECT_NEAR(f.x, c.expectedForward.x, 1e-3) << c.direction.x << "," << c.direction.y << " speed " << c.speed;
    EXPECT_NEAR(f.y, c.expectedForward.y, 1e-3);
    EXPECT_NEAR(f.z, c.expectedForward.z, 1e-3);
    // Exact comparison, because the tolerances above would let a tiny drift pass for standing
    // still.
    if (c.speed == 0 || c.direction == Vec3(0)) {
      EXPECT_EQ(o.transform().Rotation(), start) << "bit for bit";
    }
    scenes().DestroyImmediate(o);
  }
  // Local versus world differ once the object is already turned.
  for (bool local : {false, true}) {
    GameObject& o = scene().CreateObject("Tilted");
    o.transform().Rotation(FromEuler(Vec3(0, 0, 90)));  // rolled: own y axis is world -x
    auto& r = o.AddComponent<RotateThis>();
    r.direction = Vec3(0, 90, 0);
    r.speed = 1;
    r.isLocal = local;
    Frames(60);
    Vec3 f = o.transform().Forward();
    // The roll leaves forward at +Z. A quarter turn about the object's own y axis, now along world
    // x, takes it to +Y or -Y, hence the abs; about world y it goes to +X.
    if (local)
      EXPECT_NEAR(std::abs(f.y), 1.0f, 1e-3) << "own yaw turns forward about the rolled up axis";
    else
      EXPECT_NEAR(f.x, 1.0f, 1e-3) << "world yaw turns forward toward +X";
    scenes().DestroyImmediate(o);
  }
}

TEST_F(UtilTest, BillboardFacesTheCamerasViewDirection) {
  GameObject& cam = scene().CreateObject("Main Camera");
  cam.Tag("MainCamera");
  cam.transform().Position(Vec3(0, 40, -15));
  cam.transform().Rotation(FromEuler(Vec3(70, 30, 0)));
  GameObject& sign = scene().CreateObject("Sign");
  // Well off the camera's line of view, so facing the camera and facing along its view are clearly
  // different directions.
  sign.transform().Position(Vec3(50, 0, 50));
  sign.AddComponent<BillboardRotation>();
  Frames(1);
  Vec3 a = sign.transform().Forward(), b = cam.transform().Forward();
  EXPECT_NEAR(glm::dot(a, b), 1.0f, 1e-4) << "parallel to the view, not toward the camera";
  // A second pose shows that the sign keeps following the camera rather than aligning once.
  cam.transform().Rotation(FromEuler(Vec3(10, -60, 0)));
  Frames(1);
  EXPECT_NEAR(glm::dot(sign.transform().Forward(), cam.transform().Forward()), 1.0f, 1e-4);
  scenes().DestroyImmediate(cam);
  Frames(1);  // a missing camera leaves it as it is
}

class TakeSSTest : public EngineTest {
 protected:
  void SetUp() override {
    // Both hooks are static and outlive the test, and the replacements capture this, so TearDown
    // must put the saved ones back.
    savedCapture = TakeSS::capture;
    savedKeys = InputHooks::keyDown;
    TakeSS::capture = [this](const std::string& n) { shots.push_back(n); };
    InputHooks::keyDown = [this](char k) { return (k == 'I' && pressI) || (k == 'O' && pressO); };
  }
  void TearDown() override {
    TakeSS::capture = savedCapture;
    InputHooks::keyDown = savedKeys;
  }
  std::function<void(const std::string&)> savedCapture;
  std::function<bool(char)> savedKeys;
  // Holds the keys down for a single frame; left set, they would read as pressed in every later
  // frame too.
  void Press(bool i, bool o) {
    pressI = i;
    pressO = o;
    Frames(1);
    pressI = pressO = false;
  }
  std::vector<std::string> shots;
  bool pressI = false, pressO = false;
};

TEST_F(TakeSSTest, CapturesOncePerSecondPerChainUntilO) {
  scene().CreateObject("Debug").AddComponent<TakeSS>();
  Press(true, false);
  EXPECT_EQ(shots, std::vector<std::string>{"SS_1"});
  Frames(59);
  EXPECT_EQ(shots.size(), 1u);
  Frames(2);
  EXPECT_EQ(shots, (std::vector<std::string>{"SS_1", "SS_2"}));
  Press(true, false);  // a second chain
  EXPECT_EQ(shots.back(), "SS_3");
  // Two more seconds with two chains add 2 x 2 shots to the three already taken, making seven.
  Frames(120);
  EXPECT_EQ(shots.size(), 7u) << "two chains: two shots a second";
  Press(false, true);
  // Three seconds, in which two running chains would have added six shots: O ends both, not just
  // the latest.
  Frames(180);
  EXPECT_EQ(shots.size(), 7u);
  EXPECT_EQ(shots.back(), "SS_7");
}

TEST_F(TakeSSTest, IAndOInTheSameFrameTakeOneShot) {
  scene().CreateObject("Debug").AddComponent<TakeSS>();
  Press(true, true);
  Frames(180);
  EXPECT_EQ(shots, std::vector<std::string>{"SS_1"});
  // Numbering restarts with a new component.
  GameObject& again = scene().CreateObject("Debug2");
  again.AddComponent<TakeSS>();
  // The first TakeSS is still in the scene and reads the same keys, so only the last shot is
  // checked, not the whole list.
  Press(true, true);
  EXPECT_EQ(shots.back(), "SS_1");
}

TEST_F(PhysicsTest, DestroyTriggeredDestroysWhateverEnters) {
  GameObject& zone = Make("Pit", Vec3(0));
  Box(zone, Vec3(4), true);
  zone.AddComponent<DestroyTriggered>();
  struct Case {
    const char* name;
    const char* tag;
    const char* layer;
  };
  const Case cases[] = {
      {"Car", "NPCVehicle", "Default"}, {"Truck", "Player", "Default"}, {"Cell", "SnowTrigger", "SnowTrigger"}};
  // A Ref tests false once its object is destroyed, which is what the loop at the end relies on; a
  // plain pointer would dangle.
  std::vector<Ref<GameObject>> visitors;
  for (const Case& c : cases) {
    GameObject& o = Make(c.name, Vec3(0), c.layer);
    o.Tag(c.tag);
    Body(o, true);
    Sphere(o, 0.5f, std::string(c.tag) == "SnowTrigger");
    visitors.push_back(&o);
  }
  Steps(2);
  for (size_t i = 0; i < visitors.size(); ++i) EXPECT_FALSE(visitors[i]) << cases[i].name << " destroyed";
  // The zone destroys its visitors but must itself survive.
  EXPECT_TRUE(scenes().FindByName("Pit"));
}

}  // namespace
}  // namespace pt::test
