// The assets the game reads when --assets names none: the install's, else the source tree's, and
// never a folder elsewhere, however it is named or placed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AssetFolder.h"
#include "support/TempDirTest.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

class AssetFolderTest : public test::TempDirTest {
 protected:
  AssetFolderTest() : TempDirTest("pt_asset_folder_") {}
  // A folder holding a build list, as an assets folder does.
  void Assets(const std::string& rel) {
    fs::create_directories(dir / rel / "scenes");
    std::ofstream(dir / rel / "scenes" / "build.json") << R"({"scenes": ["boot"]})";
  }
  std::string Find(const std::string& source) {
    fs::create_directories(dir / "root/usr/games");
    return FindAssetFolder((dir / "root/usr/games").string(), "../share/plowtown",
                           source.empty() ? "" : (dir / source).string());
  }
  std::string At(const std::string& rel) { return (dir / rel).lexically_normal().string(); }
};

TEST_F(AssetFolderTest, TakesTheInstallThenTheSourceTreeAndNothingElse) {
  struct Case {
    const char* what;
    std::vector<std::string> present;  // folders holding assets
    std::string source;                // the source tree's assets ("" in the package's build)
    std::string expected;
  };
  const Case cases[] = {
      {"the install", {"root/usr/share/plowtown"}, "src/assets", "root/usr/share/plowtown"},
      {"the install before the source tree",
       {"root/usr/share/plowtown", "src/assets"},
       "src/assets",
       "root/usr/share/plowtown"},
      {"the source tree without an install", {"src/assets"}, "src/assets", "src/assets"},
      {"a stray assets folder at the root", {"root/assets", "root/usr/share/plowtown"}, "", "root/usr/share/plowtown"},
      {"a stray assets folder above the executable",
       {"root/usr/assets", "root/usr/games/assets"},
       "src/assets",
       "src/assets"},
      {"nothing found names the source tree", {"root/assets"}, "src/assets", "src/assets"},
      {"nothing found without a source tree names the install",
       {"root/assets", "root/usr/games/assets"},
       "",
       "root/usr/share/plowtown"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    for (const std::string& p : c.present) Assets(p);
    EXPECT_EQ(Find(c.source), At(c.expected)) << c.what;
  }
}

// A folder without a build list (an empty or half-removed install) is not taken.
TEST_F(AssetFolderTest, AFolderWithoutABuildListDoesNotCount) {
  fs::create_directories(dir / "root/usr/share/plowtown/scenes");
  Assets("src/assets");
  EXPECT_EQ(Find("src/assets"), At("src/assets"));
  fs::create_directories(dir / "root/usr/share/plowtown/scenes/build.json");  // a directory in its place
  EXPECT_EQ(Find("src/assets"), At("src/assets"));
}

}  // namespace
}  // namespace pt
