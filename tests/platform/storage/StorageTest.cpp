/*
 * Runs the storage layer on real files in a temporary directory: records are encoded, saved,
 * loaded and compared, and then damaged to see how loading copes. Save and Load go through
 * SaveGamePackage, while the fixture's helpers read and write the same files directly, so a test
 * can plant bad bytes and inspect what was kept aside. The directory and the list of warnings come
 * from the base fixture, and several tests count those warnings exactly. The last test touches no
 * files: it sets environment variables and compares the directory chosen.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/TempDirTest.h"
#include "platform/core/SafeFile.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/RecordCodec.h"
#include "platform/storage/SaveGamePackage.h"

namespace pt {
namespace {
namespace fs = std::filesystem;

// A fresh directory per test and a capture of the warnings logged while it runs.
class StorageTest : public test::TempDirTest {
 protected:
  StorageTest() : TempDirTest("pt_storage_", false) {}
  // Uses the int, bool, float and string setters. The order of the calls matters, since the
  // round-trip test looks fields up by index; coins is the one value that differs between samples.
  static SaveRecord Sample(int coins) {
    SaveRecord r;
    r.SetInt("coinCount", coins);
    r.SetInt("currentLevel", 3);
    r.SetBool("shopUnlocked", true);
    r.SetFloat("volume", 0.5f);
    r.SetString("note", "snow");
    return r;
  }
  // Binary mode keeps each byte as stored. A file that cannot be opened gives an empty vector, so
  // callers check separately that it exists.
  static std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Writes straight to the path, past the package and its checks, replacing what was there. It
  // creates no directories, so the parent must exist.
  static void Put(const fs::path& p, const std::vector<uint8_t>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
};

TEST_F(StorageTest, RecordRoundTripsInDeclarationOrder) {
  SaveRecord r = Sample(42);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeSaveRecord(r, bytes));
  SaveRecord back;
  ASSERT_EQ(DecodeSaveRecord(bytes, back), RecordStatus::Ok);
  EXPECT_TRUE(back == r);
  ASSERT_EQ(back.Fields().size(), 5u);
  EXPECT_EQ(back.Fields()[0].name, "coinCount");
  EXPECT_EQ(back.Fields()[4].name, "note");
  // A preference file is not a saved record.
  EXPECT_EQ(DecodePreferences(bytes, back), RecordStatus::BadMagic);
}

TEST_F(StorageTest, EncoderRejectsRecordsBreakingLimits) {
  std::vector<uint8_t> bytes;
  SaveRecord dup;
  // AppendUnchecked lets the repeated name into the record, so the encoder is what has to turn it
  // down.
  dup.AppendUnchecked({"a", int32_t{1}});
  dup.AppendUnchecked({"a", int32_t{2}});
  EXPECT_FALSE(EncodeSaveRecord(dup, bytes));
  SaveRecord empty;
  empty.AppendUnchecked({"", int32_t{1}});
  EXPECT_FALSE(EncodeSaveRecord(empty, bytes));
  // Neither refused record left a partial encoding in the output.
  EXPECT_TRUE(bytes.empty());
}

// Every truncation and every single-byte change of a stored record: the load reports it
// unreadable, never crashes, keeps the bad bytes aside and logs exactly one warning.
TEST_F(StorageTest, DamagedRecordAtEveryOffsetIsKeptAsideAndReportedOnce) {
  SaveGamePackage pkg(dir.string());
  ASSERT_TRUE(pkg.Save("Data", Sample(7)));
  const std::vector<uint8_t> good = Bytes(dir / "Data");
  ASSERT_GT(good.size(), 40u);

  std::vector<std::vector<uint8_t>> damaged;
  // Lengths run from 0, an empty file, to one byte short of the whole; the full length is left out
  // because it is a good record.
  for (size_t len = 0; len < good.size(); ++len) damaged.emplace_back(good.begin(), good.begin() + len);
  // Flips the lowest bit, the highest bit and then all bits of each byte. XOR with a value other
  // than zero always changes the byte, so no case is good by accident. Together with the
  // truncations, a record of n bytes gives 4n cases: 164 for 41 bytes.
  for (size_t i = 0; i < good.size(); ++i)
    for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      auto b = good;
      b[i] ^= flip;
      damaged.push_back(b);
    }
  for (size_t k = 0; k < damaged.size(); ++k) {
    Put(dir / "Data", damaged[k]);
    warnings.clear();
    // Filled beforehand with a coin count that the stored record does not have, so even a partly
    // decoded result would show in the comparison.
    SaveRecord out = Sample(-1);
    ASSERT_EQ(pkg.Load("Data", out), LoadResult::Unreadable) << "case " << k;
    EXPECT_TRUE(out == Sample(-1)) << "a failed load must not touch the output";
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_FALSE(pkg.Exists("Data"));
    ASSERT_TRUE(fs::exists(dir / "Data.bad"));
    EXPECT_EQ(Bytes(dir / "Data.bad"), damaged[k]);
    // Each case needs the plain .bad name free. Otherwise its copy would get a numbered name and
    // the byte comparison would read the copy from the case before.
    fs::remove(dir / "Data.bad");
  }
}

// A crash between writing the temporary file and the rename leaves the last good record.
TEST_F(StorageTest, HalfWrittenTemporaryLeavesLastGoodRecord) {
  SaveGamePackage pkg(dir.string());
  ASSERT_TRUE(pkg.Save("Data", Sample(10)));
  std::vector<uint8_t> next;
  ASSERT_TRUE(EncodeSaveRecord(Sample(20), next));
  // Cuts the new record at 0, 3, 6 and so on, always short of its full length. Load must go on
  // giving the old 10 coins, whatever the temporary holds.
  for (size_t len = 0; len < next.size(); len += 3) {
    Put(dir / "Data.tmp", std::vector<uint8_t>(next.begin(), next.begin() + len));
    SaveRecord out;
    ASSERT_EQ(pkg.Load("Data", out), LoadResult::Loaded);
    EXPECT_EQ(out.GetInt("coinCount"), 10);
  }
  // The next save writes a temporary of its own and replaces the record; the stale one is
  // cleared at start-up.
  ASSERT_TRUE(pkg.Save("Data", Sample(30)));
  SaveRecord out;
  ASSERT_EQ(pkg.Load("Data", out), LoadResult::Loaded);
  EXPECT_EQ(out.GetInt("coinCount"), 30);
  // The count is 1 because the planted file is the only temporary: the two saves left none of
  // their own.
  EXPECT_EQ(RemoveStaleTemporaries(dir.string()), 1);
  EXPECT_FALSE(fs::exists(dir / "Data.tmp"));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(StorageTest, PackageOperationsByIdentifier) {
  SaveGamePackage pkg((dir / "nested").string());
  SaveRecord out;
  EXPECT_FALSE(pkg.Exists("Data"));
  // A record that was never saved is Missing, not Unreadable, and nothing is kept aside for it.
  EXPECT_EQ(pkg.Load("Data", out), LoadResult::Missing);
  EXPECT_TRUE(pkg.Save("Data", Sample(1)));  // creates the directory
  EXPECT_TRUE(fs::is_regular_file(dir / "nested" / "Data"));
  EXPECT_TRUE(pkg.Exists("Data"));
  EXPECT_TRUE(pkg.Delete("Data"));
  EXPECT_FALSE(pkg.Exists("Data"));
  // Identifiers never reach outside the directory.
  for (const char* bad : {"", "../Data", "a/b", ".hidden", "x\\y"}) {
    EXPECT_FALSE(pkg.Save(bad, Sample(1))) << bad;
    EXPECT_FALSE(pkg.Exists(bad)) << bad;
  }
  // From the nested directory, "../Data" would have landed exactly here.
  EXPECT_FALSE(fs::exists(dir / "Data"));
  // Second bad copy gets its own name instead of replacing the first.
  ASSERT_TRUE(pkg.Save("Data", Sample(1)));
  Put(dir / "nested" / "Data", {1, 2, 3});
  EXPECT_EQ(pkg.Load("Data", out), LoadResult::Unreadable);
  Put(dir / "nested" / "Data", {4, 5, 6});
  EXPECT_EQ(pkg.Load("Data", out), LoadResult::Unreadable);
  EXPECT_TRUE(fs::exists(dir / "nested" / "Data.bad"));
  EXPECT_TRUE(fs::exists(dir / "nested" / "Data.bad2"));
}

TEST_F(StorageTest, PreferencesPersistAndDeleteAll) {
  const std::string path = (dir / "Preferences").string();
  {
    // The inner block destroys this store before the next one opens the same path, so the values
    // read there can only have come from the file.
    PreferenceStore p(path);
    EXPECT_FALSE(p.HasKey("Test_1"));
    p.SetInt("Test_1", 1);
    p.SetInt("other", 5);
  }
  {
    PreferenceStore p(path);
    EXPECT_TRUE(p.HasKey("Test_1"));
    EXPECT_EQ(p.GetInt("other"), 5);
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("Test_1"));
  }
  // A third store shows that DeleteAll reached the file and not just the memory of the store it
  // was called on.
  PreferenceStore p(path);
  EXPECT_FALSE(p.HasKey("other"));
  EXPECT_FALSE(p.WasUnreadable());
}

TEST_F(StorageTest, UnreadablePreferencesStartEmptyWithOneWarning) {
  // Put creates no directories, and this test makes no Save that would create this one.
  fs::create_directories(dir);
  Put(dir / "Preferences", {'P', 'T', 'P', 'F', 9, 9});
  PreferenceStore p((dir / "Preferences").string());
  EXPECT_TRUE(p.WasUnreadable());
  EXPECT_FALSE(p.HasKey("Test_1"));
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(fs::exists(dir / "Preferences.bad"));
}

// Sets an environment variable (nullptr: unsets it) for the life of the object.
class ScopedEnv {
 public:
  // Copies the old value into a string before the change, because the pointer from getenv may stop
  // being valid once setenv or unsetenv runs.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  // Empty means that the variable was not set, which differs from being set to an empty string;
  // the destructor restores either state.
  std::optional<std::string> saved_;
};

TEST_F(StorageTest, DataDirectoryChoice) {
  struct Case {
    const char* dataDir;  // --data-dir
    const char* xdg;      // XDG_DATA_HOME, nullptr: unset
    const char* home;     // HOME, nullptr: unset
    const char* expected;
  };
  // The rows show the order of choice: the option, then an absolute XDG_DATA_HOME, then HOME, then
  // a relative name. The option is used without the game's name added, with backslashes turned
  // into slashes and the slash at the end dropped. With XDG_DATA_HOME as "/" the result is
  // "/plowtown", with a single slash.
  const Case cases[] = {
      {"C:\\games\\plow\\", "/xdg", "/home/p", "C:/games/plow"},
      {"/tmp/d/", "/xdg", "/home/p", "/tmp/d"},
      {"", "/xdg", "/home/p", "/xdg/plowtown"},
      {"", "/xdg/", "/home/p", "/xdg/plowtown"},
      {"", "relative", "/home/p", "/home/p/.local/share/plowtown"},  // not absolute: ignored, as the XDG rules say
      {"", "", "/home/p", "/home/p/.local/share/plowtown"},
      {"", nullptr, "/home/p", "/home/p/.local/share/plowtown"},
      {"", nullptr, "/home/p/", "/home/p/.local/share/plowtown"},
      {"", "/", "/home/p", "/plowtown"},
      {"", nullptr, nullptr, "plowtown-data"},
      {"", nullptr, "", "plowtown-data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dataDir) + " XDG_DATA_HOME=" + (c.xdg ? c.xdg : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    // Both variables are set in every round, so the tester's own environment cannot decide the
    // result, and both are restored before the next row.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(ResolveDataDirectory(c.dataDir), c.expected);
  }
}

}  // namespace
}  // namespace pt
