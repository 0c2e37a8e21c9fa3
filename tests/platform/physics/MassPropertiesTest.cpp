// A body's mass properties from its colliders, checked against the textbook formulas: the
// centre of mass, the mass shared out by volume, and the inertia turned into the body's axes
// and moved to the centre (parallel axes).
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/internal/MassProperties.h"

namespace pt::physics_detail {
namespace {

constexpr float kTol = 1e-5f;

// Solid shapes' own inertia about their centres, as the physics library gives it.
MassChild Sphere(Vec3 at, float r) {
  return {at, kIdentity, 4.0f / 3.0f * kPi * r * r * r, [r](float m) { return Vec3(0.4f * m * r * r); }};
}
MassChild Box(Vec3 at, Vec3 size, Quat rot = kIdentity) {
  return {at, rot, size.x * size.y * size.z, [size](float m) {
            const Vec3 s2 = size * size;
            return m / 12.0f * Vec3(s2.y + s2.z, s2.x + s2.z, s2.x + s2.y);
          }};
}

MassInput Input(std::vector<MassChild> children, float mass, bool kinematic = false,
                std::optional<Vec3> centre = std::nullopt) {
  MassInput in;
  in.children = std::move(children);
  in.mass = mass;
  in.kinematic = kinematic;
  in.explicitCentre = centre;
  return in;
}

struct MassCase {
  std::string name;
  MassInput in;
  Vec3 centre;
  float mass;
  Vec3 inertia;
};

void PrintTo(const MassCase& c, std::ostream* os) { *os << c.name; }

class MassPropertiesTest : public ::testing::TestWithParam<MassCase> {};

TEST_P(MassPropertiesTest, MatchesTheFormulas) {
  const MassCase& c = GetParam();
  const MassProperties p = ComputeMassProperties(c.in);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(p.centre[i], c.centre[i], kTol) << "centre axis " << i;
    EXPECT_NEAR(p.inertia[i], c.inertia[i], kTol * c.inertia[i] + 1e-9f) << "inertia axis " << i;
  }
  EXPECT_EQ(p.mass, c.mass);
}

const float kBall = 0.4f * 2 * 0.25f;  // a ball of radius 0.5 and mass 2, any axis: 0.2

INSTANTIATE_TEST_SUITE_P(
    Bodies, MassPropertiesTest,
    ::testing::Values(
        // A 2 x 1 x 4 box of 6 kg: m/12 (b^2 + c^2) on each axis.
        MassCase{"box", Input({Box(Vec3(0), {2, 1, 4})}, 6), Vec3(0), 6, {0.5f * 17, 0.5f * 20, 0.5f * 5}},
        MassCase{"sphere", Input({Sphere(Vec3(0), 0.5f)}, 2), Vec3(0), 2, Vec3(kBall)},
        // One child off the object's origin: the centre moves to it, the inertia is its own.
        MassCase{"offset child", Input({Sphere({0, 1, 3}, 0.5f)}, 2), {0, 1, 3}, 2, Vec3(kBall)},
        // Two equal balls 2 apart: each gets half the mass and m d^2 across the line between them.
        MassCase{"two children",
                 Input({Sphere({-1, 0, 0}, 0.5f), Sphere({1, 0, 0}, 0.5f)}, 4),
                 Vec3(0),
                 4,
                 {2 * 0.4f * 2 * 0.25f, 2 * (0.4f * 2 * 0.25f + 2), 2 * (0.4f * 2 * 0.25f + 2)}},
        // A 1 m^3 box and a 3 m^3 box: the centre and the mass go by volume (1 kg and 3 kg).
        MassCase{"unequal volumes",
                 Input({Box({0, 0, 0}, {1, 1, 1}), Box({4, 0, 0}, {3, 1, 1})}, 4),
                 {3, 0, 0},
                 4,
                 {1.0f / 6 + 3.0f / 12 * 2, 1.0f / 6 + 9 + 3.0f / 12 * 10 + 3, 1.0f / 6 + 9 + 3.0f / 12 * 10 + 3}},
        // A box turned a quarter about y: its x and z inertias swap.
        MassCase{"turned box",
                 Input({Box(Vec3(0), {2, 1, 4}, glm::angleAxis(kPi / 2, Vec3(0, 1, 0)))}, 6),
                 Vec3(0),
                 6,
                 {0.5f * 5, 0.5f * 20, 0.5f * 17}},
        // A centre of mass set on the body: the children's inertia is moved to it.
        MassCase{"explicit centre",
                 Input({Sphere(Vec3(0), 0.5f)}, 2, false, Vec3(0, -1, 0)),
                 {0, -1, 0},
                 2,
                 {kBall + 2, kBall, kBall + 2}},
        // No volume anywhere: the centre and the mass are shared out evenly.
        MassCase{"no volume",
                 Input({{{0, 0, 0}, kIdentity, 0, [](float) { return Vec3(1); }},
                        {{0, 0, 2}, kIdentity, 0, [](float) { return Vec3(1); }}},
                       2),
                 {0, 0, 1},
                 2,
                 {2 + 2, 2 + 2, 2}},
        // A needle has no inertia about its own length: floored, never 0 (which would lock the
        // body about that axis).
        MassCase{"needle", Input({Box(Vec3(0), {2, 0, 0})}, 3), Vec3(0), 3, {3e-6f, 1, 1}},
        // No solid colliders: a ball one unit across, 2/5 m (0.5)^2.
        MassCase{"no colliders", Input({}, 2), Vec3(0), 2, Vec3(kBall)},
        // A kinematic body is moved by hand: no mass, no inertia; the centre still counts (its
        // frame is the centre of mass).
        MassCase{"kinematic", Input({Sphere({0, 2, 0}, 0.5f)}, 2, true), {0, 2, 0}, 0, Vec3(0)}),
    [](const auto& param) {
      std::string n = param.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// The bare body's inertia is exactly what the world has always given it, to the bit: seeded
// game runs depend on it.
TEST(MassProperties, TheBareBodyKeepsItsInertiaToTheBit) {
  for (float m : {1e-4f, 1.0f, 3.7f, 1200.0f}) {
    const MassProperties p = ComputeMassProperties(Input({}, m));
    EXPECT_EQ(p.inertia.x, 0.4f * m * 0.25f);
  }
}

}  // namespace
}  // namespace pt::physics_detail
