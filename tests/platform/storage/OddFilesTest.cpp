// The storage layer against odd things in its files' places: every read is of a regular file
// and never blocks, nothing is written through a link, odd files are kept aside, and one game
// holds a data directory at a time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// Empty and Huge are regular files and are odd only by their size; the other three are not regular
// files at all.
enum class Odd { Directory, Fifo, Symlink, Empty, Huge };

class OddFilesTest : public test::TempDirTest {
 protected:
  OddFilesTest() : TempDirTest("pt_odd_") {}
  // Clears p first, so one path can be made odd again in each round. remove_all takes away a
  // symbolic link itself and not its target, so the victim outlives its links. The ASSERT inside
  // returns from Make alone, and the calling test carries on.
  void Make(const fs::path& p, Odd odd) {
    fs::remove_all(p);
    switch (odd) {
      // Makes p, its missing parents and a child. The child keeps p from being empty, so a plain
      // remove or a rename over it fails.
      case Odd::Directory: fs::create_directories(p / "inside"); break;
      case Odd::Fifo: ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); break;
      case Odd::Symlink:
        std::ofstream(victim()) << "victim";
        fs::create_symlink(victim(), p);
        break;
      case Odd::Empty: std::ofstream(p).flush(); break;
      case Odd::Huge:
        std::ofstream(p).flush();
        // One byte past the limit, the smallest size that is too large for a record; the file
        // grows without its content being written here.
        fs::resize_file(p, kRecordMaxEncodedBytes + 1);
        break;
    }
  }
  fs::path victim() const { return dir / "victim"; }
  std::string VictimText() const { return test::FileText(victim()); }
  static SaveRecord Sample(int coins) {
    SaveRecord r;
    r.SetInt("coinCount", coins);
    return r;
  }
};

constexpr Odd kAll[] = {Odd::Directory, Odd::Fifo, Odd::Symlink, Odd::Empty, Odd::Huge};

TEST_F(OddFilesTest, OddRecordOrPreferencesAreUnreadableKeptAsideAndNeverBlock) {
  for (Odd odd : kAll) {
    SCOPED_TRACE(static_cast<int>(odd));
    SaveGamePackage pkg(dir.string());
    Make(dir / "Data", odd);
    Make(dir / "Preferences", odd);
    // symlink_status looks at the link and not at its target, so in the Symlink round kind is
    // symlink and the check below proves that the link itself was moved.
    const fs::file_type kind = fs::symlink_status(dir / "Data").type();
    // From here two warnings are due: one from Load and one from the PreferenceStore constructor,
    // which reads its file at once.
    warnings.clear();
    EXPECT_TRUE(pkg.Exists("Data")) << "something is there: not a missing record";
    SaveRecord out;
    EXPECT_EQ(pkg.Load("Data", out), LoadResult::Unreadable);
    PreferenceStore prefs((dir / "Preferences").string());
    EXPECT_TRUE(prefs.WasUnreadable()) << "not taken for a first launch";
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(fs::symlink_status(dir / "Data.bad").type(), kind) << "kept aside as it was";
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "Preferences.bad")));
    // The places are free: saving works, and a link's target was never touched.
    EXPECT_TRUE(pkg.Save("Data", Sample(7)));
    prefs.SetInt("k", 1);
    EXPECT_EQ(pkg.Load("Data", out), LoadResult::Loaded);
    // The victim first appears in the Symlink round; in the rounds before it there is no such file
    // to compare.
    if (odd == Odd::Symlink) {
      EXPECT_EQ(VictimText(), "victim");
    }
    // Frees the .bad names for the next round. If they stayed, the next copy would be numbered and
    // the checks above would look at the old one. The Directory round's copy has a child, so it
    // needs remove_all.
    fs::remove_all(dir / "Data.bad");
    fs::remove_all(dir / "Preferences.bad");
  }
}

TEST_F(OddFilesTest, TemporariesAreUniqueAndNeverWrittenThroughALink) {
  SaveGamePackage pkg(dir.string());
  ASSERT_TRUE(pkg.Save("Data", Sample(1)));
  for (Odd odd : {Odd::Directory, Odd::Fifo, Odd::Symlink}) {
    SCOPED_TRACE(static_cast<int>(odd));
    Make(dir / "Data.tmp", odd);  // the fixed name older builds wrote through
    ASSERT_TRUE(pkg.Save("Data", Sample(2)));
    SaveRecord out;
    ASSERT_EQ(pkg.Load("Data", out), LoadResult::Loaded);
    EXPECT_EQ(out.GetInt("coinCount"), 2);
  }
  EXPECT_EQ(VictimText(), "victim");
  // Nothing but the record and that stray link is left; the link goes, its target stays.
  EXPECT_EQ(RemoveStaleTemporaries(dir.string()), 1);
  EXPECT_EQ(VictimText(), "victim");
  int files = 0;
  // The comparison adds 1 for each entry but the victim. With only Data left the sum is 1; a
  // temporary left behind by a Save would make it 2.
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename() != "victim";
  EXPECT_EQ(files, 1);
}

TEST_F(OddFilesTest, ADirectoryInTheRecordsPlaceIsNeverReplacedOrEmptied) {
  SaveGamePackage pkg(dir.string());
  Make(dir / "Data", Odd::Directory);
  std::string error;
  EXPECT_FALSE(pkg.Replaceable("Data", error));
  EXPECT_NE(error.find((dir / "Data").string()), std::string::npos) << error;
  EXPECT_NE(error.find("a directory"), std::string::npos) << error;
  // Load moves a directory aside as a bad record, but Save has to refuse it and leave it where it
  // is, with the reason in error.
  EXPECT_FALSE(pkg.Save("Data", Sample(3), &error));
  EXPECT_NE(error.find("a directory"), std::string::npos) << error;
  EXPECT_FALSE(pkg.Delete("Data"));
  // The child is still there, so neither Save nor Delete moved the directory away or cleared it
  // out.
  EXPECT_TRUE(fs::exists(dir / "Data" / "inside"));
  EXPECT_TRUE(warnings.empty()) << "the error went to the caller";
}

TEST_F(OddFilesTest, ReadsRefuseWhatIsNotARegularFile) {
  std::vector<uint8_t> bytes;
  std::string error;
  Make(dir / "f", Odd::Fifo);
  // Nobody has this FIFO open for writing, so an ordinary blocking open for reading would hang the
  // test here.
  EXPECT_FALSE(ReadWholeFile((dir / "f").string(), 100, bytes, error));
  EXPECT_NE(error.find("a FIFO"), std::string::npos) << error;
  Make(dir / "l", Odd::Symlink);
  EXPECT_FALSE(ReadWholeFile((dir / "l").string(), 100, bytes, error));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  EXPECT_TRUE(ReadWholeFile((dir / "l").string(), 100, bytes, error, true)) << "followed where asked";
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "victim");
  Make(dir / "d", Odd::Directory);
  // The last argument lets a link be followed; it does not let anything but a regular file be
  // read.
  EXPECT_FALSE(ReadWholeFile((dir / "d").string(), 100, bytes, error, true));
  EXPECT_NE(error.find("a directory"), std::string::npos) << error;
  // The victim, written when the link was made above, holds six bytes: within the limit of 100
  // used before, over the 3 given here.
  EXPECT_FALSE(ReadWholeFile((dir / "victim").string(), 3, bytes, error));
  EXPECT_NE(error.find("larger than 3 bytes"), std::string::npos) << error;
}

TEST_F(OddFilesTest, OneHolderOfTheDataDirectoryLock) {
  std::string error;
  {
    DataDirectoryLock first;
    ASSERT_TRUE(first.Acquire(dir.string(), error)) << error;
    // Both locks live in one process, so the lock must belong to its object. A record lock taken
    // with fcntl belongs to the whole process and would let the second one in.
    DataDirectoryLock second;
    EXPECT_FALSE(second.Acquire(dir.string(), error));
    EXPECT_NE(error.find("in use by another copy"), std::string::npos) << error;
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
  }
  DataDirectoryLock again;
  EXPECT_TRUE(again.Acquire(dir.string(), error)) << "released with its holder: " << error;
  // Something else at the lock file's name is kept aside and a lock file made.
  DataDirectoryLock other;
  const std::string sub = (dir / "sub").string();
  // This also creates sub, the parent of the lock's place. The lock named again still holds dir at
  // this point, which must not hinder a lock on a directory inside it.
  Make(dir / "sub" / ".lock", Odd::Directory);
  EXPECT_TRUE(other.Acquire(sub, error)) << error;
  EXPECT_TRUE(fs::is_directory(dir / "sub" / ".lock.bad"));
}

}  // namespace
}  // namespace pt
