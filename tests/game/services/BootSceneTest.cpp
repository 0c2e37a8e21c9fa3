/*
 * Runs the app's real start-up for five simulated seconds and then checks the traces it left on
 * disk. A temporary data directory receives the files, the project's asset directory supplies the
 * build list and scenes, and the engine lives in an inner block so that it is gone before the
 * files are read back. The save record and the manager instances are static and outlive the
 * engine, so the test puts them back by hand.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/GameModule.h"
#include "game/flow/SaveManager.h"
#include "game/services/AdsManager.h"
#include "game/services/PluginsManager.h"
#include "platform/boot/StandardSystems.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/scene/Engine.h"

namespace pt {
namespace {
namespace fs = std::filesystem;

// The start-up the app performs for `plowtown --headless --seconds 5 --data-dir D`, over the
// real boot scene and account settings.
TEST(BootSceneTest, FiveHeadlessSecondsLeaveTheGameStartLineAndNoRecord) {
  // The process id keeps test processes that run at the same time out of one another's directory.
  // The removal on the next line drops files left by an earlier process that had the same id.
  fs::path dir = fs::temp_directory_path() / ("pt_boot_scene_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  log::SetStderr(false);
  SaveManager::data = std::make_shared<SaveGameData>();
  {
    Engine engine;
    StandardSystemsOptions o;
    o.storage.dataDir = dir.string();
    o.services.accountSettingsPath = std::string(PT_SOURCE_DIR) + "/assets/config/services.json";
    o.audio.mute = true;
    std::string error;
    ASSERT_TRUE(InstallStandardSystems(engine, o, error).ok()) << error;
    RegisterAllComponents();  // the boot scene and the first level it loads

    AssetDatabase assets(std::string(PT_SOURCE_DIR) + "/assets");
    std::vector<std::string> build;
    ASSERT_TRUE(assets.LoadBuildList(build, error)) << error;
    engine.scenes().SetBuildList(build);
    engine.scenes().SetLoader(
        [&assets](Scene& s, const std::string& e, std::string& err) { return assets.LoadScene(s, e, err); });
    ASSERT_TRUE(engine.scenes().LoadSceneNow(0)) << engine.scenes().LastError();
    // 300 frames of 1/60 s make the five seconds; a failed frame ends the test with the scene
    // error.
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(engine.Frame(1.0 / 60.0)) << engine.scenes().LastError();
    EXPECT_TRUE(PluginsManager::instance);
    EXPECT_TRUE(AdsManager::instance);
    if (build.size() > 1) {
      EXPECT_EQ(engine.scenes().ActiveSceneName(), "level_1") << "a fresh start plays level 1";
    }
    // The true argument lets the search return an inactive object, which the canvas is expected to
    // be.
    GameObject* canvas = engine.scenes().FindByName("TestingCanvas", true);
    ASSERT_TRUE(canvas);
    EXPECT_FALSE(canvas->ActiveSelf());
  }
  log::SetStderr(true);
  std::ifstream in(dir / "analytics.jsonl");
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(all.find("\"event\":\"GameStart\""), std::string::npos) << all;
  EXPECT_FALSE(fs::exists(dir / "Data"));
  EXPECT_TRUE(fs::exists(dir / "Preferences"));
  EXPECT_TRUE(fs::exists(dir / "DeviceId"));
  fs::remove_all(dir);
  SaveManager::data = std::make_shared<SaveGameData>();
  PluginsManager::instance = nullptr;
  AdsManager::instance = nullptr;
}

}  // namespace
}  // namespace pt
