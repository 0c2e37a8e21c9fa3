#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/core/Math.h"

namespace pt {
namespace {

// Distance of `got` from the exact value in float steps at that value.
double StepsOff(float got, double exact) {
  const float near = static_cast<float>(exact);
  const double step = std::nextafter(std::fabs(near), std::numeric_limits<float>::infinity()) - std::fabs(near);
  return std::fabs(got - exact) / step;
}

std::uint32_t Bits(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The double functions of the C library are good to far below a float step, so they stand in
// for the exact values.
TEST(FixedMathTest, WithinAFloatStepOfTheExactValueOverTheRangesThePlayUses) {
  double worstSin = 0, worstCos = 0, worstAtan = 0, worstArc = 0, worstPow = 0;
  for (int i = -200000; i <= 200000; ++i) {
    const float x = static_cast<float>(i) * 0.00731f;  // about +-1460 rad
    worstSin = std::max(worstSin, StepsOff(Sin(x), std::sin(static_cast<double>(x))));
    worstCos = std::max(worstCos, StepsOff(Cos(x), std::cos(static_cast<double>(x))));
  }
  for (int i = -300; i <= 300; ++i)
    for (int j = -300; j <= 300; ++j) {
      const float y = static_cast<float>(i) * 0.37f, x = static_cast<float>(j) * 0.0113f;
      worstAtan = std::max(worstAtan, StepsOff(Atan2(y, x), std::atan2(static_cast<double>(y), x)));
    }
  for (int i = -10000; i <= 10000; ++i) {
    const float x = static_cast<float>(i) / 10000.0f;
    worstArc = std::max(worstArc, StepsOff(Asin(x), std::asin(static_cast<double>(x))));
    worstArc = std::max(worstArc, StepsOff(Acos(x), std::acos(static_cast<double>(x))));
  }
  for (int i = 1; i <= 400; ++i)
    for (int j = -200; j <= 200; ++j) {
      const float x = static_cast<float>(i) * 0.025f, y = static_cast<float>(j) * 0.173f;
      const double exact = std::pow(static_cast<double>(x), static_cast<double>(y));
      if (exact > 1e38 || exact < 1e-37) continue;  // outside float's normal range
      worstPow = std::max(worstPow, StepsOff(Pow(x, y), exact));
    }
  EXPECT_LE(worstSin, 1.0);
  EXPECT_LE(worstCos, 1.0);
  EXPECT_LE(worstAtan, 1.0);
  EXPECT_LE(worstArc, 1.0);
  EXPECT_LE(worstPow, 2.0);
}

TEST(FixedMathTest, EdgesAndExactCasesTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float got, want;
  } cases[] = {
      {"sin 0", Sin(0), 0},
      {"cos 0", Cos(0), 1},
      {"sin -0 keeps the sign", 1 / Sin(-0.0f), -inf},
      {"atan2(0, -1)", Atan2(0, -1), kPi},
      {"atan2(-0, -1)", Atan2(-0.0f, -1), -kPi},
      {"atan2(1, 0)", Atan2(1, 0), kPi / 2},
      {"atan2(-2, 0)", Atan2(-2, 0), -kPi / 2},
      {"atan2(1, 1)", Atan2(1, 1), kPi / 4},
      {"atan2(inf, -inf)", Atan2(inf, -inf), 3 * kPi / 4},
      {"asin 1", Asin(1), kPi / 2},
      {"acos -1", Acos(-1), kPi},
      {"acos 1", Acos(1), 0},
      {"2^10", Pow(2, 10), 1024},
      {"2^-3", Pow(2, -3), 0.125f},
      {"(-2)^3", Pow(-2, 3), -8},
      {"(-2)^2", Pow(-2, 2), 4},
      {"0^2", Pow(0, 2), 0},
      {"0^-1", Pow(0, -1), inf},
      {"x^0", Pow(nan, 0), 1},
      {"1^y", Pow(1, 1e30f), 1},
      {"9^0.5", Pow(9, 0.5f), 3},
      {"underflow", Pow(0.5f, 400), 0},
      {"overflow", Pow(2, 200), inf},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  for (float v : {Sin(inf), Cos(-inf), Sin(nan), Atan2(nan, 1), Asin(1.0001f), Acos(-2), Pow(-2, 0.5f), Pow(nan, 2)})
    EXPECT_TRUE(std::isnan(v));
  // Angles far beyond any turn (a scene file's rotation of 5e27 degrees) still give a value in
  // range: their turn count lies beyond every integer type.
  for (float x : {5e27f, -5e27f, 3e38f, 1e19f})
    for (float v : {Sin(x), Cos(x)}) EXPECT_TRUE(v >= -1 && v <= 1) << x << ": " << v;
}

// The exact bits: the same on every target, whatever its C library. A change here changes every
// recorded seed's play.
TEST(FixedMathTest, GoldenBits) {
  struct Case {
    const char* what;
    float got;
    std::uint32_t bits;
  } cases[] = {
      {"sin 1", Sin(1.0f), 0x3f576aa4u},     {"cos 0.5", Cos(0.5f), 0x3f60a940u},
      {"sin 100", Sin(100.0f), 0xbf01a12eu}, {"atan2(1, 2)", Atan2(1, 2), 0x3eed6338u},
      {"acos 0.3", Acos(0.3f), 0x3fa20fafu}, {"0.98^50", Pow(0.98f, 50), 0x3eba747fu},
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(c.got), c.bits) << c.what << " = " << std::hexfloat << c.got;
}

TEST(FixedMathTest, RotationsBuiltOnThemTurnAsTheyShould) {
  // A quarter turn about up takes forward to right; slerp goes the shorter way round and the
  // unclamped form runs on past the end, as the overshooting tween eases need.
  const Quat quarter = AngleAxis(90, kUp);
  EXPECT_NEAR(glm::length(quarter * kForward - kRight), 0, 1e-6f);
  const Quat half = Slerp(kIdentity, -quarter, 0.5f);  // -q is the same turn
  EXPECT_NEAR(Angle(half, AngleAxis(45, kUp)), 0, 0.01f);
  EXPECT_NEAR(Angle(SlerpUnclamped(kIdentity, quarter, 1.5f), AngleAxis(135, kUp)), 0, 0.01f);
  EXPECT_NEAR(Angle(Slerp(kIdentity, quarter, 1.5f), quarter), 0, 0.01f);
  EXPECT_NEAR(Angle(FromEuler({0, 30, 0}), AngleAxis(30, kUp)), 0, 0.01f);
}

}  // namespace
}  // namespace pt
