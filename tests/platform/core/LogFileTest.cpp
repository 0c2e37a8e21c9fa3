// The log goes through its sinks, the console one of them; the log file keeps warnings and
// errors a line each, rotates at its cap keeping one old file, and writes only a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/LogFile.h"
#include "support/TempDirTest.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class LogFileTest : public test::TempDirTest {
 protected:
  LogFileTest() : TempDirTest("pt_log_file_") {}
  fs::path Path() const { return dir / "plowtown.log"; }
};

// A port replaces the console; the other sinks still get every line, and a sink that logs
// does not call itself again.
TEST_F(LogFileTest, TheConsoleIsOneSinkAPortCanReplace) {
  std::vector<std::string> console, other;
  log::SetStderr(true);
  log::SetConsole([&](LogLevel l, std::string_view m) {
    console.push_back(std::string(log::LevelName(l)) + " " + std::string(m));
    log::Warning("from inside a sink");  // dropped, not recursed into
  });
  {
    log::ScopedSink sink([&](LogLevel, std::string_view m) { other.emplace_back(m); });
    log::Warning("road closed");
    log::Debug("below the level");
  }
  log::Error("after the sink went");
  log::SetConsole(nullptr);
  log::SetStderr(false);
  EXPECT_EQ(console, (std::vector<std::string>{"warning road closed", "error after the sink went"}));
  EXPECT_EQ(other, (std::vector<std::string>{"road closed"}));
  // The fixture's own sink saw the warning once.
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "road closed"), 1);
}

TEST_F(LogFileTest, KeepsWarningsAndErrorsOneLineEachAcrossRuns) {
  for (int run = 0; run < 2; ++run) {
    LogFile file;
    std::string error;
    ASSERT_TRUE(file.Open(Path().string(), error)) << error;
    file.Write(LogLevel::Info, "loaded level 1");
    file.Write(LogLevel::Warning, "run " + std::to_string(run) + ": two\nlines");
    file.Write(LogLevel::Error, "save failed");
  }
  const auto lines = Lines(Path());
  ASSERT_EQ(lines.size(), 4u);
  // "2027-01-03T12:00:00Z warning: ...": the time, the level, the message on one line.
  EXPECT_EQ(lines[0].substr(21), "warning: run 0: two lines");
  EXPECT_EQ(lines[1].substr(21), "error: save failed");
  EXPECT_EQ(lines[2].substr(21), "warning: run 1: two lines");
  EXPECT_EQ(lines[0][4], '-');
  EXPECT_EQ(lines[0][20], ' ');
  struct stat st {};
  ASSERT_EQ(::stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the log is the player's alone";
}

// Past the cap the file moves to .1, replacing the one before; no line is split or lost
// between the two files, and neither grows past the cap.
TEST_F(LogFileTest, RotatesAtItsCapKeepingOneOldFile) {
  constexpr size_t kCap = 300;
  LogFile file(kCap);
  std::string error;
  ASSERT_TRUE(file.Open(Path().string(), error)) << error;
  for (int i = 0; i < 40; ++i) file.Write(LogLevel::Warning, "line " + std::to_string(i));
  const auto current = Lines(Path()), old = Lines(dir / "plowtown.log.1");
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(old.empty());
  EXPECT_LE(fs::file_size(Path()), kCap);
  EXPECT_LE(fs::file_size(dir / "plowtown.log.1"), kCap);
  EXPECT_FALSE(fs::exists(dir / "plowtown.log.2"));
  EXPECT_EQ(current.back().substr(21), "warning: line 39");
  // The old file ends where the current one starts.
  const int lastOld = std::stoi(old.back().substr(old.back().rfind(' ') + 1));
  const int firstNew = std::stoi(current.front().substr(current.front().rfind(' ') + 1));
  EXPECT_EQ(firstNew, lastOld + 1);
  // A file already full when the game starts is rotated before the first line.
  LogFile again(kCap);
  std::ofstream(Path(), std::ios::trunc) << std::string(kCap, 'x');
  ASSERT_TRUE(again.Open(Path().string(), error)) << error;
  again.Write(LogLevel::Error, "fresh");
  EXPECT_EQ(Lines(Path()).size(), 1u);
  EXPECT_EQ(fs::file_size(dir / "plowtown.log.1"), kCap);
}

// A link, a directory or a FIFO in the log's place is refused with a message naming it, and
// the file the link points at is left alone.
TEST_F(LogFileTest, WritesOnlyARegularFile) {
  std::ofstream(dir / "elsewhere") << "keep";
  struct Case {
    const char* what;
    void (*make)(const fs::path& at, const fs::path& dir);
  };
  const Case cases[] = {
      {"a link", [](const fs::path& at, const fs::path& d) { fs::create_symlink(d / "elsewhere", at); }},
      {"a directory", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
      {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    fs::remove_all(Path());
    c.make(Path(), dir);
    LogFile file;
    std::string error;
    EXPECT_FALSE(file.Open(Path().string(), error)) << c.what;
    EXPECT_NE(error.find(Path().string()), std::string::npos) << c.what << ": " << error;
    file.Write(LogLevel::Error, "nowhere");  // a closed log takes lines and drops them
  }
  std::ifstream in(dir / "elsewhere");
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "keep");
}

}  // namespace
}  // namespace pt
