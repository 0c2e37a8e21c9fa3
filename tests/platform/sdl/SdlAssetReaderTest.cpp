// Assets through SDL's file abstraction read as plain files do, refuse what plain files refuse,
// and the game's data directory is the folder SDL names for it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/data/AssetDatabase.h"
#include "platform/sdl/SdlAssetReader.h"
#include "platform/storage/DataDirectory.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own, named by process id so that two processes running
// at once do not share one. A leftover from an earlier process with the same id is removed first,
// because create_directories accepts an existing folder together with its contents.
class SdlAssetReaderTest : public ::testing::Test {
 protected:
  SdlAssetReaderTest() : dir(fs::temp_directory_path() / ("pt_sdl_assets_" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~SdlAssetReaderTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(SdlAssetReaderTest, ReadsWhatPlainFilesReadAndRefusesTheSame) {
  SdlAssetReader sdl;
  FileAssetReader files;
  const std::string scene = std::string(PT_SOURCE_DIR) + "/assets/scenes/level_1.json";
  std::string a, b, error;
  ASSERT_TRUE(sdl.Read(scene, 64u << 20, a, error)) << error;
  ASSERT_TRUE(files.Read(scene, 64u << 20, b, error)) << error;
  EXPECT_EQ(a, b);
  EXPECT_TRUE(sdl.Exists(scene));

  ::mkfifo((dir / "fifo").c_str(), 0600);
  // The temporary stream closes at the end of this statement, so all 100 bytes are on disk before
  // a reader opens the file with its limit of 50.
  std::ofstream(dir / "big") << std::string(100, 'x');
  struct Case {
    std::string path, message;
  } cases[] = {{(dir / "none.json").string(), ": file not found"},
               {(dir / "fifo").string(), ": is a FIFO, not a regular file"},  // refused, never waited on
               {dir.string(), ": is a directory, not a regular file"},
               {(dir / "big").string(), ": larger than 50 bytes"}};
  for (const Case& c : cases) {
    for (AssetReader* r : {static_cast<AssetReader*>(&sdl), static_cast<AssetReader*>(&files)}) {
      std::string out;
      // A message left by the previous reader would otherwise pass for this one's.
      error.clear();
      EXPECT_FALSE(r->Read(c.path, 50, out, error)) << c.path;
      EXPECT_EQ(error, c.path + c.message);
    }
    // The big file is left out because it does exist as a regular file: only the limit given to
    // Read refuses it, and Exists takes no limit.
    if (c.message != ": larger than 50 bytes") {
      EXPECT_FALSE(sdl.Exists(c.path)) << c.path;
    }
  }
}

TEST_F(SdlAssetReaderTest, TheInstalledReaderServesTheSceneLoader) {
  // A reader that serves one build list from memory, as an app package would.
  struct Packed : AssetReader {
    bool Read(const std::string& path, size_t, std::string& out, std::string& error) override {
      if (path != "pkg/scenes/build.json") {
        error = path + ": file not found";
        return false;
      }
      out = R"({"scenes": ["boot"]})";
      return true;
    }
    bool Exists(const std::string& path) override { return path == "pkg/scenes/boot.json"; }
  } packed;
  // The installed reader is a local, so it has to be uninstalled before the test returns. The
  // checks in between are EXPECT, not ASSERT, so a failure still reaches Install(nullptr).
  AssetReader::Install(&packed);
  std::vector<std::string> scenes;
  std::string error;
  EXPECT_TRUE(AssetDatabase("pkg").LoadBuildList(scenes, error)) << error;
  AssetReader::Install(nullptr);
  EXPECT_EQ(scenes, std::vector<std::string>{"boot"});
  // With the in-memory reader gone, the same database path has nothing to serve it.
  EXPECT_FALSE(AssetDatabase("pkg").LoadBuildList(scenes, error));
}

TEST_F(SdlAssetReaderTest, SdlNamesTheDesktopDataDirectory) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may change or free the string getenv returned; afterwards the old
  // pointer only tells set from unset.
  std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  EXPECT_EQ(SdlPreferencePath(), ResolveDataDirectory(""));
  EXPECT_EQ(SdlPreferencePath(), (dir / "plowtown").string());
  if (old)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace pt
