// The automatic player on the game's own levels, from a fresh data directory: it plays the
// tutorial and the next level to completion, and the tutorial opens in its order meanwhile; a
// later level started directly on a fresh record can be completed too; a long run stays on no
// level for long.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "app/App.h"
#include "app/RunPlowtown.h"
#include "platform/data/Json.h"

namespace pt {
namespace {

using test::RunPlowtown;

class AutoplayLevelsTest : public ::testing::Test {
 protected:
  AutoplayLevelsTest() {
    dir = std::filesystem::temp_directory_path() /
          ("pt_autoplay_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~AutoplayLevelsTest() override { std::filesystem::remove_all(dir); }
  std::string Data() const { return (dir / "data").string(); }
  std::filesystem::path dir;
  const std::string assets = std::string(PT_SOURCE_DIR) + "/assets";
};

TEST_F(AutoplayLevelsTest, PlaysTheTutorialAndTheSecondLevelToTheirExits) {
  const std::string report = (dir / "r.json").string();
  ASSERT_EQ(RunPlowtown({"--headless", "--autoplay", "--seed", "3", "--seconds", "1200", "--stop-after-levels", "2",
                         "--data-dir", Data(), "--assets", assets, "--report", report}),
            0);
  std::ifstream in(report);
  Json j = Json::parse(in);
  ASSERT_GE(j["levels"].size(), 2u) << j.dump(1);
  EXPECT_EQ(j["levels"][0]["scene"], "level_1");
  EXPECT_TRUE(j["levels"][0]["completed"].get<bool>()) << j["levels"][0].dump();
  EXPECT_EQ(j["levels"][1]["scene"], "level_2");
  EXPECT_TRUE(j["levels"][1]["completed"].get<bool>()) << j["levels"][1].dump();
}

TEST_F(AutoplayLevelsTest, TheTutorialOpensInItsOrder) {
  EXPECT_EQ(RunPlowtown({"--headless", "--autoplay", "--level", "1", "--data-dir", Data(), "--assets", assets,
                         "--script", std::string(PT_SOURCE_DIR) + "/tests/scripts/tutorial_order.txt"}),
            0);
}

// --level N after the tutorial starts the way the testers' level switcher does: the tutorial's
// unlocks are set and saved, so a level started on a fresh record has its respawns and tolls
// and can be completed.
TEST_F(AutoplayLevelsTest, Level3StartedOnAFreshRecordIsCompletedAndTheUnlocksAreSaved) {
  const std::string report = (dir / "r.json").string();
  ASSERT_EQ(RunPlowtown({"--headless", "--autoplay", "--level", "3", "--seconds", "1500", "--stop-after-levels", "1",
                         "--data-dir", Data(), "--assets", assets, "--report", report}),
            0);
  std::ifstream in(report);
  Json j = Json::parse(in);
  ASSERT_GE(j["levels"].size(), 1u) << j.dump(1);
  EXPECT_EQ(j["levels"][0]["scene"], "level_3");
  EXPECT_TRUE(j["levels"][0]["completed"].get<bool>()) << j["levels"][0].dump();
  // A new run on the same record: the unlocks were saved when the level started (the run
  // stopped at the exit gate, before the advance to level 4 is saved).
  std::ofstream(dir / "check.txt") << "wait 0.1\n"
                                      "expect save.sellUnlocked == true\nexpect save.shopUnlocked == true\n"
                                      "expect save.toll_1_Unlocked == true\nexpect save.toll_2_Unlocked == true\n"
                                      "expect save.toll_3_Unlocked == true\nexpect save.allTollsUnlocked == true\n"
                                      "expect save.currentLevel == 3\n";
  EXPECT_EQ(
      RunPlowtown({"--headless", "--data-dir", Data(), "--assets", assets, "--script", (dir / "check.txt").string()}),
      0);
}

// The long run: from a fresh record the automatic player plays on through the cycles of levels,
// and no stay on a level, the run's last one included, lasts more than three times the first
// visit of that level (a stay without end means a level that can no longer be finished).
// PT_LONG_RUN_SECONDS sets the length (e.g. 20000 for the release check; see docs/levels.md).
TEST_F(AutoplayLevelsTest, NoLevelTakesMoreThanThreeTimesItsFirstVisit) {
  const char* env = std::getenv("PT_LONG_RUN_SECONDS");
  const std::string seconds = env && *env ? env : "6000";
  const std::string report = (dir / "r.json").string();
  ASSERT_EQ(RunPlowtown({"--headless", "--autoplay", "--level", "3", "--seed", "0", "--seconds", seconds, "--data-dir",
                         Data(), "--assets", assets, "--report", report}),
            0);
  std::ifstream in(report);
  Json j = Json::parse(in);
  std::map<std::string, double> firstVisit;
  ASSERT_GT(j["levels"].size(), 8u) << "a whole cycle at least";
  for (size_t i = 0; i < j["levels"].size(); ++i) {
    const Json& l = j["levels"][i];
    const std::string scene = l["scene"];
    const double stay = l["gameSeconds"];
    const double first = firstVisit.emplace(scene, stay).first->second;
    EXPECT_LE(stay, 3 * first) << "visit " << i << " of the run, " << scene << ": " << stay << " s against " << first
                               << " s the first time";
    if (i + 1 < j["levels"].size()) {
      EXPECT_TRUE(l["completed"].get<bool>()) << "visit " << i << ", " << scene;
    }
  }
}

// Tracing a run only watches it: the traced run plays the same levels in the same game time as
// the untraced one (reading the bodies' velocities once applied the physics world's pending
// changes between frames, and the traced run parted from the plain one on level 4).
TEST_F(AutoplayLevelsTest, ATracedRunPlaysAsTheUntracedOne) {
  std::vector<Json> runs;
  for (bool traced : {false, true}) {
    const std::string name = traced ? "traced" : "plain", report = (dir / (name + ".json")).string();
    std::vector<std::string> args = {"--headless", "--autoplay", "--level",  "3",          "--seed",
                                     "0",          "--seconds",  "700",      "--data-dir", (dir / name).string(),
                                     "--assets",   assets,       "--report", report};
    if (traced) args.insert(args.end(), {"--trace", (dir / "trace.txt").string()});
    ASSERT_EQ(RunPlowtown(args), 0);
    std::ifstream in(report);
    runs.push_back(Json::parse(in)["levels"]);
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  ASSERT_GE(runs[0].size(), 3u) << "into level 5";
  for (size_t i = 0; i < runs[0].size(); ++i)
    for (const char* key : {"scene", "gameSeconds", "coinsEarned", "completed"})
      EXPECT_EQ(runs[0][i][key], runs[1][i][key]) << "visit " << i << ", " << key;
}

TEST_F(AutoplayLevelsTest, StartingTheTutorialLevelKeepsAFreshRecordLocked) {
  std::ofstream(dir / "check.txt")
      << "wait 0.5\nexpect save.sellUnlocked == false\nexpect save.allTollsUnlocked == false\n";
  EXPECT_EQ(RunPlowtown({"--headless", "--level", "1", "--data-dir", Data(), "--assets", assets, "--script",
                         (dir / "check.txt").string()}),
            0);
}

TEST_F(AutoplayLevelsTest, AStartedLevelCountsAsTheSavedLevel) {
  // Level 6 is the night level: the truck's headlights are on.
  std::ofstream(dir / "check.txt") << "wait 0.5\nexpect save.currentLevel == 6\n"
                                      "expect \"Player Truck/Headlights.Light.enabled\" == true\n";
  EXPECT_EQ(RunPlowtown({"--headless", "--level", "6", "--data-dir", Data(), "--assets", assets, "--script",
                         (dir / "check.txt").string()}),
            0);
}

}  // namespace
}  // namespace pt

namespace pt {
namespace {

// The player that sees only the screen (the guidance arrow, the markers, the texts, the gauge,
// the buttons, the snow in view) is the measure of how readable the first levels are: from a
// fresh record it finishes the tutorial within 2.5 times the automatic player's game time, and
// it completes each of the next three levels started on its own.
class ScreenPlayerLevelsTest : public AutoplayLevelsTest {
 protected:
  Json Play(const std::string& player, int level, const std::string& name) {
    const std::string report = (dir / (name + ".json")).string();
    const std::string data = (dir / name).string();
    // Level 3 takes the screen-only player about 900 s: the limit leaves it a third more.
    EXPECT_EQ(RunPlowtown({"--headless", player, "--seed", "3", "--level", std::to_string(level), "--seconds", "1200",
                           "--stop-after-levels", "1", "--data-dir", data, "--assets", assets, "--report", report}),
              0);
    std::ifstream in(report);
    Json j = Json::parse(in);
    EXPECT_GE(j["levels"].size(), 1u) << j.dump(1);
    return j["levels"].empty() ? Json() : j["levels"][0];
  }
};

TEST_F(ScreenPlayerLevelsTest, FinishesTheTutorialWithinTwoAndAHalfTimesTheAutomaticPlayer) {
  const Json screen = Play("--autoplay=screen", 1, "screen");
  const Json plain = Play("--autoplay", 1, "plain");
  ASSERT_TRUE(screen.is_object() && plain.is_object());
  ASSERT_TRUE(plain["completed"].get<bool>()) << plain.dump();
  EXPECT_TRUE(screen["completed"].get<bool>()) << screen.dump();
  EXPECT_EQ(screen["screenPlayerSeconds"].get<double>(), screen["gameSeconds"].get<double>());
  EXPECT_TRUE(plain["screenPlayerSeconds"].is_null());
  EXPECT_LE(screen["gameSeconds"].get<double>(), 2.5 * plain["gameSeconds"].get<double>())
      << "screen-only player " << screen["gameSeconds"] << " s, automatic player " << plain["gameSeconds"] << " s";
}

TEST_F(ScreenPlayerLevelsTest, CompletesTheSecondLevel) {
  const Json screen = Play("--autoplay=screen", 2, "screen");
  ASSERT_TRUE(screen.is_object());
  EXPECT_EQ(screen["scene"], "level_2");
  EXPECT_TRUE(screen["completed"].get<bool>()) << screen.dump();
}

// Level 3: dogs and cars whose ways home are snowed in (what the arrow fetched must be dug out
// before it follows); level 4: buses, supplies and a speed level to buy in the shop.
TEST_F(ScreenPlayerLevelsTest, CompletesTheThirdLevel) {
  const Json screen = Play("--autoplay=screen", 3, "screen");
  ASSERT_TRUE(screen.is_object());
  EXPECT_EQ(screen["scene"], "level_3");
  EXPECT_TRUE(screen["completed"].get<bool>()) << screen.dump();
  EXPECT_EQ(screen["screenPlayerSeconds"].get<double>(), screen["gameSeconds"].get<double>());
}

TEST_F(ScreenPlayerLevelsTest, CompletesTheFourthLevel) {
  const Json screen = Play("--autoplay=screen", 4, "screen");
  ASSERT_TRUE(screen.is_object());
  EXPECT_EQ(screen["scene"], "level_4");
  EXPECT_TRUE(screen["completed"].get<bool>()) << screen.dump();
  EXPECT_GE(screen["upgradesBought"].get<int>(), 3) << "own speed level 3";
}

}  // namespace
}  // namespace pt
