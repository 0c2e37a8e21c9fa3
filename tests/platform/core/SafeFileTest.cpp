// The shared file helper's outputs: a file is replaced only by a complete, committed output (an
// output given up leaves the old file and no temporary), keeps its permissions, and a link is
// followed to its target, which is replaced while the link stays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/SafeFile.h"
#include "support/TempDirTest.h"

namespace pt {
namespace {
namespace fs = std::filesystem;

class SafeFileTest : public test::TempDirTest {
 protected:
  SafeFileTest() : TempDirTest("pt_safefile_") {}
  size_t Temporaries() const {
    size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      n += e.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
  }
};

TEST_F(SafeFileTest, AnOutputReplacesItsTargetOnlyWhenCommitted) {
  fs::create_directories(dir / "real");
  std::ofstream(dir / "real" / "out") << "old";
  fs::permissions(dir / "real" / "out", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(dir / "real" / "out", dir / "link");
  for (const char* name : {"real/out", "link"}) {
    SCOPED_TRACE(name);
    const fs::path path = dir / name;
    std::string error;
    {
      OutputFile given;
      ASSERT_TRUE(given.Open(path.string(), error)) << error;
      EXPECT_TRUE(given.Seekable());
      given.Write("half");
    }  // given up: the old file stays
    EXPECT_EQ(test::FileText(path), "old");
    EXPECT_EQ(Temporaries(), 0u);
    OutputFile out;
    ASSERT_TRUE(out.Open(path.string(), error)) << error;
    out.Write(std::string(100000, 'x'));  // beyond the buffer
    out.WriteAt(0, "new", 3);
    EXPECT_EQ(test::FileText(path), "old") << "untouched until committed";
    ASSERT_TRUE(out.Commit(error)) << error;
    EXPECT_EQ(test::FileText(path), "new" + std::string(99997, 'x'));
    EXPECT_EQ(fs::status(dir / "real" / "out").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::symlink_status(dir / "link").type(), fs::file_type::symlink);
    EXPECT_EQ(Temporaries(), 0u);
    std::ofstream(dir / "real" / "out", std::ios::trunc) << "old";
  }
}

TEST_F(SafeFileTest, AtomicWritesFollowALinkOnlyWhenAsked) {
  fs::create_directories(dir / "elsewhere");
  std::ofstream(dir / "elsewhere" / "record") << "old";
  fs::create_symlink(dir / "elsewhere" / "record", dir / "record");
  const std::vector<uint8_t> bytes = {'n', 'e', 'w'};
  std::string error;
  EXPECT_FALSE(WriteFileAtomic((dir / "record").string(), bytes, error));
  EXPECT_NE(error.find("a symbolic link"), std::string::npos) << error;
  EXPECT_EQ(test::FileText(dir / "elsewhere" / "record"), "old");
  ASSERT_TRUE(WriteFileAtomic((dir / "record").string(), bytes, error, true)) << error;
  EXPECT_EQ(test::FileText(dir / "elsewhere" / "record"), "new");
  EXPECT_EQ(fs::symlink_status(dir / "record").type(), fs::file_type::symlink);
  // A link to nothing, or to a directory, is refused either way.
  fs::create_directories(dir / "folder");
  fs::create_symlink(dir / "missing", dir / "dangling");
  fs::create_symlink(dir / "folder", dir / "to-folder");
  for (const char* name : {"dangling", "to-folder"}) {
    EXPECT_FALSE(WriteFileAtomic((dir / name).string(), bytes, error, true)) << name;
    EXPECT_NE(error.find((dir / name).string()), std::string::npos) << error;
  }
  EXPECT_EQ(Temporaries(), 0u);
}

}  // namespace
}  // namespace pt
