// The truck from the game's template driven at a street lamp from the game's template: dead
// centre, off centre to either side out to the blade's corners, at several speeds. The lamp's
// pole must never end up inside the truck's visible blade or body (a little overlap of the
// solver aside), and the truck must get past it or, steered aside, away from it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/truck/PlayerCarController.h"
#include "game/truck/TruckSceneSetup.h"

namespace pt::test {
namespace {

// How far the pole's axis may reach into a visible part.
constexpr float kTolerance = 0.05f;
constexpr float kPostZ = 4;

struct PostCase {
  const char* name;
  float offset;  // the post's distance to the right of the truck's centre line
  float speed;   // MoveSpeed
};

class TruckPostContactTest : public TruckOnGroundTest, public ::testing::WithParamInterface<PostCase> {
 protected:
  TruckPostContactTest() {
    const PostCase c = GetParam();
    SetLevel(R"({"name": "Post", "template": "kit_lamp_post", "position": [)" + std::to_string(c.offset) + ", 0, " +
                 std::to_string(kPostZ) + "]},",
             "[0, 0.2, -8]");
  }

  // How deep the post's axis is inside the truck's visible blade and body boxes (the blade,
  // its edge, the chassis and the cab); 0 or less when outside all of them.
  float Depth() {
    float deepest = -1e9f;
    for (GameObject* part : parts) {
      Transform& t = part->transform();
      const Vec3 at(post.x, t.Position().y, post.z);
      const Vec3 local = t.InverseTransformPoint(at);
      const Vec3 s = t.LossyScale();
      const float d = std::min((0.5f - std::fabs(local.x)) * s.x, (0.5f - std::fabs(local.z)) * s.z);
      deepest = std::max(deepest, d);
    }
    return deepest;
  }
  // Drives `steps` physics steps, keeping the deepest reach of the post into the truck.
  void Drive(int steps) {
    for (int i = 0; i < steps; ++i) {
      Steps(1);
      deepest = std::max(deepest, Depth());
    }
  }

  std::vector<GameObject*> parts;
  Vec3 post{0};
  float deepest = -1e9f;
};

TEST_P(TruckPostContactTest, ThePostStaysOutsideTheTruckAndTheTruckGetsAway) {
  const PostCase c = GetParam();
  ASSERT_TRUE(scenes().LoadSceneNow(0)) << scenes().LastError();
  Steps(1);
  GameObject* truck = scenes().FindWithTag("Player");
  ASSERT_NE(truck, nullptr);
  auto* car = truck->GetComponent<PlayerCarController>();
  post = scenes().FindByName("Post")->transform().Position();
  for (const char* name : {"Blade", "BladeEdge", "Chassis", "Cab"}) {
    GameObject* p = truck->FindChild(name);
    ASSERT_NE(p, nullptr) << name;
    parts.push_back(p);
  }
  car->MoveSpeed(c.speed);
  Steps(30);  // settled on the ground

  // Straight at the post for 4 s, then the stick turned to the side (away from the post, to
  // the right when it stands dead centre) for 3 s.
  Stick({0, 1});
  Drive(200);
  const float ahead = truck->transform().Position().z;
  Stick({c.offset < 0 ? 1.0f : -1.0f, 0});
  if (c.offset == 0) Stick({1, 0});
  Drive(150);

  const Vec3 p = truck->transform().Position();
  const float away = glm::length(Vec2(p.x - post.x, p.z - post.z));
  std::printf("  %-18s offset %5.2f speed %.0f: deepest %6.3f, after 4 s at z %6.2f, at the end %.2f from the post\n",
              c.name, c.offset, c.speed, deepest, ahead, away);
  EXPECT_LE(deepest, kTolerance) << "the post's axis reaches into the truck";
  EXPECT_TRUE(ahead > kPostZ + 3 || away > 4) << "the truck is still at the post";
}

INSTANTIATE_TEST_SUITE_P(Posts, TruckPostContactTest,
                         ::testing::Values(PostCase{"Centre", 0, 4}, PostCase{"CentreFast", 0, 6},
                                           PostCase{"NearCentreLeft", -0.1f, 4}, PostCase{"HalfLeft", -0.7f, 4},
                                           PostCase{"HalfRight", 0.7f, 6}, PostCase{"OuterLeft", -1.2f, 4},
                                           PostCase{"OuterRightFast", 1.2f, 6}, PostCase{"CornerLeft", -1.35f, 6},
                                           PostCase{"CornerRight", 1.35f, 4}, PostCase{"CornerRightSlow", 1.35f, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pt::test
