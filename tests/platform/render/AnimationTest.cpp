// Animator state machines, particle systems and the camera rig, headless.
#include <gtest/gtest.h>

#include "platform/data/AssetDatabase.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VirtualCamera.h"
#include "RenderFixture.h"

namespace pt::test {
namespace {

// A gate: "Lowered" <-> "Raised" by the bool "Open", and a trigger "Wave" that plays a short
// wobble once and returns by exit time.
const char* kGate = R"({"objects": [
  {"id": 1, "name": "Gate", "components": [{"type": "Animator", "fields": {
    "defaultState": "Lowered",
    "states": [
      {"name": "Lowered", "clip": {"length": 0.5, "tracks": [{"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0]]}]}},
      {"name": "Raised", "clip": {"length": 0.5, "tracks": [{"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 0, 0, 80]]}]}},
      {"name": "Wave", "clip": {"length": 0.2, "tracks": [{"path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [0.1, 0, 1, 0], [0.2, 0, 0, 0]]}]}}
    ],
    "transitions": [
      {"from": "Lowered", "to": "Raised", "bool": "Open", "value": true, "duration": 0},
      {"from": "Raised", "to": "Lowered", "bool": "Open", "value": false, "duration": 0.2},
      {"from": "Any", "to": "Wave", "trigger": "Wave", "duration": 0},
      {"from": "Wave", "to": "Lowered", "exitTime": 1, "duration": 0}
    ]}}],
   "children": [{"name": "Arm"}]}
]})";

class AnimatorTest : public RenderTest {
 protected:
  void SetUp() override {
    AssetDatabase assets(".");
    std::string err;
    ASSERT_TRUE(assets.LoadSceneText(scene(), kGate, "gate.json", err)) << err;
    gate = scenes().FindByName("Gate");
    anim = gate->GetComponent<Animator>();
    arm = &gate->FindChild("Arm")->transform();
  }
  GameObject* gate = nullptr;
  Animator* anim = nullptr;
  Transform* arm = nullptr;
};

TEST_F(AnimatorTest, BoolsDriveTheStatesAndClipsMoveTheChild) {
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Lowered");
  anim->SetBool("Open", true);
  Frames(60);
  EXPECT_EQ(anim->CurrentState(), "Raised");
  EXPECT_NEAR(arm->LocalEulerAngles().z, 80, 0.01f);  // clamped at the clip's end
  anim->SetBool("Open", false);
  Frames(6);  // 0.1 s into a 0.2 s crossfade: halfway between 80 and 0
  EXPECT_EQ(anim->CurrentState(), "Lowered");
  EXPECT_TRUE(anim->IsInTransition());
  EXPECT_NEAR(arm->LocalEulerAngles().z, 40, 2.0f);
  Frames(12);
  EXPECT_FALSE(anim->IsInTransition());
  EXPECT_NEAR(DeltaAngle(arm->LocalEulerAngles().z, 0), 0, 0.01f);
}

TEST_F(AnimatorTest, ATriggerFiresOnce) {
  Frames(1);
  anim->SetTrigger("Wave");
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Wave");
  EXPECT_FALSE(anim->IsTriggerSet("Wave"));  // consumed by the transition
  int entered = 0;
  std::string last = anim->CurrentState();
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    if (anim->CurrentState() == "Wave" && last != "Wave") ++entered;
    last = anim->CurrentState();
  }
  EXPECT_EQ(entered, 0);  // back to Lowered by exit time, and not again
  EXPECT_EQ(anim->CurrentState(), "Lowered");
  EXPECT_NEAR(arm->LocalPosition().y, 0, 1e-4f);
}

TEST_F(AnimatorTest, UnknownStatesAndChildrenAreHarmless) {
  EXPECT_FALSE(anim->Play("Nope"));
  anim->SetTrigger("NoSuchTrigger");
  anim->SetBool("NoSuchBool", true);
  Frames(5);
  EXPECT_EQ(anim->CurrentState(), "Lowered");
}

TEST_F(RenderTest, ParticleSystemsEmitBurstsAndRatesAndStop) {
  auto& o = Make("Fx");
  auto& ps = o.AddComponent<ParticleSystem>();  // plays on creation with no burst
  ps.emissionRate = 30;
  ps.startLifetime = 10;
  ps.maxParticles = 1000;
  Frames(60);  // one second at 30 per second
  EXPECT_EQ(ps.ParticleCount(), 30);
  ps.EmissionRateMultiplier(2);
  Frames(60);
  EXPECT_EQ(ps.ParticleCount(), 90);
  ps.Stop();
  EXPECT_FALSE(ps.IsPlaying());
  Frames(30);
  EXPECT_EQ(ps.ParticleCount(), 90);  // no new ones; the old ones live on
  ps.Stop(true);
  EXPECT_EQ(ps.ParticleCount(), 0);

  // A burst, capped by maxParticles, and particles die at the end of their lifetime.
  ps.burstCount = 50;
  ps.maxParticles = 40;
  ps.startLifetime = 0.5f;
  ps.emissionRate = 0;
  ps.Play();
  EXPECT_EQ(ps.ParticleCount(), 40);
  Frames(31);
  EXPECT_EQ(ps.ParticleCount(), 0);
  // A one-shot system stops by itself after its duration.
  ps.looping = false;
  ps.duration = 0.5f;
  ps.Play();
  Frames(40);
  EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(RenderTest, ParticlesFadeAndGrowOverTheirLifetime) {
  auto& ps = Make("Fx").AddComponent<ParticleSystem>();
  ps.startSize = 1;
  ps.endSize = 3;
  ps.startColor = Color(1, 1, 1, 1);
  ps.endColor = Color(1, 1, 1, 0);
  ParticleSystem::Particle p;
  p.lifetime = 2;
  p.age = 1;
  EXPECT_NEAR(ps.SizeOf(p), 2, 1e-5f);
  EXPECT_NEAR(ps.ColorOf(p).a, 0.5f, 1e-5f);
}

class RigTest : public RenderTest {
 protected:
  RigTest() {
    auto& camObj = Make("Main Camera", {0, 1, 0});
    camObj.Tag("MainCamera");
    cam = &camObj.AddComponent<Camera>();
    brain = &camObj.AddComponent<CameraBrain>();
    brain->defaultBlend = 1;
    target = &Make("Truck", {10, 0, 10});
  }
  VirtualCamera& AddVcam(const std::string& name, int priority, const Vec3& offset) {
    auto& v = Make(name).AddComponent<VirtualCamera>();
    v.priority = priority;
    v.follow = target;
    v.lookAt = target;
    v.followOffset = offset;
    return v;
  }
  Camera* cam = nullptr;
  CameraBrain* brain = nullptr;
  GameObject* target = nullptr;
};

TEST_F(RigTest, TheHighestPriorityVirtualCameraIsLiveAndTheBrainBlendsToIt) {
  auto& low = AddVcam("Low", 10, {0, 40, -15});
  Frames(1);
  // The first live camera is a cut: follow offset and aim at the target.
  EXPECT_EQ(brain->ActiveVirtualCamera(), &low);
  Vec3 p = cam->transform().Position();
  EXPECT_NEAR(glm::distance(p, Vec3(10, 40, -5)), 0, 1e-3f);
  Vec3 toTarget = glm::normalize(target->transform().Position() - p);
  EXPECT_GT(glm::dot(cam->transform().Forward(), toTarget), 0.9999f);

  auto& high = AddVcam("High", 20, {0, 10, -10});
  Frames(30);  // half of a one-second blend
  EXPECT_EQ(brain->ActiveVirtualCamera(), &high);
  EXPECT_TRUE(brain->IsBlending());
  Vec3 mid = cam->transform().Position();
  EXPECT_NEAR(mid.y, 25, 1.0f);  // eased: halfway at the middle of the blend
  Frames(40);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_NEAR(glm::distance(cam->transform().Position(), Vec3(10, 10, 0)), 0, 1e-3f);
  // Disabling the live one hands back to the other.
  high.Enabled(false);
  Frames(70);
  EXPECT_EQ(brain->ActiveVirtualCamera(), &low);
  EXPECT_NEAR(cam->transform().Position().y, 40, 1e-3f);
}

TEST_F(RigTest, ADisabledBrainHoldsTheCamera) {
  AddVcam("A", 10, {0, 40, -15});
  Frames(1);
  Vec3 before = cam->transform().Position();
  Quat rot = cam->transform().Rotation();
  brain->Enabled(false);
  target->transform().Position({50, 0, 50});
  AddVcam("B", 99, {5, 5, 5});
  Frames(30);
  EXPECT_EQ(cam->transform().Position(), before);
  EXPECT_EQ(cam->transform().Rotation(), rot);
}

TEST_F(RigTest, FollowDampingCatchesUp) {
  auto& v = AddVcam("A", 10, {0, 10, -10});
  v.followDamping = 0.3f;
  Frames(1);
  target->transform().Position({30, 0, 10});
  Frames(1);
  float x1 = cam->transform().Position().x;
  EXPECT_GT(x1, 10);
  EXPECT_LT(x1, 30);
  Frames(180);
  EXPECT_NEAR(cam->transform().Position().x, 30, 0.05f);
}

}  // namespace
}  // namespace pt::test
