// Bad input never crashes the game: each case below ends the real executable with exit status
// 2 and one "plowtown: ..." line that names the place (file, object, component, field, flag).
// The asset folders are small fixtures in tests/fixtures/bad/<name>.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reliability/ChildProcess.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

// Each row becomes one run of the executable: assets goes through Fixture() to a full path, args
// are added after the common arguments, and names are looked for in the single message that comes
// back.
struct BadInput {
  const char* name;
  const char* assets;              // fixture folder under tests/fixtures/bad
  // Run() puts these last, after its own "--frames 30". A row such as {"--frames"} therefore ends
  // the command line, with nothing behind it that could be taken for its value.
  std::vector<std::string> args;   // besides --headless, --assets and --data-dir
  // Plain substrings, each searched for on its own, so their order does not matter. Quotes written
  // into a name are part of the match: "\"9\"" is found only where the message quotes the value.
  std::vector<std::string> names;  // what the message must name
};

const std::vector<BadInput>& Cases() {
  static const std::vector<BadInput> cases = {
      {"malformed JSON", "malformed_json", {}, {"boot.json", "line 2", "malformed JSON"}},
      {"number beyond a double", "number_overflow", {}, {"boot.json", "malformed JSON", "number overflow"}},
      {"integer beyond its range", "integer_out_of_range", {}, {"boot.json", "\"HUD\"", "Canvas", "\"sortOrder\""}},
      {"number beyond a float", "float_out_of_range", {}, {"boot.json", "\"Far\"", "\"position\"", "range of a float"}},
      {"unknown component type",
       "unknown_component",
       {},
       {"boot.json", "\"Ground\"", "SnowMaker", "unknown component type"}},
      {"unknown field",
       "unknown_field",
       {},
       {"boot.json", "\"Services\"", "SaveManager", "\"autosave\"", "no such field"}},
      {"wrong field type", "wrong_field_type", {}, {"boot.json", "\"Services\"", "SaveManager", "\"delete\""}},
      {"dangling reference", "dangling_reference", {}, {"boot.json", "SaveManager", "\"testingCanvas\"", "42"}},
      {"missing template", "missing_template", {}, {"boot.json", "\"Crate A\"", "missing template \"crate\""}},
      {"build list names a missing scene", "missing_scene", {}, {"build.json", "\"level_1\""}},
      {"broken level scene", "broken_level", {"--level", "1"}, {"level_1.json", "\"Road\"", "SnowMaker"}},
      {"missing assets folder", "no_such_folder", {}, {"no_such_folder", "build.json", "not found"}},
      {"level beyond the build list", "good", {"--level", "3"}, {"--level 3", "no such level"}},
      {"level out of range", "good", {"--level", "9"}, {"--level", "\"9\""}},
      {"level zero", "good", {"--level", "0"}, {"--level", "\"0\""}},
      {"level not a number", "good", {"--level=two"}, {"--level", "\"two\""}},
      {"unknown flag", "good", {"--plow-harder"}, {"unknown option", "--plow-harder"}},
      {"unknown short flag", "good", {"-x"}, {"unknown option", "\"-x\""}},
      {"flag without its value", "good", {"--frames"}, {"--frames", "needs a value"}},
      {"malformed frame count", "good", {"--frames", "ten"}, {"--frames", "\"ten\""}},
      {"negative frame count", "good", {"--frames", "-3"}, {"--frames", "\"-3\""}},
      {"negative seconds", "good", {"--seconds", "-1"}, {"--seconds", "\"-1\""}},
      {"seconds not finite", "good", {"--seconds", "inf"}, {"--seconds", "\"inf\""}},
      {"seconds not a number", "good", {"--seconds", "nan"}, {"--seconds", "\"nan\""}},
      {"malformed seed", "good", {"--seed=abc"}, {"--seed", "\"abc\""}},
      {"malformed window size", "good", {"--windowed", "10x"}, {"--windowed", "\"10x\""}},
      {"value on a switch", "good", {"--mute=yes"}, {"--mute", "takes no value"}},
      {"value on the headless switch", "good", {"--headless=yes"}, {"--headless", "takes no value"}},
      {"zero save interval", "good", {"--save-every", "0"}, {"--save-every", "\"0\""}},
      {"music score that does not fill its loop",
       "bad_score",
       {},
       {"music.json", "voices[0].notes", "7 beats", "loop 8"}},
      {"music score field of the wrong type",
       "score_field_type",
       {},
       {"music.json", "voices[0].name", "expected a text"}},
      {"recording without a file", "good", {"--audio-out"}, {"--audio-out", "needs a value"}},
      {"recording into a missing folder",
       "good",
       {"--audio-out", "/nonexistent/a.wav"},
       {"--audio-out", "/nonexistent/a.wav"}},
      {"unknown quality", "good", {"--quality", "ultra"}, {"--quality", "\"ultra\""}},
  };
  return cases;
}

class BadInputTest : public ::testing::Test {
 protected:
  // Runs anew for each test. The process id keeps test processes running at the same time apart,
  // while tests within one process share the name, so whatever is left under it is removed first.
  BadInputTest() {
    dir = fs::temp_directory_path() / ("pt_bad_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~BadInputTest() override { fs::remove_all(dir); }

  struct Outcome {
    // These defaults survive when the child could not be started, so ExpectRefused then fails on
    // its first check and reports signal 0.
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::vector<std::string> messages;  // the game's own "plowtown: " lines
    std::string stderrText;
  };

  Outcome Run(const std::string& assets, const std::string& dataDir, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--headless", "--frames", "30", "--assets", assets, "--data-dir", dataDir};
    args.insert(args.end(), extra.begin(), extra.end());
    test::ChildProcess child;
    // Every run reuses these two files. Start truncates them, and the stderr text is copied into
    // the Outcome before the next run.
    const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
    Outcome o;
    if (!child.Start(PT_PLOWTOWN_BIN, args, out, err)) return o;
    // Must come before the status is read: until the child has been waited for, ChildProcess holds
    // status 0, which would read as a normal exit with code 0.
    child.Wait();
    o.exited = child.Exited();
    o.code = child.ExitCode();
    o.signal = child.Signal();
    o.stderrText = test::ReadText(err);
    // The prefix counts only at the very start of a line, as rfind from position 0 can match
    // nowhere else. A last line without its newline is dropped, so a message cut short is not
    // counted.
    for (const std::string& line : test::CompleteLines(o.stderrText))
      if (line.rfind("plowtown: ", 0) == 0) o.messages.push_back(line);
    return o;
  }

  // Exit status 2, exactly one message, naming every expected part, and no sanitizer report.
  void ExpectRefused(const Outcome& o, const std::vector<std::string>& names) {
    EXPECT_TRUE(o.exited) << "ended by signal " << o.signal << "\n" << o.stderrText;
    EXPECT_EQ(o.code, 2) << o.stderrText;
    // ASSERT rather than EXPECT, because messages[0] below needs an element. It returns from this
    // function only, so the caller's remaining cases still run.
    ASSERT_EQ(o.messages.size(), 1u) << o.stderrText;
    for (const std::string& n : names)
      EXPECT_NE(o.messages[0].find(n), std::string::npos) << "missing " << n << " in: " << o.messages[0];
    // A sanitizer may print a report without changing the exit status, so the text is searched as
    // well as the code.
    EXPECT_EQ(o.stderrText.find("Sanitizer"), std::string::npos) << o.stderrText;
    EXPECT_EQ(o.stderrText.find("runtime error"), std::string::npos) << o.stderrText;
  }

  // PT_SOURCE_DIR has to be a string literal, as it is joined to the next one at compile time. The
  // folder is not checked for existence, which the "missing assets folder" row relies on.
  std::string Fixture(const std::string& name) const { return PT_SOURCE_DIR "/tests/fixtures/bad/" + name; }
  fs::path dir;
};

#ifdef PT_PLOWTOWN_BIN
TEST_F(BadInputTest, EachCaseGivesOneMessageAndStatusTwo) {
  for (const BadInput& c : Cases()) {
    SCOPED_TRACE(c.name);
    ExpectRefused(Run(Fixture(c.assets), (dir / "data").string(), c.args), c.names);
  }
}

TEST_F(BadInputTest, UnwritableDataDirectory) {
  // Root may write anywhere it has permissions for, so these are places no one can write:
  // a directory below a regular file, and a regular file in place of the directory.
  std::ofstream(dir / "plain-file") << "not a directory";
  // A path through a regular file cannot be created by any user, root included.
  const std::string below = (dir / "plain-file" / "data").string();
  const std::string file = (dir / "plain-file").string();
  for (const std::string& dataDir : {below, file}) {
    SCOPED_TRACE(dataDir);
    ExpectRefused(Run(Fixture("good"), dataDir, {}), {"data directory", dataDir});
  }
  if (::geteuid() != 0) {  // permissions only stop other users
    fs::create_directories(dir / "locked");
    // Read and enter stay allowed and only writing is denied, so the refusal has to be about
    // writing and not about a folder that cannot be opened.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    ExpectRefused(Run(Fixture("good"), (dir / "locked").string(), {}), {"data directory", "not writable"});
    // Gives write permission back so that the destructor can delete the folder with anything in
    // it. It is reached even when the check above fails.
    fs::permissions(dir / "locked", fs::perms::owner_all);
  }
}

// The fixture that the cases break is itself sound: it runs and exits 0.
TEST_F(BadInputTest, SoundFixtureRuns) {
  // Uses the same folder as the flag rows of the table. If that folder were refused by itself,
  // those rows would no longer show that the flag is what gets refused.
  Outcome o = Run(Fixture("good"), (dir / "data").string(), {"--level", "1"});
  EXPECT_TRUE(o.exited);
  EXPECT_EQ(o.code, 0) << o.stderrText;
  EXPECT_TRUE(o.messages.empty()) << o.stderrText;
}
#endif

}  // namespace
}  // namespace pt
