#pragma once
// A headless start-up in a temporary data directory: storage, services, routines, and a build
// list of a boot scene (SaveManager, PluginsManager and AdsManager on "Services", with a
// testing canvas child) plus eight empty level scenes. Launch() is one start of the app.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/SaveManager.h"
#include "game/services/AdsManager.h"
#include "game/services/PluginsManager.h"
#include "game/util/InputHooks.h"
#include "platform/core/Log.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/routine/Tween.h"
#include "platform/scene/Engine.h"
#include "platform/services/ServicesModule.h"
#include "platform/storage/StorageModule.h"

namespace pt::test {

class BootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("pt_boot_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ads.loadLatency = 0;
    sink = log::AddSink([this](LogLevel l, std::string_view m) {
      logLines.emplace_back(m);
      if (l == LogLevel::Warning) ++warnings;
    });
    log::SetStderr(false);
    savedKeys = InputHooks::keyDown;
    savedPress = InputHooks::primaryPressed;
    ResetStatics();
  }
  void TearDown() override {
    engine.reset();
    log::RemoveSink(sink);
    log::SetStderr(true);
    ResetStatics();
    InputHooks::keyDown = savedKeys;
    InputHooks::primaryPressed = savedPress;
    std::filesystem::remove_all(dir);
  }
  static void ResetStatics() {
    SaveManager::data = std::make_shared<SaveGameData>();
    PluginsManager::instance = nullptr;
    AdsManager::instance = nullptr;
    InputHooks::keyDown = [](char) { return false; };
    InputHooks::primaryPressed = [] { return false; };
  }

  // One start of the app: a new engine, the boot scene loaded (its OnCreate hooks ran).
  void Launch(int levels = 8) {
    engine.reset();
    engine = std::make_unique<Engine>();
    engine->AddSystem(std::make_unique<RoutineScheduler>());
    engine->AddSystem(std::make_unique<TweenManager>());
    InstallStorage(*engine, StorageConfig{dir.string(), version});
    ServicesConfig sc;
    sc.dataDir = dir.string();
    sc.accountSettingsPath = std::string(PT_SOURCE_DIR) + "/assets/config/services.json";
    sc.ads = ads;
    std::string error;
    services = InstallServices(*engine, sc, error);
    ASSERT_TRUE(services) << error;
    std::vector<std::string> build{"boot"};
    for (int i = 1; i <= levels; ++i) build.push_back("level_" + std::to_string(i));
    engine->scenes().SetBuildList(build);
    engine->scenes().SetLoader([this](Scene& s, const std::string& entry, std::string&) {
      loaded.push_back(entry);
      if (entry == "boot") {
        GameObject& svc = s.CreateObject("Services");
        auto& save = svc.AddComponent<SaveManager>();
        save.delete_ = deleteFlag;
        save.showTestingUI = showTestingUI;
        save.testingCanvas = &s.CreateObject("TestingCanvas", &svc);
        if (withServices) {
          svc.AddComponent<PluginsManager>();
          svc.AddComponent<AdsManager>();
        }
      } else {
        s.CreateObject("LevelRoot");
      }
      return true;
    });
    ASSERT_TRUE(engine->scenes().LoadSceneNow(0)) << engine->scenes().LastError();
  }
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(engine->Frame(dt)) << engine->scenes().LastError();
  }
  bool DataFileExists() const { return std::filesystem::exists(dir / "Data"); }
  PreferenceStore Prefs() const { return PreferenceStore((dir / "Preferences").string()); }
  // The analytics log's lines.
  std::vector<std::string> AnalyticsLines() const {
    std::vector<std::string> out;
    std::ifstream in(dir / "analytics.jsonl");
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  int CountLines(const std::string& needle) const {
    int n = 0;
    for (auto& l : AnalyticsLines()) n += l.find(needle) != std::string::npos;
    return n;
  }

  std::filesystem::path dir;
  std::string version = "1.0";
  bool deleteFlag = false;
  bool showTestingUI = false;
  bool withServices = true;  // false: the boot scene holds only the SaveManager
  AdSimulatorSettings ads;
  std::vector<std::string> loaded;
  std::vector<std::string> logLines;
  int warnings = 0;
  std::function<bool(char)> savedKeys;
  std::function<bool()> savedPress;
  int sink = 0;
  ServicesSystem* services = nullptr;
  std::unique_ptr<Engine> engine;
};

}  // namespace pt::test
