// Every level scene loads and runs headless without an error, and a fresh start lands in the
// tutorial level.
#include "levels/LevelRun.h"

namespace pt::test {
namespace {

class LevelLoadTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelLoadTest, RunsHeadlessWithoutAnError) {
  const int level = GetParam();
  LevelRun run =
      RunLevel({"--headless", "--level", std::to_string(level), "--frames", "120"}, "load" + std::to_string(level));
  EXPECT_EQ(run.status, 0);
  for (auto& e : run.errors) ADD_FAILURE() << e;
  ASSERT_TRUE(run.report.is_object());
  EXPECT_EQ(run.report.value("scene", ""), "level_" + std::to_string(level));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelLoadTest, ::testing::Range(1, 9),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

TEST(LevelStartTest, AFreshStartLoadsTheTutorialLevel) {
  LevelRun run = RunLevel({"--headless", "--frames", "30"}, "fresh");
  EXPECT_EQ(run.status, 0);
  for (auto& e : run.errors) ADD_FAILURE() << e;
  ASSERT_TRUE(run.report.is_object());
  EXPECT_EQ(run.report.value("scene", ""), "level_1");
}

}  // namespace
}  // namespace pt::test
