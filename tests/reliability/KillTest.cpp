// Crash safety of the progress record: the game runs headless with a save forced every few
// frames and is killed with SIGKILL at seeded random moments; after every kill the record must
// load and be the last record the game started to save or the one before it, and every line of
// the analytics log must be one JSON object (half the rounds start from a log whose last line
// was torn, as a crash or a full disk mid-line leaves it). A kill that left the save's temporary
// file behind landed inside a write; at least one must, or the test would not have probed the
// moment the atomic replacement is there for.
// PT_KILL_ROUNDS and PT_KILL_SEED set the number of kills and the seed (the long run).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>

#include "platform/core/SafeFile.h"
#include "platform/storage/RecordCodec.h"
#include "platform/storage/SaveGamePackage.h"
#include "reliability/ChildProcess.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

long EnvNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  return (end && *end == '\0' && n > 0) ? n : fallback;
}

// The CRC-32 of a stored file's contents before its trailing checksum (what the game prints
// for each save), or nothing when there is no file. A whole file's own CRC would not do: over
// contents and their appended checksum it is the same constant for every valid file.
std::optional<uint32_t> FileCrc(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(path, kRecordMaxEncodedBytes, bytes, error) || bytes.size() < 4) return 0u;
  return Crc32(std::span<const uint8_t>(bytes.data(), bytes.size() - 4));
}

std::string Hex(std::optional<uint32_t> crc) {
  if (!crc) return "none";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(*crc));
  return buf;
}

// "save N crc XXXXXXXX" lines of the game's stdout, in order: the records it began to write.
std::vector<uint32_t> StartedSaves(const std::string& stdoutText) {
  std::vector<uint32_t> crcs;
  for (const std::string& line : test::CompleteLines(stdoutText)) {
    long long n = 0;
    unsigned crc = 0;
    if (std::sscanf(line.c_str(), "save %lld crc %8X", &n, &crc) == 2 && n == static_cast<long long>(crcs.size()) + 1)
      crcs.push_back(crc);
  }
  return crcs;
}

// Lines of the analytics log that are not one JSON object each, or "no final newline" when the
// log ends mid-line. Empty when the log is sound (or absent).
std::vector<std::string> BadLogLines(const std::string& path) {
  const std::string text = test::ReadText(path);
  std::vector<std::string> bad;
  for (const std::string& line : test::CompleteLines(text))
    if (!nlohmann::json::accept(line) || !nlohmann::json::parse(line).is_object()) bad.push_back(line);
  if (!text.empty() && text.back() != '\n') bad.push_back("no final newline");
  return bad;
}

// The record's temporary files in the data directory: a save writes the new record into one
// ("Data.tmp-XXXXXX") and renames it over "Data".
std::vector<fs::path> RecordTemporaries(const std::string& dataDir) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dataDir, ec))
    if (entry.path().filename().string().rfind("Data.tmp", 0) == 0) found.push_back(entry.path());
  return found;
}

void RemoveRecordTemporaries(const std::string& dataDir) {
  for (const fs::path& p : RecordTemporaries(dataDir)) fs::remove(p);
}

#ifdef PT_PLOWTOWN_BIN
TEST(KillTest, RecordSurvivesSigkillAtRandomMoments) {
  const long rounds = EnvNumber("PT_KILL_ROUNDS", 12);
  const long seed = EnvNumber("PT_KILL_SEED", 1);
  std::mt19937 rng(static_cast<uint32_t>(seed));
  const fs::path dir = fs::temp_directory_path() / ("pt_kill_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string data = (dir / "data").string();
  const std::string record = data + "/Data";
  const std::string analytics = data + "/analytics.jsonl";
  const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();

  // The planned kills, then more (each within 2 ms of a save's start) until at least one has
  // landed inside a write, or the check that such a kill leaves the record whole never ran.
  const long maxRounds = rounds + 200;
  long kills = 0, toLast = 0, toBefore = 0, insideWrite = 0, totalSaves = 0;
  for (long round = 1; round <= rounds || (insideWrite == 0 && round <= maxRounds); ++round) {
    SCOPED_TRACE("kill " + std::to_string(round) + " (" + std::to_string(rounds) + " planned), seed " +
                 std::to_string(seed));
    const std::optional<uint32_t> before = FileCrc(record);
    RemoveRecordTemporaries(data);  // so that one after the kill is this round's
    // Kill once this many saves have begun, after a further pause: half the time within the
    // first 2 ms (while that save is likely still being written), else up to 15 ms.
    const size_t waitSaves = std::uniform_int_distribution<size_t>(1, 6)(rng);
    const bool shortPause = (rng() & 1) || round > rounds;
    const int pauseUs = std::uniform_int_distribution<int>(0, shortPause ? 2000 : 15000)(rng);
    if (rng() & 1) {
      fs::create_directories(data);
      std::ofstream(analytics, std::ios::app) << R"({"time":1.5,"source":"analyt)";
    }
    test::ChildProcess game;
    ASSERT_TRUE(game.Start(PT_PLOWTOWN_BIN,
                           {"--headless", "--mute", "--data-dir", data, "--assets", PT_SOURCE_DIR "/assets",
                            "--save-every", "0.016", "--seconds", "600", "--seed", std::to_string(round)},
                           out, err));
    bool ended = false;
    for (int spin = 0; spin < 600000 && !ended; ++spin) {  // up to about a minute
      if (StartedSaves(test::ReadText(out)).size() >= waitSaves) break;
      ended = game.Ended();
      ::usleep(100);
    }
    ASSERT_FALSE(ended) << "the game ended before it was killed; stderr:\n" << test::ReadText(err);
    ::usleep(static_cast<useconds_t>(pauseUs));
    game.Kill();
    ++kills;

    const std::vector<uint32_t> saves = StartedSaves(test::ReadText(out));
    ASSERT_GE(saves.size(), waitSaves);
    totalSaves += static_cast<long>(saves.size());
    // Each save must be told apart from the one before, or the check below proves nothing.
    for (size_t i = 1; i < saves.size(); ++i) ASSERT_NE(saves[i], saves[i - 1]) << "saves " << i << " and " << i + 1;
    const std::optional<uint32_t> last = saves.back();
    const std::optional<uint32_t> previous =
        saves.size() >= 2 ? std::optional<uint32_t>(saves[saves.size() - 2]) : before;

    // The record loads (there is none only when no save had finished yet), and nothing was
    // moved aside as unreadable.
    const std::optional<uint32_t> now = FileCrc(record);
    SaveRecord loaded;
    if (now) {
      EXPECT_EQ(SaveGamePackage(data).Load("Data", loaded), LoadResult::Loaded);
    }
    for (const char* aside : {"/Data.bad", "/Preferences.bad", "/analytics.jsonl.bad", "/DeviceId.bad"})
      EXPECT_FALSE(fs::exists(data + aside)) << aside;
    // The run that was killed opened the log on its first frame, before its first save.
    const std::vector<std::string> badLines = BadLogLines(analytics);
    EXPECT_TRUE(badLines.empty()) << badLines.size() << " bad lines in the analytics log, first: " << badLines[0];
    // A temporary file left behind: the kill came after the write began and before its rename,
    // so the record must be the one before.
    if (!RecordTemporaries(data).empty()) {
      ++insideWrite;
      EXPECT_EQ(Hex(now), Hex(previous)) << "a kill inside a write left a record other than the one before";
    }
    if (now == last) {
      ++toLast;
    } else if (now == previous) {
      ++toBefore;
    } else {
      ADD_FAILURE() << "the record after the kill (" << Hex(now) << ") is neither the last saved one (" << Hex(last)
                    << ") nor the one before (" << Hex(previous) << ")";
      break;
    }
  }
  std::printf(
      "kills: %ld, record = last save: %ld, = the one before: %ld (inside a write: %ld), corrupt: %ld, saves begun: "
      "%ld\n",
      kills, toLast, toBefore, insideWrite, kills - toLast - toBefore, totalSaves);
  EXPECT_GT(insideWrite, 0) << "no kill of " << kills << " landed inside a write";
  fs::remove_all(dir);
}
#endif

}  // namespace
}  // namespace pt
