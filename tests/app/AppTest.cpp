#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/BuildInfo.h"
#include "app/Options.h"
#include "app/RunPlowtown.h"
#include "platform/data/Json.h"

namespace pt {
namespace {

using test::RunPlowtown;

class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    dir = std::filesystem::temp_directory_path() / ("pt_app_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "assets/scenes");
    Write("assets/scenes/build.json", R"({"scenes": ["boot", "level_1"]})");
    Write("assets/scenes/boot.json", R"({"objects": [{"name": "Services"}]})");
    Write("assets/scenes/level_1.json", R"({"objects": [{"name": "Ground"}]})");
    std::filesystem::create_directories(dir / "assets/config");
    std::filesystem::copy_file(PT_SOURCE_DIR "/assets/config/services.json", dir / "assets/config/services.json");
  }
  ~AppTest() override { std::filesystem::remove_all(dir); }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  std::string Assets() const { return (dir / "assets").string(); }
  std::string Data() const { return (dir / "data").string(); }
  std::filesystem::path dir;
};

TEST_F(AppTest, HeadlessRunWritesTheReport) {
  std::string report = (dir / "r.json").string();
  ASSERT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--frames", "120", "--assets", Assets(), "--report", report}), 0);
  std::ifstream in(report);
  Json j = Json::parse(in);
  EXPECT_EQ(j["frames"], 120);
  EXPECT_NEAR(j["gameSeconds"].get<double>(), 2.0, 1e-6);
  for (const char* k : {"median", "p99", "max"}) EXPECT_TRUE(j["frameCostMs"].contains(k));
  EXPECT_GT(j["peakMemoryMB"].get<double>(), 0);
}

TEST_F(AppTest, TheReportHasFiguresPerLevelPlayed) {
  Write("assets/scenes/level_1.json", R"({"objects": [{"name": "Managers", "components": [{"type": "GameManager"}]}]})");
  std::string report = (dir / "r.json").string();
  ASSERT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--seconds", "3", "--level", "1", "--assets", Assets(),
                         "--report", report}),
            0);
  std::ifstream in(report);
  Json j = Json::parse(in);
  ASSERT_EQ(j["levels"].size(), 1u) << j.dump();  // the boot scene is no level
  const Json& l = j["levels"][0];
  EXPECT_EQ(l["scene"], "level_1");
  EXPECT_FALSE(l["completed"].get<bool>());
  EXPECT_NEAR(l["gameSeconds"].get<double>(), 3, 0.1);
  EXPECT_EQ(l["coinsEarned"], 0);
  EXPECT_EQ(l["rescues"]["cars"], 0);
  EXPECT_EQ(l["upgradesBought"], 0);
  EXPECT_EQ(l["vehiclesAtPeak"], 0);
  for (const char* k : {"median", "p99", "max"}) EXPECT_TRUE(l["frameCostMs"].contains(k));
}

TEST_F(AppTest, SecondsLimitAndLevelFlag) {
  std::string report = (dir / "r.json").string();
  ASSERT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--seconds", "1.5", "--level", "1", "--assets", Assets(), "--report", report}), 0);
  std::ifstream in(report);
  Json j = Json::parse(in);
  EXPECT_EQ(j["frames"], 90);
  EXPECT_EQ(j["scene"], "level_1");
}

TEST_F(AppTest, BadInputExitsWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"--bogus"}},
      {{"--frames"}},
      {{"--frames", "ten"}},
      {{"--frames", "-3"}},
      {{"--seconds", "nan"}},
      {{"--level", "9"}},
      {{"--level", "0"}},
      {{"--headless=yes"}},
      {{"--headless", "--level", "2"}},  // not in this build list
  };
  for (auto& c : cases) {
    auto args = c.args;
    for (const std::string& extra : {std::string("--assets"), Assets(), std::string("--data-dir"), Data()})
      args.push_back(extra);
    EXPECT_EQ(RunPlowtown(args), 2) << args[0];
  }
  Write("assets/scenes/level_1.json", R"({"objects": [{"name": "Ground", "components": [{"type": "Nope"}]}]})");
  EXPECT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--level", "1", "--frames", "5", "--assets", Assets()}), 2);
  EXPECT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--assets", (dir / "nowhere").string()}), 2);
}

// The mix of a headless run, recorded: the shipped game sounds (music, wind, engine) and
// --mute gives silence. A bad score or an unwritable recording is bad input.
TEST_F(AppTest, AudioOutRecordsTheMixAndMuteSilencesIt) {
  auto record = [&](bool mute) {
    const std::string wav = (dir / (mute ? "muted.wav" : "sound.wav")).string();
    std::vector<std::string> args = {"--data-dir", Data(), "--headless", "--level", "1", "--seconds", "3", "--audio-out", wav};
    if (mute) args.push_back("--mute");
    EXPECT_EQ(RunPlowtown(args), 0);
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes.size(), 44u + 2u * 3 * 22050);
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
  };
  auto loud = record(false);
  double energy = 0;
  for (auto x : loud) energy += static_cast<double>(x) * x;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(loud.size())) / 32767, 0.01);
  for (auto x : record(true)) ASSERT_EQ(x, 0) << "--mute";

  std::filesystem::create_directories(dir / "assets/audio");
  Write("assets/audio/music.json", R"({"tempo": 80, "loopBeats": 4, "voices": [{"instrument": "pad", "notes": "C4:3"}]})");
  EXPECT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--frames", "5", "--assets", Assets()}), 2);
  std::filesystem::remove(dir / "assets/audio/music.json");
  EXPECT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--frames", "5", "--assets", Assets(), "--audio-out",
                         (dir / "no/such/dir/a.wav").string()}),
            2);
}

TEST_F(AppTest, ScriptsReportTheirOutcomeInTheExitStatus) {
  struct Case {
    const char* script;
    int status;
  } cases[] = {
      {"wait 0.5\nexpect save.currentLevel == 1\n", 0},
      {"wait 0.5\nexpect save.coinCount > 10\n", 1},  // a fresh record has no coins
      {"expect save.noSuchField == 1\n", 1},
      {"wiat 1\n", 2},  // malformed
  };
  for (const Case& c : cases) {
    Write("check.txt", c.script);
    EXPECT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--assets", Assets(), "--level", "1", "--script",
                           (dir / "check.txt").string()}),
              c.status)
        << c.script;
  }
  EXPECT_EQ(RunPlowtown({"--headless", "--script", (dir / "none.txt").string(), "--assets", Assets()}), 2);
  Write("drive.txt", "joystick 0 1\nwait 1\n");
  EXPECT_EQ(RunPlowtown({"--headless", "--autoplay", "--assets", Assets(), "--script", (dir / "drive.txt").string()}), 2)
      << "the automatic player drives; a script beside it only checks";
  // The automatic player runs in a level without anything to do.
  EXPECT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--assets", Assets(), "--autoplay", "--frames", "30"}), 0);
}

TEST_F(AppTest, HelpAndVersion) {
  EXPECT_EQ(RunPlowtown({"--help"}), 0);
  EXPECT_EQ(RunPlowtown({"--version"}), 0);
  // The version and the commit the build was made from, or why there is none.
  const std::string line = VersionLine();
  const std::string head = std::string("plowtown ") + GameVersion() + " (git commit ";
  ASSERT_EQ(line.substr(0, head.size()), head) << line;
  const std::string rest = line.substr(head.size());
  if (rest != "unknown: not built from a git checkout)") {
    const std::string commit = rest.substr(0, 12);
    EXPECT_EQ(commit.find_first_not_of("0123456789abcdef"), std::string::npos) << line;
    EXPECT_TRUE(rest.substr(12) == ")" || rest.substr(12) == ", with local changes)") << line;
    if (std::filesystem::exists(PT_SOURCE_DIR "/.git")) {
      const std::string cmd = "git -C '" PT_SOURCE_DIR "' cat-file -e " + commit + "^{commit} 2>/dev/null";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << commit << " is no commit of this repository";
    }
  }
  // Where the local analytics go.
  EXPECT_NE(HelpText().find("analytics.jsonl in the data directory"), std::string::npos);
}

}  // namespace
}  // namespace pt
