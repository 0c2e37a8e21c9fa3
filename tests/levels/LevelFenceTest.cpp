// The fences of every level hold the truck: driven at full speed straight at the middle of each
// fence piece (both sides) for three seconds, it neither rides up and over nor pushes through.
#include "app/playtest/PlayerInput.h"
#include "levels/LevelSceneFixture.h"

namespace pt::test {
namespace {

class LevelFences : public LevelSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelFences, TheTruckCannotCrossAFence) {
  auto& r = Record();
  r.sellUnlocked = r.shopUnlocked = r.toll_1_Unlocked = r.toll_2_Unlocked = r.toll_3_Unlocked = true;
  r.allTollsUnlocked = true;
  StartLevel(GetParam());
  std::vector<Ref<GameObject>> fences;
  scenes().ForEachObject([&](GameObject& o) {
    if (o.Name().rfind("fence ", 0) == 0 && o.Parent() && o.Parent()->Name() == "Props") fences.emplace_back(&o);
  });
  ASSERT_FALSE(fences.empty()) << "this level has no fences any more";
  PlayerInput hands;  // a finger on the HUD's joystick, as a player drives
  for (auto& ref : fences) {
    GameObject& f = *ref.Get();
    const Vec3 c = f.transform().Position();
    const Vec3 n = f.transform().Forward();  // across the fence
    for (float side : {1.0f, -1.0f}) {
      const Vec3 start = c + n * (6.0f * side);
      PlaceTruck(start);
      TruckObj().transform().Rotation(LookRotation(-n * side, kUp));
      float furthest = -1e9f;
      bool grounded = true;            // a start spot inside another collider can drop the truck through the ground
      for (int i = 0; i < 150; ++i) {  // 3 s at full deflection toward the fence
        hands.Attach(*engine);
        hands.Stick(*engine, {-n.x * side, -n.z * side});
        Steps(1);
        const Vec3 d = TruckObj().transform().Position() - c;
        grounded = grounded && d.y > -0.5f;
        // Sliding off the end of a row (into a gate's opening) is not crossing it.
        if (std::abs(glm::dot(d, f.transform().Right())) < 3.0f) furthest = std::max(furthest, glm::dot(d, -n * side));
      }
      hands.Release();
      Steps(2);
      if (!grounded) continue;
      EXPECT_GT(furthest, -4.5f) << f.Name() << ": the truck never reached the fence";
      EXPECT_LT(furthest, 0.0f) << f.Name() << " at (" << c.x << ", " << c.z << ") crossed from side " << side << " by "
                                << furthest;
    }
  }
}

// The levels with fences.
INSTANTIATE_TEST_SUITE_P(Levels, LevelFences, ::testing::Values(1, 3, 5),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace pt::test
