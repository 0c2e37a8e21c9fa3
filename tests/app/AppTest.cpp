/*
 * Plays whole runs of the game with chosen command-line arguments and judges them by what they
 * leave behind: exit status, JSON report, log, recording, screenshot or printed text. The fixture
 * gives each test a small asset tree and a data directory of its own, so a save starts fresh per
 * test but carries over between runs inside one test, and some expectations count on that order.
 * Status 0 means the run passed, 1 that a script's check or action failed, and 2 that the input
 * was refused. The tests without the fixture call the frame histogram, the help text and the
 * option parser directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/BuildInfo.h"
#include "app/Options.h"
#include "app/playtest/Report.h"
#include "app/RunPlowtown.h"
#include "platform/data/Json.h"

namespace pt {
namespace {

using test::RunPlowtown;

// Owns a temporary folder with an assets tree of two near-empty scenes, and the path of a data
// directory beside it. Tests change the tree with Write before a run; gtest builds a new fixture
// per test, so those changes do not reach the next one.
class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    // The process id keeps test processes running at the same time out of each other's folders.
    dir = std::filesystem::temp_directory_path() / ("pt_app_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "assets/scenes");
    Write("assets/scenes/build.json", R"({"scenes": ["boot", "level_1"]})");
    Write("assets/scenes/boot.json", R"({"objects": [{"name": "Services"}]})");
    Write("assets/scenes/level_1.json", R"({"objects": [{"name": "Ground"}]})");
    std::filesystem::create_directories(dir / "assets/config");
    // The real settings file is copied because a run without it logs a warning, which the log file
    // test brings about by deleting this copy.
    std::filesystem::copy_file(PT_SOURCE_DIR "/assets/config/services.json", dir / "assets/config/services.json");
  }
  ~AppTest() override { std::filesystem::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a run
  // reads it. An existing file is replaced; the parent folder has to exist already, as the stream
  // does not create it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  std::string Assets() const { return (dir / "assets").string(); }
  std::string Data() const { return (dir / "data").string(); }
  std::filesystem::path dir;
};

// Frame costs are kept as a histogram, so a long run's figures cost no memory: the median, p99
// and max of a million frames are read to within 1 % (the max exactly).
TEST(FrameCostsTest, PercentilesOfAMillionFramesWithinOnePercent) {
  FrameCosts c;
  std::vector<double> all;
  // A fixed seed and a plain 64-bit generator give the same million costs on each run; the
  // unsigned multiplication wraps by design.
  uint64_t x = 12345;
  for (int i = 0; i < 1000000; ++i) {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    // Dropping 11 bits leaves 53, as many as a double holds exactly, and dividing by 2 to the 53rd
    // puts u in 0 up to but not including 1.
    const double u = static_cast<double>(x >> 11) / 9007199254740992.0;
    // Cubing u crowds the costs towards 0.03 ms with a thin tail to 0.23 ms. The 30 ms extra falls
    // on 200 of the million frames, 0.02 %, so it sets the maximum but stays above the p99 rank.
    const double ms = 0.03 + 0.2 * u * u * u + (i % 5000 == 0 ? 30.0 : 0.0);  // a load frame now and then
    c.Add(ms);
    all.push_back(ms);
  }
  std::sort(all.begin(), all.end());
  // Nearest-rank percentile on the sorted list: for p = 0.5 of a million values the rank is
  // 500,000, so index 499,999.
  auto exact = [&](double p) { return all[static_cast<size_t>(std::ceil(p * all.size())) - 1]; };
  EXPECT_EQ(c.Count(), 1000000);
  EXPECT_NEAR(c.Percentile(0.5), exact(0.5), 0.01 * exact(0.5));
  EXPECT_NEAR(c.Percentile(0.99), exact(0.99), 0.01 * exact(0.99));
  EXPECT_DOUBLE_EQ(c.Max(), all.back());
  // With no frames added a percentile is 0, not a division by zero or a NaN.
  EXPECT_EQ(FrameCosts().Percentile(0.5), 0);
}

TEST_F(AppTest, HeadlessRunWritesTheReport) {
  std::string report = (dir / "r.json").string();
  ASSERT_EQ(
      RunPlowtown({"--data-dir", Data(), "--headless", "--frames", "120", "--assets", Assets(), "--report", report}),
      0);
  std::ifstream in(report);
  Json j = Json::parse(in);
  EXPECT_EQ(j["frames"], 120);
  // A headless frame advances the game by 1/60 s, so 120 frames make 2 seconds however fast the
  // machine is.
  EXPECT_NEAR(j["gameSeconds"].get<double>(), 2.0, 1e-6);
  for (const char* k : {"median", "p99", "max"}) EXPECT_TRUE(j["frameCostMs"].contains(k));
  EXPECT_GT(j["peakMemoryMB"].get<double>(), 0);
}

// A run's warnings land in the data directory's log file as well as on stderr (a directory in
// its place is moved aside first), and the run leaves no file there that --help, the README and
// the manual page do not describe.
TEST_F(AppTest, ARunKeepsItsWarningsInTheLogFileAndOnlyDocumentedFiles) {
  std::filesystem::remove(dir / "assets/config/services.json");  // warned about, and run without
  std::filesystem::create_directories(dir / "data/plowtown.log");
  // Two runs on one data directory show that the log is appended to: the first moves the directory
  // aside and logs that, and both log the missing settings, which makes three lines.
  for (int run = 0; run < 2; ++run)
    ASSERT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--frames", "30", "--assets", Assets()}), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data/plowtown.log.bad"));
  std::ifstream in(dir / "data/plowtown.log");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 3u) << "the directory kept aside, then one warning a run";
  EXPECT_NE(lines[0].find(" warning: " + Data() + "/plowtown.log: a directory was in the log file's place; kept as " +
                          Data() + "/plowtown.log.bad"),
            std::string::npos)
      << lines[0];
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_NE(lines[i].find(" warning: no account settings at "), std::string::npos) << lines[i];

  // Each name, with a moved-aside (".bad", ".bad2") or rotated (".1") ending taken off.
  std::set<std::string> documented;
  for (const DataFileHelp& f : DataFiles()) documented.insert(f.name);
  for (const auto& e : std::filesystem::directory_iterator(dir / "data")) {
    std::string name = e.path().filename().string();
    // Cutting at the start of the ending also drops a number after it, so "plowtown.log.bad2"
    // becomes "plowtown.log". Taking ".bad" before ".1" reduces "plowtown.log.1.bad" to the same
    // name. A match at position 0 is left alone, as it would empty the name.
    for (const char* ending : {".bad", ".1"})
      if (size_t at = name.rfind(ending); at != std::string::npos && at > 0) name.resize(at);
    EXPECT_TRUE(documented.count(name)) << e.path().filename()
                                        << " is in the data directory but not in DataFiles() (app/Options.cpp)";
  }
}

TEST_F(AppTest, TheReportHasFiguresPerLevelPlayed) {
  // Replaces the bare level with one holding nothing but a GameManager, so there is nothing to
  // earn, rescue or buy and those figures are expected to be 0.
  Write("assets/scenes/level_1.json",
        R"({"objects": [{"name": "Managers", "components": [{"type": "GameManager"}]}]})");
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
  // The tolerance of 0.1 s is six frames, room for the level's clock to start a little after the
  // run's.
  EXPECT_NEAR(l["gameSeconds"].get<double>(), 3, 0.1);
  EXPECT_EQ(l["coinsEarned"], 0);
  EXPECT_EQ(l["rescues"]["cars"], 0);
  EXPECT_EQ(l["upgradesBought"], 0);
  EXPECT_EQ(l["vehiclesAtPeak"], 0);
  for (const char* k : {"median", "p99", "max"}) EXPECT_TRUE(l["frameCostMs"].contains(k));
  EXPECT_TRUE(l["autoplayMs"].is_null()) << "no automatic player, no cost of one";
  EXPECT_EQ(j["drawSampledEvery"], 60) << "headless, one frame a game second is prepared for drawing";
  // With the automatic player its own cost is measured, for the run and for each level.
  ASSERT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--seconds", "1", "--level", "1", "--autoplay", "--assets",
                         Assets(), "--report", report}),
            0);
  std::ifstream again(report);
  // This replaces the whole document, so the reference l into the old one must not be used from
  // here on.
  j = Json::parse(again);
  ASSERT_EQ(j["levels"].size(), 1u) << j.dump();
  for (const Json* costs : {&j["autoplayMs"], &j["levels"][0]["autoplayMs"]})
    for (const char* k : {"median", "p99", "max"}) EXPECT_GE((*costs)[k].get<double>(), 0) << k;
}

TEST_F(AppTest, SecondsLimitAndLevelFlag) {
  std::string report = (dir / "r.json").string();
  ASSERT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--seconds", "1.5", "--level", "1", "--assets", Assets(),
                         "--report", report}),
            0);
  std::ifstream in(report);
  Json j = Json::parse(in);
  // 1.5 seconds at 60 frames a second.
  EXPECT_EQ(j["frames"], 90);
  EXPECT_EQ(j["scene"], "level_1");
}

// The mix of a headless run, recorded: the shipped game sounds (music, wind, engine) and
// --mute gives silence. A bad score or an unwritable recording is bad input.
TEST_F(AppTest, AudioOutRecordsTheMixAndMuteSilencesIt) {
  auto record = [&](bool mute) {
    const std::string wav = (dir / (mute ? "muted.wav" : "sound.wav")).string();
    std::vector<std::string> args = {"--data-dir", Data(), "--headless",  "--level", "1",
                                     "--seconds",  "3",    "--audio-out", wav};
    if (mute) args.push_back("--mute");
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this lambda
    // returns the samples.
    EXPECT_EQ(RunPlowtown(args), 0);
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // A 44-byte WAV header, then 2 bytes a sample for 3 seconds of one channel at 22050 Hz:
    // 132,300 bytes of sound, 132,344 in all.
    EXPECT_EQ(bytes.size(), 44u + 2u * 3 * 22050);
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    // Copied rather than cast, since a char buffer need not be read as 16-bit values in place. WAV
    // samples are little-endian, so this relies on a host of the same byte order.
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
  };
  auto loud = record(false);
  double energy = 0;
  for (auto x : loud) energy += static_cast<double>(x) * x;
  // Root mean square as a share of full scale: 0.01 is a level of about 328 out of 32767, well
  // above stray noise near zero.
  EXPECT_GT(std::sqrt(energy / static_cast<double>(loud.size())) / 32767, 0.01);
  // ASSERT stops at the first sample that is not 0 instead of reporting up to 66,150 of them.
  for (auto x : record(true)) ASSERT_EQ(x, 0) << "--mute";

  std::filesystem::create_directories(dir / "assets/audio");
  Write("assets/audio/music.json",
        R"({"tempo": 80, "loopBeats": 4, "voices": [{"instrument": "pad", "notes": "C4:3"}]})");
  // The score is refused even though this run records nothing.
  EXPECT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--frames", "5", "--assets", Assets()}), 2);
  // Without this removal the next run would also end with 2 because of the score, and would prove
  // nothing about the unwritable path.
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
  // The cases share one data directory, so a script that changes the save would change what the
  // later cases see.
  for (const Case& c : cases) {
    Write("check.txt", c.script);
    EXPECT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--assets", Assets(), "--level", "1", "--script",
                           (dir / "check.txt").string()}),
              c.status)
        << c.script;
  }
  EXPECT_EQ(
      RunPlowtown({"--data-dir", Data(), "--headless", "--script", (dir / "none.txt").string(), "--assets", Assets()}),
      2);
  Write("drive.txt", "joystick 0 1\nwait 1\n");
  EXPECT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--autoplay", "--assets", Assets(), "--script",
                         (dir / "drive.txt").string()}),
            2)
      << "the automatic player drives; a script beside it only checks";
  // The automatic player runs in a level without anything to do.
  EXPECT_EQ(RunPlowtown({"--data-dir", Data(), "--headless", "--assets", Assets(), "--autoplay", "--frames", "30"}), 0);
}

TEST_F(AppTest, SeveralScriptsRunInOrderAndScreenshotsNeedAFrame) {
  // The let keeps the count from before the set, so b.txt's check holds whatever coins earlier
  // runs left. Its time check shows that both files run in one session: the clock still reads 0.5
  // after the first file's wait.
  Write("a.txt", "wait 0.5\nlet coins = save.coinCount\nset save.coinCount coins + 5\n");
  Write("b.txt", "expect save.coinCount == coins + 5\nexpect time ~= 0.5 +- 0.02\n");
  Write("c.txt", "expect save.coinCount == 0\n");
  // Runs the named files in the given order, one --script option apiece. Passing extra replaces
  // the default --headless, which is how the screenshot case gets a window.
  auto run = [&](std::vector<std::string> scripts, std::vector<std::string> extra = {"--headless"}) {
    std::vector<std::string> args = {"--data-dir", Data(), "--assets", Assets(), "--level", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    for (auto& s : scripts) {
      args.push_back("--script");
      args.push_back((dir / s).string());
    }
    return RunPlowtown(args);
  };
  EXPECT_EQ(run({"a.txt", "b.txt"}), 0) << "the second file sees the first one's let names and changes";
  EXPECT_EQ(run({"a.txt", "c.txt"}), 1) << "the record has coins from the runs before";
  // An unknown name counts as bad input, status 2, and not as a failed check, status 1.
  EXPECT_EQ(run({"b.txt"}), 2) << "a let name from no file before";
  Write("shot.txt", "wait 0.1\nscreenshot " + (dir / "shot.png").string() + "\n");
  EXPECT_EQ(run({"shot.txt"}), 1) << "headless runs draw nothing to capture";
  // Also makes sure that the picture measured below comes from the windowed run.
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
  EXPECT_EQ(run({"shot.txt"}, {"--windowed", "90x160", "--mute"}), 0);
  EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 0u);
}

// What the game prints for these arguments on stdout, and its exit status.
std::pair<int, std::string> RunForStdout(const std::vector<std::string>& args) {
  ::testing::internal::CaptureStdout();
  // Has to finish before the captured text is fetched below; fetching it also ends the capture,
  // and gtest allows one at a time.
  int status = RunPlowtown(args);
  return {status, ::testing::internal::GetCapturedStdout()};
}

// Reads a whole file of the source tree. A file that cannot be opened gives an empty string, so
// callers need a check that they found something.
std::string ReadSource(const std::string& rel) {
  std::ifstream in(std::string(PT_SOURCE_DIR) + "/" + rel);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The "--name" option names that follow each occurrence of marker in a text.
std::set<std::string> OptionsAfter(const std::string& text, const std::string& marker) {
  std::set<std::string> names;
  for (size_t at = text.find(marker + "--"); at != std::string::npos; at = text.find(marker + "--", at + 1)) {
    // The name begins at the dashes after the marker and runs over lower-case letters and hyphens:
    // with the marker {{" the text {{"--level"} gives --level, and "--autoplay=screen" gives
    // --autoplay. Repeated names fall together in the set.
    size_t begin = at + marker.size(), end = begin + 2;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
    names.insert(text.substr(begin, end - begin));
  }
  return names;
}

TEST_F(AppTest, HelpAndVersion) {
  EXPECT_EQ(RunForStdout({"--help"}), std::make_pair(0, HelpText()));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(HelpText().rfind("Usage: plowtown", 0), 0u) << HelpText();
  EXPECT_EQ(RunForStdout({"--version"}), std::make_pair(0, VersionLine() + "\n"));
  const std::string version = GameVersion();  // numbers with dots between, such as 0.1.0
  EXPECT_TRUE(!version.empty() && std::isdigit(static_cast<unsigned char>(version[0])) &&
              version.find_first_not_of("0123456789.") == std::string::npos && version.find('.') != std::string::npos)
      << version;
  const std::string help = HelpText();
  // "F1 " has a trailing space so that a mention of F11 alone does not satisfy it.
  for (const char* key : {"Esc", "F1 ", "F11", "WASD", "pause"})
    EXPECT_NE(help.find(key), std::string::npos) << "--help does not mention " << key;
  // The version and the commit the build was made from, or why there is none.
  const std::string line = VersionLine();
  const std::string head = std::string("plowtown ") + GameVersion() + " (git commit ";
  ASSERT_EQ(line.substr(0, head.size()), head) << line;
  const std::string rest = line.substr(head.size());
  if (rest != "unknown: not built from a git checkout)") {
    // The commit is given by its first 12 hex digits, followed by the closing bracket or the note
    // on local changes.
    const std::string commit = rest.substr(0, 12);
    EXPECT_EQ(commit.find_first_not_of("0123456789abcdef"), std::string::npos) << line;
    EXPECT_TRUE(rest.substr(12) == ")" || rest.substr(12) == ", with local changes)") << line;
    // A source tree copied without its repository has nothing to ask, so the commit is looked up
    // only where .git exists.
    if (std::filesystem::exists(PT_SOURCE_DIR "/.git")) {
      // cat-file -e prints nothing and exits with 0 if the object exists; the ^{commit} suffix
      // also demands that it is a commit.
      const std::string cmd = "git -C '" PT_SOURCE_DIR "' cat-file -e " + commit + "^{commit} 2>/dev/null";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << commit << " is no commit of this repository";
    }
  }
  // Where the local analytics go.
  EXPECT_NE(HelpText().find("analytics.jsonl in the data directory"), std::string::npos);
}

TEST(AppHelpTest, HelpListsEveryOptionTheParserTakesAndEachListedOneParses) {
  const std::string out = HelpText();

  // The options of the parser's table ({{"--level"}, ...), each one in the help text and in
  // the README's option table.
  const std::set<std::string> parsed = OptionsAfter(ReadSource("app/Options.cpp"), "{{\"");
  // Guards against a pass on nothing: if the table's layout changed or the file was not read, the
  // set would be empty and the loop below would check no option.
  ASSERT_GE(parsed.size(), 15u) << "the parser's option names were not found in app/Options.cpp";
  const std::set<std::string> listed = OptionsAfter(out, "\n  ");
  std::string table;  // the first cells of the README's option table
  std::istringstream readme(ReadSource("README.md"));
  // Keeps the first cell of rows that begin with an option, so options mentioned in a description
  // do not count as documented.
  for (std::string row; std::getline(readme, row);)
    if (row.rfind("| `--", 0) == 0) table += row.substr(0, row.find(" |", 1)) + "\n";
  const std::set<std::string> documented = OptionsAfter(table, "`");
  for (const std::string& name : parsed) {
    EXPECT_TRUE(listed.count(name)) << name << " is missing from --help";
    EXPECT_TRUE(documented.count(name)) << name << " is missing from the README";
  }

  // Every option the help lists is taken, with a value of the kind its placeholder names
  // ("  --level N   start at ...").
  const std::map<std::string, std::string> samples = {{"N", "2"},          {"S", "1.5"},       {"DIR", "/tmp/pt-help"},
                                                      {"FILE", "out.txt"}, {"WxH", "640x480"}, {"Q", "low"},
                                                      {"A:B", "10:20"}};
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // Skips headings and the continuation lines of descriptions.
    if (line.rfind("  --", 0) != 0) continue;
    std::istringstream words(line);
    std::vector<std::string> args = {"plowtown", ""};
    words >> args[1];
    // The index just past the option: in "  --level N" it is 2 + 7 = 9. One space there and a
    // character at 10 mean a placeholder; two spaces mean the description follows and the option
    // takes no value.
    const size_t after = 2 + args[1].size();
    if (line.size() > after + 1 && line[after] == ' ' && line[after + 1] != ' ') {
      std::string placeholder;
      words >> placeholder;
      // A new kind of placeholder in the help needs a sample value above; stopping here keeps at()
      // from throwing.
      ASSERT_TRUE(samples.count(placeholder)) << "no sample value for " << placeholder << " of " << args[1];
      args.push_back(samples.at(placeholder));
    }
    // Built after args is complete, because a later push_back could move the strings and leave
    // these pointers dangling.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // New for each option, so a value or error from one line cannot hide the result of another.
    Options o;
    std::string error;
    EXPECT_TRUE(ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error)) << args[1] << ": " << error;
  }
}

// An equals sign with nothing after it is refused, not taken as the plain flag.
TEST(AppOptionsTest, AutoplayTakesNoValueOrScreen) {
  struct Case {
    const char* arg;
    bool ok, autoplay, screen;
  } cases[] = {{"--autoplay", true, true, false},
               {"--autoplay=screen", true, true, true},
               {"--autoplay=fast", false, false, false},
               {"--autoplay=", false, false, false}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"plowtown", c.arg};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Options o;
    std::string error;
    EXPECT_EQ(ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error), c.ok) << c.arg;
    // The parsed values are compared only for accepted arguments; for a refused one the error must
    // name the option.
    if (c.ok) {
      EXPECT_EQ(o.autoplay, c.autoplay) << c.arg;
      EXPECT_EQ(o.screenPlayer, c.screen) << c.arg;
    } else {
      EXPECT_NE(error.find("--autoplay"), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace pt
