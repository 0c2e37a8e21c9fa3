/*
 * Checks how a camera object trails a target over physics steps: the damped step itself, an offset
 * taken from the starting positions, a fixed distance behind and above, and staying put when the
 * target is gone. The fixture puts the target at the origin and the camera at (0, 10, -10), so
 * that difference becomes the offset. It is measured in the first frame, so tests that depend on
 * it run one step before they move the target or change a setting.
 */
#include "game/truck/SmoothFollow.h"
#include "support/EngineFixture.h"

namespace pt::test {
namespace {

class SmoothFollowTest : public EngineTest {
 protected:
  SmoothFollowTest() {
    target = &scene().CreateObject("Target");
    target->transform().Position({0, 0, 0});
    cam = &scene().CreateObject("Camera");
    cam->transform().Position({0, 10, -10});
    follow = &cam->AddComponent<SmoothFollow>();
    follow->followTarget = target;
  }
  // Runs frames until n physics steps of 0.02 s have been taken.
  void Steps(int n) {
    // A frame need not equal one step, so the loop counts steps taken and may end slightly past n.
    for (int taken = 0; taken < n;) {
      Frames(1);
      taken += engine->StepsLastFrame();
    }
  }
  GameObject* target = nullptr;
  GameObject* cam = nullptr;
  SmoothFollow* follow = nullptr;
};

TEST_F(SmoothFollowTest, KeepsTheStartOffsetAndStepsByTheVectorSmoothDamp) {
  Steps(1);  // first frame: offset measured, nothing to chase yet
  EXPECT_EQ(follow->startOffset, Vec3(0, 10, -10));
  EXPECT_EQ(cam->transform().Position(), Vec3(0, 10, -10));
  target->transform().Position({4, 0, 3});
  Vec3 p = cam->transform().Position(), v = follow->followVelocity;
  Steps(1);
  // One step by hand: T = 0.02 x 30.
  const float dt = 0.02f, T = dt * 30, w = 2 / T, x = w * dt;
  // Here w = 3.333, x = 0.0667 and e = 0.9356. From a zero start velocity the x gap of -4 grows to
  // -4.267 with t and shrinks to -3.992 with e, so the camera moves from 0 to about 0.008.
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 q = Vec3(4, 0, 3) + Vec3(0, 10, -10);
  Vec3 c = p - q, t = (v + w * c) * dt;
  Vec3 expected = q + (c + t) * e;
  Vec3 got = cam->transform().Position();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], expected[i], 1e-4) << i;
  Steps(600);
  Vec3 settled = cam->transform().Position();
  EXPECT_NEAR(glm::length(settled - q), 0, 1e-3);
}

TEST_F(SmoothFollowTest, MissingTargetLeavesTheObjectInPlace) {
  follow->followTarget = nullptr;
  Steps(50);
  EXPECT_EQ(cam->transform().Position(), Vec3(0, 10, -10));
  follow->followTarget = target;
  scenes().DestroyImmediate(*target);  // a destroyed target counts as missing
  Steps(50);
  EXPECT_EQ(cam->transform().Position(), Vec3(0, 10, -10));
}

// Switching followY off zeroes the stored y offset of 10, so switching it on again settles at the
// target's height 5, not at 15.
TEST_F(SmoothFollowTest, AnUnfollowedAxisDropsItsOffsetForGood) {
  Steps(1);
  follow->followY = false;
  Steps(1);
  EXPECT_EQ(follow->startOffset.y, 0);
  target->transform().Position({0, 5, 0});
  Steps(400);
  EXPECT_NEAR(cam->transform().Position().y, 10, 1e-3);  // kept its own height
  follow->followY = true;
  Steps(400);
  EXPECT_NEAR(cam->transform().Position().y, 5, 1e-3);  // the target's height, no old offset
  EXPECT_NEAR(cam->transform().Position().z, -10, 1e-3);
}

TEST_F(SmoothFollowTest, FixedDistanceBehindAndAboveAndMatchTarget) {
  follow->maintainStartOffset = false;
  target->transform().Rotation(FromEuler({0, 90, 0}));  // facing +x
  // The target faces +x, so 15 units behind it is x = -15, with the camera 40 above.
  Steps(600);
  Vec3 p = cam->transform().Position();
  EXPECT_NEAR(p.x, -15, 1e-2);
  EXPECT_NEAR(p.y, 40, 1e-2);
  EXPECT_NEAR(p.z, 0, 1e-2);
  follow->MatchTarget();
  Steps(2000);
  EXPECT_NEAR(glm::length(cam->transform().Position()), 0, 1e-2);
  EXPECT_LT(Angle(cam->transform().Rotation(), target->transform().Rotation()), 0.5f);
}

}  // namespace
}  // namespace pt::test
