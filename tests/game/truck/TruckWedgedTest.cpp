// The truck from the game's template beside the market's fountain, the stick turning it into
// the fountain or pressing it into the corner the fountain makes with a stall (as on level 4).
// The truck must never be driven deep into the fountain (a deep overlap once pushed it down
// through the ground), must stay on the ground, and must drive away once the stick points away.
#include <algorithm>
#include <cstdio>
#include <string>

#include "game/truck/PlayerCarController.h"
#include "game/truck/TruckSceneSetup.h"

namespace pt::test {
namespace {

// The solver's own overlap at the first knock is about 0.3; turned into the fountain, 0.8 and more.
constexpr float kMaxDepth = 0.5f;
constexpr float kMinGroundY = -0.2f;

struct WedgeCase {
  const char* name;
  float truckX, truckZ;  // where the truck starts, facing +z; the fountain's west face is x = -3
  Vec2 stick;            // held for 3 s
  Vec2 away;             // then this for 3 s
};

class TruckWedgedTest : public TruckOnGroundTest, public ::testing::WithParamInterface<WedgeCase> {
 protected:
  TruckWedgedTest() {
    const WedgeCase c = GetParam();
    SetLevel(R"({"name": "Fountain", "template": "kit_fountain", "position": [0, 0, 0]},
        {"name": "Stall", "position": [-5, 0, -4.5], "components": [
          {"type": "BoxCollider", "fields": {"size": [4, 3, 3], "center": [0, 1.5, 0]}}]},)",
             "[" + std::to_string(c.truckX) + ", 0.2, " + std::to_string(c.truckZ) + "]");
  }

  // Drives `steps` physics steps, keeping the deepest overlap with the fountain and the lowest
  // height of the truck.
  void Drive(int steps) {
    for (int i = 0; i < steps; ++i) {
      Steps(1);
      rb->Contacts(contacts);
      for (const Rigidbody::Contact& c : contacts)
        if (c.other == fountain) deepest = std::max(deepest, c.depth);
      lowest = std::min(lowest, rb->Position().y);
    }
  }

  Rigidbody* rb = nullptr;
  Collider* fountain = nullptr;
  std::vector<Rigidbody::Contact> contacts;
  float deepest = 0, lowest = 0;
};

TEST_P(TruckWedgedTest, TheTruckNeitherSinksIntoTheFountainNorStaysHeld) {
  const WedgeCase c = GetParam();
  ASSERT_TRUE(scenes().LoadSceneNow(0)) << scenes().LastError();
  Steps(1);
  GameObject* truck = scenes().FindWithTag("Player");
  ASSERT_NE(truck, nullptr);
  rb = truck->GetComponent<Rigidbody>();
  fountain = scenes().FindByName("Fountain")->GetComponent<Collider>();
  ASSERT_NE(rb, nullptr);
  ASSERT_NE(fountain, nullptr);
  Steps(30);  // settled on the ground

  Stick(c.stick);
  Drive(180);
  const Vec3 held = rb->Position();
  Stick(c.away);
  Drive(180);
  const Vec3 p = rb->Position();
  const float moved = glm::length(Vec2(p.x - held.x, p.z - held.z));
  std::printf("  %-14s deepest %6.3f, lowest %6.3f, moved away %.2f\n", c.name, deepest, lowest, moved);
  EXPECT_LE(deepest, kMaxDepth) << "the truck is driven into the fountain";
  EXPECT_GE(lowest, kMinGroundY) << "the truck sinks into the ground";
  EXPECT_GT(moved, 4) << "the truck stays held";
}

INSTANTIATE_TEST_SUITE_P(Wedges, TruckWedgedTest,
                         ::testing::Values(WedgeCase{"TurnIntoSide", -4.3f, -1, {1, 0}, {-1, 0}},
                                           WedgeCase{"TurnBackInto", -4.3f, 0, {0.3f, -1}, {-1, 0}},
                                           WedgeCase{"TurnHalfBack", -4.3f, 1, {1, -1}, {-1, 1}},
                                           WedgeCase{"IntoTheCorner", -4.3f, -1, {0.4f, -1}, {-1, 1}}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pt::test
