// Every shipped level stays winnable when rescues are lost: the automatic player plays each
// level while, every so often, a vehicle not yet freed is put outside the walls (as a car whose
// block was opened before it came drives on to them) and removed. The spawners send others in
// their place, and the level is still completed.
#include "app/playtest/Autoplay.h"
#include "levels/LevelSceneFixture.h"
#include "platform/core/Random.h"

namespace pt::test {
namespace {

using Vehicle = NPCCarControllerPathfinding;

class LevelWinnable : public LevelSceneTest, public ::testing::WithParamInterface<int> {
 protected:
  static constexpr double kLoseEverySeconds = 20;
  static constexpr int kLosses = 4;
  static constexpr float kLevelSeconds = 1500;  // several times the longest level's first visit
};

TEST_P(LevelWinnable, IsCompletedWithVehiclesLostAtTheWalls) {
  const int level = GetParam();
  if (level >= 2) {  // a later level is played with the tutorial done, as the level switcher does
    auto& r = Record();
    r.sellUnlocked = r.shopUnlocked = r.toll_1_Unlocked = r.toll_2_Unlocked = r.toll_3_Unlocked = true;
    r.allTollsUnlocked = true;
  }
  StartLevel(level);
  const Bounds inside = Gm().LevelBounds().value_or(Bounds{});
  Autoplay player(static_cast<uint64_t>(level));
  Random pick(static_cast<uint64_t>(100 + level));
  int lost = 0;
  double nextLoss = kLoseEverySeconds;
  const bool completed = StepUntil(
      [&] {
        if (Gm().levelCompleted) return true;
        if (lost < kLosses && engine->clock().Time() >= nextLoss) {
          nextLoss += kLoseEverySeconds;
          std::vector<Vehicle*> waiting;
          for (Vehicle* v : scenes().FindObjectsOfType<Vehicle>())
            if (v->Approaching()) waiting.push_back(v);
          if (!waiting.empty()) {
            Vehicle* v = waiting[static_cast<size_t>(pick.Range(0, static_cast<int32_t>(waiting.size())))];
            v->transform().Position({inside.max.x + 3, 0, v->transform().Position().z});
            ++lost;
          }
        }
        player.Tick(*engine);
        return false;
      },
      kLevelSeconds);
  EXPECT_TRUE(completed) << "level " << level << " not completed in " << kLevelSeconds
                         << " s; the player: " << player.Goal() << "; vehicles lost: " << lost;
  // Levels with traffic lose vehicles; the airport's last level has none to lose.
  if (level != 8) {
    EXPECT_GT(lost, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWinnable, ::testing::Range(1, 9),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace pt::test
