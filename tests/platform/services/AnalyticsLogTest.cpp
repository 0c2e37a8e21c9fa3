// The analytics log and the device identifier against damaged and odd files: every line of the
// log stays one JSON object, each run starts on a fresh line, the log is capped by rotation, a
// write error is reported once, and nothing odd is opened in a way that blocks or follows a link.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/TempDirTest.h"
#include "platform/data/Json.h"
#include "platform/services/DeviceId.h"
#include "platform/services/JsonLinesAnalytics.h"

namespace pt {
namespace {
namespace fs = std::filesystem;

class AnalyticsLogTest : public test::TempDirTest {
 protected:
  AnalyticsLogTest() : TempDirTest("pt_alog_") {}
  // The log's lines; fails the test on any line that is not one JSON object or a missing final newline.
  std::vector<Json> Lines(const fs::path& p) const {
    const std::string t = test::FileText(p);
    EXPECT_TRUE(t.empty() || t.back() == '\n') << "ends mid-line: " << t;
    std::vector<Json> out;
    std::istringstream in(t);
    for (std::string line; std::getline(in, line);) {
      Json j = Json::parse(line, nullptr, false);
      EXPECT_TRUE(j.is_object()) << "not a JSON object: " << line;
      out.push_back(j);
    }
    return out;
  }
  fs::path Log() const { return dir / "analytics.jsonl"; }
};

TEST_F(AnalyticsLogTest, ATornLastLineIsCutSoTheRunStartsOnAFreshLine) {
  std::ofstream(Log()) << R"({"time":1,"source":"a","event":"kept"})"
                       << "\n"
                       << R"({"time":2,"source":"a","ev)";
  {
    JsonLinesLog log(Log().string(), nullptr);
    log.Write("analytics", "initialize");
  }
  auto lines = Lines(Log());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "kept");
  EXPECT_EQ(lines[1]["event"], "initialize");
  // A log that is one long torn line (no newline at all) is cut to nothing.
  std::ofstream(Log(), std::ios::trunc) << std::string(10000, 'x');
  JsonLinesLog log(Log().string(), nullptr);
  log.Write("analytics", "initialize");
  EXPECT_EQ(Lines(Log()).size(), 1u);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(AnalyticsLogTest, PastItsCapTheLogRotatesToOnePreviousFile) {
  JsonLinesLog log(Log().string(), nullptr);
  log.MaxBytes(1000);
  for (int i = 0; i < 100; ++i) log.Write("analytics", "design", "text", "event " + std::to_string(i));
  const auto now = Lines(Log());
  const auto previous = Lines(dir / "analytics.jsonl.1");
  EXPECT_LE(fs::file_size(Log()), 1000u);
  EXPECT_LE(fs::file_size(dir / "analytics.jsonl.1"), 1000u);
  ASSERT_FALSE(now.empty());
  ASSERT_FALSE(previous.empty());
  EXPECT_EQ(now.back()["text"], "event 99");
  EXPECT_EQ(test::FileText(dir / "analytics.jsonl.2"), "") << "one previous file only";
  // A log already past the cap when a run starts is rotated before its first line.
  {
    std::ofstream big(Log(), std::ios::app);
    for (int i = 0; i < 50; ++i)
      big << R"({"time":0,"source":"a","event":"old"})"
          << "\n";
  }
  JsonLinesLog next(Log().string(), nullptr);
  next.MaxBytes(1000);
  next.Write("analytics", "initialize");
  EXPECT_EQ(Lines(Log()).size(), 1u);
  EXPECT_TRUE(warnings.empty());
}

// A full disk, by a file size limit: one warning however many events fail, the torn line is
// never glued to the next event, and writing resumes when there is room again.
TEST_F(AnalyticsLogTest, AWriteErrorWarnsOnceAndTheNextLineStartsFresh) {
  JsonLinesLog log(Log().string(), nullptr);
  std::vector<std::string> seen;
  log.Observe([&](const std::string& line) { seen.push_back(line); });
  log.Write("analytics", "initialize");
  const auto size = static_cast<rlim_t>(fs::file_size(Log()));
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = old;
  tight.rlim_cur = size + 20;  // room for part of one more line
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  for (int i = 0; i < 5; ++i) log.Write("analytics", "design", "text", "lost " + std::to_string(i));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(warnings.size(), 1u);
  log.Write("analytics", "design", "text", "after");
  // The torn piece sits on a line of its own; every other line is whole.
  const std::string text = test::FileText(Log());
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_TRUE(Json::parse(lines[0], nullptr, false).is_object());
  EXPECT_FALSE(Json::parse(lines[1], nullptr, false).is_object()) << "the torn piece";
  EXPECT_EQ(Json::parse(lines[2], nullptr, false)["text"], "after");
  ASSERT_EQ(seen.size(), 7u) << "an observer sees every line, the lost ones too";
  EXPECT_EQ(Json::parse(seen[3], nullptr, false)["text"], "lost 2");
  // And the next run cuts nothing whole: its first line follows on a fresh line too.
  JsonLinesLog next(Log().string(), nullptr);
  next.Write("analytics", "initialize");
  const std::string after = test::FileText(Log());
  ASSERT_EQ(after.substr(0, text.size()), text);
  EXPECT_EQ(Json::parse(after.substr(text.size()), nullptr, false)["event"], "initialize");
}

TEST_F(AnalyticsLogTest, OddFilesInTheLogsAndIdentifiersPlaceAreKeptAside) {
  std::ofstream(dir / "victim") << "victim";
  for (const char* name : {"analytics.jsonl", "DeviceId"}) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(kind));
      const fs::path p = dir / name;
      fs::remove_all(p);
      fs::remove_all(dir / (std::string(name) + ".bad"));
      if (kind == 0) fs::create_directories(p / "inside");
      if (kind == 1) {
        ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
      }
      if (kind == 2) fs::create_symlink(dir / "victim", p);
      warnings.clear();
      if (std::string(name) == "DeviceId") {
        EXPECT_EQ(LoadOrCreateDeviceId(dir.string()).size(), 32u);
      } else {
        JsonLinesLog log(p.string(), nullptr);
        log.Write("analytics", "initialize");
        EXPECT_EQ(Lines(p).size(), 1u);
      }
      EXPECT_EQ(warnings.size(), 1u);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p))) << "a new one in its place";
      EXPECT_TRUE(fs::exists(fs::symlink_status(dir / (std::string(name) + ".bad"))));
      EXPECT_EQ(test::FileText(dir / "victim"), "victim") << "never written through the link";
    }
  }
}

}  // namespace
}  // namespace pt
