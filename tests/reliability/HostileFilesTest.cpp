// Hostile files and odd values in the data directory and the services config: the real
// executable runs against each file of the data directory replaced by a directory, a FIFO, a
// symbolic link, an empty file, a huge file or an unreadable file, and against progress records
// holding values out of their ranges. Every case must end within a few seconds (no blocking
// open, no endless loop) with the expected status and at most one message line, and a good
// record beside the odd file must still be there afterwards with its coins.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveGamePackage.h"
#include "reliability/ChildProcess.h"

namespace pt {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kGoodCoins = 4321;
constexpr double kNoHangSeconds = 20;  // each case takes well under a second; sanitized builds more

enum class Odd { Directory, Fifo, Symlink, Empty, Huge, Unreadable };
const char* OddName(Odd o) {
  switch (o) {
    case Odd::Directory: return "directory";
    case Odd::Fifo: return "FIFO";
    case Odd::Symlink: return "symlink";
    case Odd::Empty: return "empty";
    case Odd::Huge: return "huge";
    case Odd::Unreadable: return "unreadable";
  }
  return "?";
}

struct Outcome {
  bool finished = false;  // ended by itself within the time limit
  bool exited = false;
  int code = -1;
  std::vector<std::string> messages;  // "plowtown: ..." errors and "warning: ..." lines
  std::string stderrText;
};

class HostileFilesTest : public ::testing::Test {
 protected:
  HostileFilesTest() {
    root = fs::temp_directory_path() /
           ("pt_hostile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    victim = root / "victim";
  }
  ~HostileFilesTest() override {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }

  // A played record (coins, level 2, tutorial finished) and this version's marker.
  static SaveRecord GoodRecord(int32_t coins = kGoodCoins) {
    SaveRecord r;
    r.SetInt("coinCount", coins);
    r.SetInt("currentSpeedLevel", 1);
    r.SetInt("currentLevel", 2);
    for (const char* f :
         {"sellUnlocked", "shopUnlocked", "toll_1_Unlocked", "toll_2_Unlocked", "toll_3_Unlocked", "allTollsUnlocked"})
      r.SetBool(f, true);
    return r;
  }
  static void WriteGood(const fs::path& data, const SaveRecord& record, bool withPreferences = true) {
    fs::create_directories(data);
    ASSERT_TRUE(SaveGamePackage(data.string()).Save("Data", record));
    if (withPreferences)
      PreferenceStore((data / "Preferences").string()).SetInt(std::string("Test_") + PT_APP_VERSION, 1);
  }
  // The record now in data, or an empty record when it does not load.
  static SaveRecord Stored(const fs::path& data) {
    SaveRecord r;
    SaveGamePackage(data.string()).Load("Data", r);
    return r;
  }

  // Puts the odd thing at path. A link points at a victim file that must never change.
  void MakeOdd(const fs::path& path, Odd odd) {
    fs::remove_all(path);
    switch (odd) {
      case Odd::Directory: fs::create_directories(path / "inside"); break;
      case Odd::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
      case Odd::Symlink:
        std::ofstream(victim) << kVictimText;
        fs::create_symlink(victim, path);
        break;
      case Odd::Empty: std::ofstream(path).flush(); break;
      case Odd::Huge: {
        // Over every reader's cap, and over the analytics log's rotation size: JSON lines.
        std::ofstream out(path, std::ios::binary);
        const std::string line = R"({"time":0,"source":"analytics","event":"design","text":"padding padding padding"})";
        for (size_t n = 0; n < (5u << 20); n += line.size() + 1) out << line << '\n';
        break;
      }
      case Odd::Unreadable:
        std::ofstream(path) << "secret";
        fs::permissions(path, fs::perms::none);
        break;
    }
  }

  // Root reads every file whatever its permissions, so the unreadable cases run the game as
  // another user when the tests run as root: through setpriv, as "nobody", with the data
  // directory handed to that user.
  static bool CanRunAsOtherUser() { return ::geteuid() != 0 || ::access(kSetpriv, X_OK) == 0; }
  static void HandToOtherUser(const fs::path& data) {
    if (::geteuid() != 0) return;
    for (const auto& e : fs::recursive_directory_iterator(data))
      ASSERT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::lchown(data.c_str(), kNobody, kNobody), 0);
  }

  // The other user may not be able to enter the checkout (a home folder of mode 700), so what it
  // runs, the game and its assets, is staged once per test in this test's temporary folder.
  std::string StagedForOtherUser(const std::string& what, bool directory) {
    const fs::path staged = root / "staged" / fs::path(what).filename();
    if (!fs::exists(staged)) {
      fs::create_directories(staged.parent_path());
      fs::copy(what, staged, directory ? fs::copy_options::recursive : fs::copy_options::none);
    }
    return staged.string();
  }

  Outcome Run(const fs::path& data, std::vector<std::string> extra, std::string assets = PT_SOURCE_DIR "/assets",
              bool asOtherUser = false) {
    std::string exe = PT_PLOWTOWN_BIN;
    std::vector<std::string> prefix;
    if (asOtherUser && ::geteuid() == 0) {
      if (assets == PT_SOURCE_DIR "/assets") assets = StagedForOtherUser(assets, true);
      prefix = {"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody), "--clear-groups",
                StagedForOtherUser(PT_PLOWTOWN_BIN, false)};
      exe = kSetpriv;
    }
    // A screenshot run draws offscreen: it cannot be headless.
    const bool draws = std::find(extra.begin(), extra.end(), "--screenshot") != extra.end();
    std::vector<std::string> args = {"--mute",     "--frames",    "40",           "--assets", assets,
                                     "--data-dir", data.string(), "--save-every", "0.1"};
    if (!draws) args.insert(args.begin(), "--headless");
    args.insert(args.begin(), prefix.begin(), prefix.end());
    args.insert(args.end(), extra.begin(), extra.end());
    test::ChildProcess child;
    const std::string out = (root / "stdout").string(), err = (root / "stderr").string();
    Outcome o;
    if (!child.Start(exe, args, out, err)) return o;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kNoHangSeconds);
    while (!(o.finished = child.Ended()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    child.Kill();
    o.exited = child.Exited();
    o.code = child.ExitCode();
    o.stderrText = test::ReadText(err);
    for (const std::string& line : test::CompleteLines(o.stderrText))
      // (Test asset folders carry no account settings, and say so.)
      if (line.rfind("plowtown: ", 0) == 0 ||
          (line.rfind("warning: ", 0) == 0 && line.find("no account settings") == std::string::npos))
        o.messages.push_back(line);
    return o;
  }

  // Finished in time with the status, and as many message lines as expected (0 or 1), the last
  // naming `names`; no sanitizer report.
  static void Expect(const Outcome& o, int status, size_t lines, const std::vector<std::string>& names = {}) {
    ASSERT_TRUE(o.finished) << "still running after " << kNoHangSeconds << " s (a hang)\n" << o.stderrText;
    EXPECT_TRUE(o.exited) << o.stderrText;
    EXPECT_EQ(o.code, status) << o.stderrText;
    ASSERT_EQ(o.messages.size(), lines) << o.stderrText;
    for (const std::string& n : names)
      EXPECT_NE(o.messages.back().find(n), std::string::npos) << "missing " << n << " in: " << o.messages.back();
    EXPECT_EQ(o.stderrText.find("Sanitizer"), std::string::npos) << o.stderrText;
    EXPECT_EQ(o.stderrText.find("runtime error"), std::string::npos) << o.stderrText;
  }

  bool VictimIntact() const { return test::ReadText(victim.string()) == kVictimText; }

  static constexpr const char* kSetpriv = "/usr/bin/setpriv";
  static constexpr uid_t kNobody = 65534;
  static constexpr const char* kVictimText = "a file the game must never write";
  fs::path root;
  fs::path victim;
};

#ifdef PT_PLOWTOWN_BIN

// Expected outcome of one file x one kind of oddity: exit status and whether one message line
// (naming the file) is given; 0 lines where the odd thing is never read (a stray temporary).
struct FileCase {
  const char* file;
  Odd odd;
  int status;
  size_t lines;
};

const std::vector<FileCase>& FileCases() {
  using enum Odd;
  static const std::vector<FileCase> cases = {
      // The record itself: moved aside, play starts from a fresh record, later saves work.
      {"Data", Directory, 0, 1},
      {"Data", Fifo, 0, 1},
      {"Data", Symlink, 0, 1},
      {"Data", Empty, 0, 1},
      {"Data", Huge, 0, 1},
      {"Data", Unreadable, 0, 1},
      // A stray temporary of an older build: never opened, never followed.
      {"Data.tmp", Directory, 0, 0},
      {"Data.tmp", Fifo, 0, 0},
      {"Data.tmp", Symlink, 0, 0},
      {"Data.tmp", Empty, 0, 0},
      {"Data.tmp", Huge, 0, 0},
      {"Data.tmp", Unreadable, 0, 0},
      // The version marker's store: moved aside, and the record is kept (never taken for a first launch).
      {"Preferences", Directory, 0, 1},
      {"Preferences", Fifo, 0, 1},
      {"Preferences", Symlink, 0, 1},
      {"Preferences", Empty, 0, 1},
      {"Preferences", Huge, 0, 1},
      {"Preferences", Unreadable, 0, 1},
      // The device identifier: moved aside and made anew (an empty one is simply made anew).
      {"DeviceId", Directory, 0, 1},
      {"DeviceId", Fifo, 0, 1},
      {"DeviceId", Symlink, 0, 1},
      {"DeviceId", Empty, 0, 0},
      {"DeviceId", Huge, 0, 1},
      {"DeviceId", Unreadable, 0, 1},
      // The analytics log: moved aside and started anew; a huge one is rotated.
      {"analytics.jsonl", Directory, 0, 1},
      {"analytics.jsonl", Fifo, 0, 1},
      {"analytics.jsonl", Symlink, 0, 1},
      {"analytics.jsonl", Empty, 0, 0},
      {"analytics.jsonl", Huge, 0, 0},
      {"analytics.jsonl", Unreadable, 0, 1},
      // The lock file: kept aside and made anew; its contents do not matter.
      {".lock", Directory, 0, 1},
      {".lock", Fifo, 0, 1},
      {".lock", Symlink, 0, 1},
      {".lock", Empty, 0, 0},
      {".lock", Huge, 0, 0},
      {".lock", Unreadable, 0, 1},
      // The review marker: kept aside, the review quota starts unused (an empty one is unused).
      {"StoreReview", Directory, 0, 1},
      {"StoreReview", Fifo, 0, 1},
      {"StoreReview", Symlink, 0, 1},
      {"StoreReview", Empty, 0, 0},
      {"StoreReview", Huge, 0, 1},
      {"StoreReview", Unreadable, 0, 1},
  };
  return cases;
}

TEST_F(HostileFilesTest, EachDataFileOfEachOddKind) {
  int n = 0;
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(std::string(c.file) + " as " + OddName(c.odd));
    if (c.odd == Odd::Unreadable) continue;  // UnreadableDataFiles: they may need another user
    const fs::path data = root / ("data" + std::to_string(++n));
    WriteGood(data, GoodRecord());
    MakeOdd(data / c.file, c.odd);
    const Outcome o = Run(data, {});
    Expect(o, c.status, c.lines,
           c.lines ? std::vector<std::string>{(data / c.file).string()} : std::vector<std::string>{});
    EXPECT_TRUE(c.odd != Odd::Symlink || VictimIntact()) << "written through the link";
    const SaveRecord after = Stored(data);
    if (std::string(c.file) == "Data") {
      EXPECT_NE(fs::symlink_status(data / "Data.bad").type(), fs::file_type::not_found)
          << "the odd record is kept aside";
      EXPECT_GE(after.GetInt("coinCount", -1), 0) << "later saves work";
    } else {
      EXPECT_GE(after.GetInt("coinCount"), kGoodCoins) << "the good record keeps its coins";
      EXPECT_TRUE(after.GetBool("allTollsUnlocked"));
    }
    if (std::string(c.file) == "analytics.jsonl" && c.odd == Odd::Huge) {
      EXPECT_TRUE(fs::exists(data / "analytics.jsonl.1")) << "rotated";
      EXPECT_LT(fs::file_size(data / "analytics.jsonl"), 1u << 20);
    }
  }
}

// The unreadable rows of the table above, run as a user whom the permissions stop.
TEST_F(HostileFilesTest, UnreadableDataFiles) {
  if (!CanRunAsOtherUser()) GTEST_SKIP() << "running as root without " << kSetpriv << ": permissions do not stop root";
  int n = 0;
  for (const FileCase& c : FileCases()) {
    if (c.odd != Odd::Unreadable) continue;
    SCOPED_TRACE(c.file);
    const fs::path data = root / ("u" + std::to_string(++n));
    WriteGood(data, GoodRecord());
    MakeOdd(data / c.file, c.odd);
    HandToOtherUser(data);
    Expect(Run(data, {}, PT_SOURCE_DIR "/assets", true), c.status, c.lines,
           c.lines ? std::vector<std::string>{(data / c.file).string()} : std::vector<std::string>{});
    if (std::string(c.file) != "Data")
      EXPECT_GE(Stored(data).GetInt("coinCount"), kGoodCoins);
    else
      EXPECT_TRUE(fs::exists(data / "Data.bad")) << "kept aside, not taken for a missing record";
  }
}

// An asset folder that links everything to the real assets but `file`, whose folder is real
// (its other files linked), so that the test can put anything in its place.
fs::path AssetsWithOwn(const fs::path& root, const std::string& file) {
  const fs::path assets = root / ("assets-" + fs::path(file).parent_path().string());
  const fs::path own = fs::path(file).parent_path();
  fs::create_directories(assets / own);
  // Copies rather than links where another user runs the game: it may not enter the checkout.
  const bool copy = ::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0;
  auto add = [&](const fs::path& from, const fs::path& to) {
    if (copy)
      fs::copy(from, to, fs::copy_options::recursive);
    else
      fs::create_symlink(from, to);
  };
  for (const auto& e : fs::directory_iterator(PT_SOURCE_DIR "/assets"))
    if (e.path().filename() != own) add(e.path(), assets / e.path().filename());
  for (const auto& e : fs::directory_iterator(fs::path(PT_SOURCE_DIR "/assets") / own))
    if (e.path().filename() != fs::path(file).filename()) add(e.path(), assets / own / e.path().filename());
  return assets;
}

// The services config and the music score, each replaced by something odd: status 2 and one
// line naming the file, never a hang (a FIFO is not waited on) or a read of a huge file.
TEST_F(HostileFilesTest, AssetFilesOfEachOddKind) {
  struct Case {
    Odd odd;
    int status;
    size_t lines;
    const char* names;
  } cases[] = {
      {Odd::Directory, 2, 1, "a directory"},     {Odd::Fifo, 2, 1, "a FIFO"},
      {Odd::Symlink, 2, 1, "not a JSON object"},  // links are followed here; this one leads to plain text
      {Odd::Empty, 2, 1, "not a JSON object"},   {Odd::Huge, 2, 1, "larger than"},
      {Odd::Unreadable, 2, 1, "cannot open"},
  };
  int n = 0;
  for (const char* file : {"config/services.json", "audio/music.json"}) {
    const fs::path assets = AssetsWithOwn(root, file);
    const fs::path path = assets / file;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(file) + " as " + OddName(c.odd));
      const bool unreadable = c.odd == Odd::Unreadable;
      if (unreadable && !CanRunAsOtherUser()) continue;  // root reads it anyway
      const fs::path data = root / ("s" + std::to_string(++n));
      WriteGood(data, GoodRecord());
      MakeOdd(path, c.odd);
      if (unreadable) HandToOtherUser(data);
      Expect(Run(data, {}, assets.string(), unreadable), c.status, c.lines, {path.string(), c.names});
      EXPECT_EQ(Stored(data).GetInt("coinCount"), kGoodCoins);
    }
    // A link to the sound file is fine.
    fs::remove(path);
    fs::create_symlink(fs::path(PT_SOURCE_DIR "/assets") / file, path);
    Expect(Run(root / ("linked" + std::to_string(++n)), {}, assets.string()), 0, 0);
  }
}

// A valid score beyond what the synthesiser takes at start-up (it used to take a minute for a
// 1 MB score) is refused at once, naming the file and the bound.
TEST_F(HostileFilesTest, ScoreBeyondTheSynthesisBound) {
  const fs::path assets = AssetsWithOwn(root, "audio/music.json");
  std::string line;
  for (int i = 0; i < 2500; ++i) line += std::string(i ? " " : "") + "C4:0.125";
  const std::string voice = R"({"instrument": "bass", "notes": ")" + line + "\"}";
  std::ofstream(assets / "audio/music.json")
      << R"({"tempo": 300, "loopBeats": 312.5, "voices": [)" << voice << "," << voice << "]}";
  Expect(Run(root / "data", {}, assets.string()), 2, 1, {"music.json", "voices[1].notes", "more than 4096 notes"});
}

// A player who keeps the record elsewhere through a link keeps it there: it is read through the
// link, and saves replace the link's target (through a temporary in the target's folder), the
// link staying a link.
TEST_F(HostileFilesTest, RecordKeptElsewhereThroughALink) {
  const fs::path data = root / "data", elsewhere = root / "synced";
  WriteGood(elsewhere, GoodRecord());
  WriteGood(data, GoodRecord(0));
  fs::remove(data / "Data");
  fs::create_symlink(elsewhere / "Data", data / "Data");
  Expect(Run(data, {}), 0, 0);
  EXPECT_EQ(fs::symlink_status(data / "Data").type(), fs::file_type::symlink) << "still a link";
  EXPECT_FALSE(fs::exists(data / "Data.bad"));
  EXPECT_GT(Stored(elsewhere).GetInt("coinCount"), kGoodCoins) << "the saves reached the target";
  EXPECT_TRUE(Stored(elsewhere).GetBool("allTollsUnlocked"));
  for (const auto& e : fs::directory_iterator(elsewhere))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// Every output a run is asked for fails loudly (status 2, one line naming the option and the
// path) when it cannot be written completely, and replaces an old file only when complete.
TEST_F(HostileFilesTest, OutputsThatCannotBeWritten) {
  fs::create_directories(root / "a-directory");
  ASSERT_EQ(::mkfifo((root / "unread-fifo").c_str(), 0644), 0);
  struct Target {
    const char* what;
    std::string path;
    const char* names;
  } targets[] = {
      {"a full device", "/dev/full", "No space left on device"},
      {"a directory", (root / "a-directory").string(), "a directory"},
      {"a FIFO nobody reads", (root / "unread-fifo").string(), "nobody reads"},
      {"a missing folder", (root / "no-such-folder" / "out").string(), "no-such-folder"},
  };
  const std::vector<std::vector<std::string>> options = {
      {"--report"}, {"--trace"}, {"--audio-out"}, {"--windowed", "90x160", "--screenshot"}};
  int n = 0;
  for (const auto& option : options) {
    for (const Target& t : targets) {
      const std::string& flag = option.back();
      SCOPED_TRACE(flag + " to " + t.what);
      std::vector<std::string> args = option;
      args.push_back(t.path);
      Expect(Run(root / ("data" + std::to_string(++n)), args), 2, 1, {flag, t.path, t.names});
    }
  }
}

// A run refused for bad input leaves the old outputs as they were (it used to cut an old
// recording down to its header); a completed run replaces them, through a link too.
TEST_F(HostileFilesTest, OutputsAreReplacedOnlyByACompleteRun) {
  const std::vector<std::string> flags = {"--report", "--trace", "--audio-out"};
  auto outputs = [&](const std::string& tag) {
    std::vector<std::string> args;
    for (const std::string& f : flags) {
      args.push_back(f);
      args.push_back((root / (tag + f.substr(2))).string());
    }
    return args;
  };
  const std::string old = "an earlier run's output";
  for (const std::string& f : flags) std::ofstream(root / ("refused" + f.substr(2))) << old;
  const fs::path badBuild = root / "bad-build";
  fs::copy(PT_SOURCE_DIR "/tests/fixtures/bad/good", badBuild, fs::copy_options::recursive);
  std::ofstream(badBuild / "scenes" / "build.json", std::ios::trunc) << R"({"scenes": ["boot", )";
  Expect(Run(root / "data", outputs("refused"), badBuild.string()), 2, 1, {"build.json", "malformed JSON"});
  for (const std::string& f : flags) EXPECT_EQ(test::ReadText((root / ("refused" + f.substr(2))).string()), old) << f;
  // Completed, through links: the targets are replaced, the links stay.
  fs::create_directories(root / "targets");
  for (const std::string& f : flags) {
    std::ofstream(root / "targets" / f.substr(2)) << old;
    fs::create_symlink(root / "targets" / f.substr(2), root / ("linked" + f.substr(2)));
  }
  Expect(Run(root / "data", outputs("linked")), 0, 0);
  for (const std::string& f : flags) {
    SCOPED_TRACE(f);
    EXPECT_EQ(fs::symlink_status(root / ("linked" + f.substr(2))).type(), fs::file_type::symlink);
    const std::string text = test::ReadText((root / "targets" / f.substr(2)).string());
    EXPECT_NE(text, old);
    EXPECT_GT(text.size(), 44u);
  }
  for (const auto& e : fs::directory_iterator(root / "targets"))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// A recording into a pipe: the header goes out first, its sizes unknown, then every sample.
TEST_F(HostileFilesTest, AudioOutIntoAPipe) {
  const fs::path fifo = root / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::string got;
  std::thread reader([&] { got = test::ReadText(fifo.string()); });
  // The game opens the FIFO only once its reader is there (it refuses one nobody reads).
  for (int i = 0; i < 100; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const Outcome o = Run(root / "data", {"--audio-out", fifo.string()});
  // Had the game not opened it, the reader would wait for ever: a writer of our own ends that.
  if (int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
  reader.join();
  Expect(o, 0, 0);
  ASSERT_GT(got.size(), 44u);
  EXPECT_EQ(got.substr(0, 4), "RIFF");
  EXPECT_EQ(got.substr(4, 4), std::string(4, '\xff')) << "the RIFF size is unknown";
  EXPECT_EQ(got.substr(36, 4), "data");
  EXPECT_EQ(got.substr(40, 4), std::string(4, '\xff')) << "the data size is unknown";
  EXPECT_EQ((got.size() - 44) % 2, 0u);
}

// A real full disk (a small memory file system, where the tests may mount one): a damaged
// preference file is moved aside but no new one can be written, the outputs cannot be written;
// then space comes back. The record is never deleted, on either start, and the old report is
// kept while the new one cannot be written whole.
TEST_F(HostileFilesTest, FullDiskThenSpaceAgain) {
  const fs::path disk = root / "disk";
  fs::create_directories(disk);
  if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  const fs::path data = disk / "data", report = disk / "report.json";
  WriteGood(data, GoodRecord());
  std::ofstream(data / "Preferences", std::ios::trunc) << "PTPF garbage";
  std::ofstream(report) << "the last report";
  {
    std::ofstream fill(disk / "fill", std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), block.size())) {}
  }
  Outcome o = Run(data, {"--report", report.string()});
  ASSERT_TRUE(o.finished);
  EXPECT_EQ(o.code, 2) << o.stderrText;
  EXPECT_NE(o.messages.back().find("--report: " + report.string()), std::string::npos) << o.messages.back();
  EXPECT_NE(o.stderrText.find("kept as " + (data / "Preferences.bad").string()), std::string::npos) << o.stderrText;
  EXPECT_EQ(test::ReadText(report.string()), "the last report");
  EXPECT_EQ(Stored(data).GetInt("coinCount"), kGoodCoins) << "the record is as it was";
  fs::remove(disk / "fill");
  Expect(Run(data, {"--report", report.string()}), 0, 0);
  EXPECT_GT(Stored(data).GetInt("coinCount"), kGoodCoins) << "kept, and saved again";
  EXPECT_TRUE(Stored(data).GetBool("allTollsUnlocked"));
  EXPECT_TRUE(fs::exists(data / "Preferences.bad"));
  EXPECT_EQ(Json::parse(test::ReadText(report.string()))["scene"], "level_2");
}

// A record that cannot be written at all stops the game at start, naming it, rather than losing
// every save of the run: here a directory in its place that cannot be moved aside, as every
// name it would be kept under is taken. (The warning that it could not be moved comes first.)
TEST_F(HostileFilesTest, RecordThatCannotBeWrittenStopsAtStart) {
  const fs::path data = root / "data";
  WriteGood(data, GoodRecord());
  MakeOdd(data / "Data", Odd::Directory);
  std::ofstream(data / "Data.bad").flush();
  for (int i = 2; i < 1000; ++i) std::ofstream(data / ("Data.bad" + std::to_string(i))).flush();
  const Outcome o = Run(data, {});
  Expect(o, 2, 2, {"plowtown: progress record", (data / "Data").string(), "a directory"});
  EXPECT_NE(o.messages[0].find("could not be moved aside"), std::string::npos) << o.messages[0];
  EXPECT_TRUE(fs::exists(data / "Data" / "inside")) << "left as it was";
}

// Records holding values outside their ranges: put back in range at load (one warning), the
// level played is a level of the build list, no endless loop over an upgrade track.
TEST_F(HostileFilesTest, OutOfRangeRecordValues) {
  struct Case {
    const char* what;
    std::function<void(SaveRecord&)> edit;
    const char* scene;                                    // the level played
    std::vector<std::pair<const char*, int32_t>> stored;  // fields after the run's saves
  } cases[] = {
      {"level 0 before the tutorial",
       [](SaveRecord& r) {
         r.SetInt("currentLevel", 0);
         r.SetBool("allTollsUnlocked", false);
       },
       "level_1",
       {{"currentLevel", 1}}},
      {"level -1 before the tutorial",
       [](SaveRecord& r) {
         r.SetInt("currentLevel", -1);
         r.SetBool("allTollsUnlocked", false);
       },
       "level_1",
       {{"currentLevel", 1}}},
      {"level 99 after the tutorial",
       [](SaveRecord& r) { r.SetInt("currentLevel", 99); },
       "level_2",
       {{"currentLevel", 2}}},
      {"level 9 after the tutorial",
       [](SaveRecord& r) { r.SetInt("currentLevel", 9); },
       "level_2",
       {{"currentLevel", 2}}},
      {"level INT_MIN", [](SaveRecord& r) { r.SetInt("currentLevel", INT32_MIN); }, "level_2", {{"currentLevel", 2}}},
      {"plow level INT_MAX",
       [](SaveRecord& r) { r.SetInt("currentPlowLevel", INT32_MAX); },
       "level_2",
       {{"currentPlowLevel", 5}}},
      {"truck level INT_MAX",
       [](SaveRecord& r) { r.SetInt("currentTruckLevel", INT32_MAX); },
       "level_2",
       {{"currentTruckLevel", 2}}},
      {"speed level below -1",
       [](SaveRecord& r) { r.SetInt("currentSpeedLevel", -7); },
       "level_2",
       {{"currentSpeedLevel", -1}}},
      {"negative coins", [](SaveRecord& r) { r.SetInt("coinCount", -100); }, "level_2", {}},
      {"negative counter", [](SaveRecord& r) { r.SetInt("carsUnblocked", -3); }, "level_2", {{"carsUnblocked", 0}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = root / ("r" + std::to_string(++n));
    SaveRecord r = GoodRecord();
    c.edit(r);
    WriteGood(data, r);
    const fs::path report = root / ("report" + std::to_string(n) + ".json");
    Expect(Run(data, {"--report", report.string()}), 0, 1, {"out of range"});
    Json j = Json::parse(test::ReadText(report.string()), nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["scene"], c.scene);
    const SaveRecord after = Stored(data);
    EXPECT_GE(after.GetInt("coinCount", -1), 0);
    for (auto& [field, value] : c.stored) EXPECT_EQ(after.GetInt(field, INT32_MIN), value) << field;
  }
}

// Scene data far outside any level's size is refused by name before physics sees it (a box
// scaled 1e19 or placed at x = 3e38 used to corrupt the physics library's memory).
TEST_F(HostileFilesTest, SceneGeometryBeyondSaneRange) {
  struct Case {
    const char* fixture;
    std::vector<std::string> names;
  } cases[] = {
      {"huge_scale", {"boot.json", "\"Crate\"", "Transform", "\"scale\"", "sane range"}},
      {"far_position", {"boot.json", "\"Crate\"", "Transform", "\"position\"", "sane range"}},
      {"huge_collider", {"boot.json", "\"Crate\"", "BoxCollider", "\"size\"", "sane range"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    Expect(Run(root / "data", {}, PT_SOURCE_DIR "/tests/fixtures/bad/" + std::string(c.fixture)), 2, 1, c.names);
  }
}

TEST_F(HostileFilesTest, SmallRefusals) {
  fs::create_directories(root / "a-directory");
  struct Case {
    const char* what;
    std::string assets;
    std::vector<std::string> args;
    std::vector<std::string> names;
  } cases[] = {
      {"empty build list",
       PT_SOURCE_DIR "/tests/fixtures/bad/empty_build_list",
       {"--level", "2"},
       {"build.json", "empty"}},
      {"script naming a directory",
       PT_SOURCE_DIR "/assets",
       {"--script", (root / "a-directory").string()},
       {"--script", "a-directory", "a directory"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Expect(Run(root / "data", c.args, c.assets), 2, 1, c.names);
  }
}

// A second copy of the game on the same data directory stops at once; the first one plays on
// and its record is untouched. The lock goes with the process, however it ends.
TEST_F(HostileFilesTest, TwoCopiesOnOneDataDirectory) {
  const fs::path data = root / "data";
  WriteGood(data, GoodRecord());
  test::ChildProcess first;
  const std::string out = (root / "first.out").string(), err = (root / "first.err").string();
  ASSERT_TRUE(first.Start(PT_PLOWTOWN_BIN,
                          {"--headless", "--mute", "--data-dir", data.string(), "--assets", PT_SOURCE_DIR "/assets",
                           "--save-every", "0.05", "--seconds", "100000"},
                          out, err));
  for (int i = 0; i < 20000 && test::ReadText(out).find("save 3 ") == std::string::npos; ++i) {
    ASSERT_FALSE(first.Ended()) << test::ReadText(err);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (int copy = 0; copy < 3; ++copy) {
    SCOPED_TRACE(copy);
    Expect(Run(data, {}), 2, 1, {"data directory", data.string(), "in use by another copy"});
  }
  EXPECT_FALSE(first.Ended()) << "the first copy plays on";
  first.Kill();
  EXPECT_GT(Stored(data).GetInt("coinCount"), kGoodCoins) << "the first copy's saves are there";
  // Killed, it holds nothing: the next copy starts normally.
  Expect(Run(data, {}), 0, 0);
}

#endif

}  // namespace
}  // namespace pt
