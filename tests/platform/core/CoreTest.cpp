/*
 * Pins down the conventions of the core maths, random and event code that callers depend on.
 * Rotations are checked both by what they do to a direction and by converting them back to angles,
 * so a sign or order mistake cannot cancel itself out. The random and event tests run short
 * sequences whose exact outcome depends on state kept between calls.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace pt {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, HeadingConventionTable) {
  // Yaw 0 looks along +Z and yaw 90 along +X. The angle read back lies in 0 to 360, so the last
  // row must give 270 and not -90.
  struct Case {
    float yaw;
    Vec3 forward;
  } cases[] = {{0, {0, 0, 1}}, {90, {1, 0, 0}}, {180, {0, 0, -1}}, {270, {-1, 0, 0}}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.yaw);
    Quat q = FromEuler({0, c.yaw, 0});
    ExpectNear(q * kForward, c.forward);
    EXPECT_NEAR(ToEuler(q).y, c.yaw, 1e-3f);
    // Compares by angle, because a quaternion and its negative are the same rotation though their
    // components differ.
    EXPECT_LT(Angle(LookRotation(c.forward), q), 0.05f);
  }
}

TEST(MathTest, EulerOrderIsZThenXThenY) {
  Vec3 e{30, 40, 50};
  Quat q = FromEuler(e);
  // The rightmost factor acts on a vector first, so this product turns about Z, then X, then Y.
  Quat expected = AngleAxis(40, kUp) * AngleAxis(30, kRight) * AngleAxis(50, kForward);
  EXPECT_LT(Angle(q, expected), 1e-3f);
  ExpectNear(ToEuler(q), e, 1e-2f);
  // Positive pitch tips forward downward.
  EXPECT_LT((FromEuler({20, 0, 0}) * kForward).y, 0);
}

TEST(MathTest, LookRotationKeepsUpAndHandlesDegenerateInput) {
  Quat q = LookRotation({1, -1, 0});
  ExpectNear(q * kForward, glm::normalize(Vec3(1, -1, 0)));
  EXPECT_GT((q * kUp).y, 0);
  EXPECT_LT(Angle(LookRotation({0, 0, 0}), kIdentity), 1e-4f);
  // Straight down is parallel to the up axis, which leaves the roll undefined, so only the forward
  // direction is checked.
  Vec3 down = LookRotation({0, -1, 0}) * kForward;
  ExpectNear(down, {0, -1, 0});
}

TEST(MathTest, SmoothDampConvergesWithoutOvershoot) {
  // The velocity is carried from one call to the next through v, so it must live outside the loop.
  float v = 0, x = 0;
  float prev = x;
  for (int i = 0; i < 600; ++i) {
    x = SmoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
    ASSERT_LE(x, 10.0f);
    ASSERT_GE(x, prev);
    prev = x;
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  Vec3 vel{0};
  // One long step lands close to the target and never past it.
  Vec3 p = SmoothDamp(Vec3(0), Vec3(5, -5, 1), vel, 0.1f, 1.0f);
  ExpectNear(p, Vec3(5, -5, 1), 0.1f);
  EXPECT_LE(p.x, 5.0f);
  EXPECT_GE(p.y, -5.0f);
}

TEST(MathTest, AnglesAndProjections) {
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(WrapDegrees(-90), 270);
  // Takes the short way through 0, and the result is not wrapped: 350 + 10 = 360.
  EXPECT_FLOAT_EQ(LerpAngle(350, 10, 0.5f), 360);
  ExpectNear(Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
  ExpectNear(Project({3, 4, 5}, {0, 0, 0}), {0, 0, 0});
  // The direction turns halfway while the length is blended separately, (1 + 2) / 2 = 1.5.
  ExpectNear(SlerpVector({1, 0, 0}, {0, 0, 2}, 0.5f), Vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f)) * 1.5f);
  EXPECT_FLOAT_EQ(Lerp(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(LerpUnclamped(0, 10, 2), 20);
}

TEST(MathTest, ColorHex) {
  Color c;
  ASSERT_TRUE(Color::FromHex("#9BA685", c));
  EXPECT_EQ(c.ToHex6(), "9BA685");
  EXPECT_FLOAT_EQ(c.a, 1);
  ASSERT_TRUE(Color::FromHex("#CEFF3380", c));
  EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6f);
  for (const char* bad : {"9BA685", "#9BA68", "#GGGGGG", "", "#9BA6851"}) EXPECT_FALSE(Color::FromHex(bad, c)) << bad;
}

TEST(RandomTest, RangesAndDeterminism) {
  Random a(42), b(42);
  std::set<int> ints;
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 5000; ++i) {
    int n = a.Range(0, 3);
    // Both generators must make the same draws in the same order, or their sequences part.
    ASSERT_EQ(n, b.Range(0, 3));
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 3);  // the upper bound is excluded
    ints.insert(n);
    float f = a.Range(-1.0f, 1.0f);
    ASSERT_EQ(f, b.Range(-1.0f, 1.0f));
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    // About 25 of the 5000 draws should fall in each outer band, so missing one entirely points to
    // a range that is too narrow.
    sawLow |= f < -0.99f;
    sawHigh |= f > 0.99f;
  }
  EXPECT_EQ(ints.size(), 3u);
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(2.0f, 2.0f), 2.0f);
  Random c(43);
  EXPECT_NE(Random(42).NextU64(), c.NextU64());
}

TEST(EventTest, OrderRemovalAndChangesDuringInvoke) {
  Event e;
  std::vector<int> calls;
  // Declared ahead of the listeners because the third one captures it by reference and reads it
  // when it runs.
  Event::Id second = 0;
  e.Add([&] { calls.push_back(1); });
  second = e.Add([&] { calls.push_back(2); });
  e.Add([&] {
    calls.push_back(3);
    e.Remove(second);
    e.Add([&] { calls.push_back(4); });
  });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));  // the listener added during the call waits
  calls.clear();
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 4}));
  // The first call removes one listener and adds one, leaving 3. The second finds the removed id
  // already gone and adds another, making 4.
  EXPECT_EQ(e.Count(), 4u);
}

}  // namespace
}  // namespace pt
