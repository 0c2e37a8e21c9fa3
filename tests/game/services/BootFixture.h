#pragma once
// A headless start-up in the test's data directory: storage, services, routines, and a build
// list of a boot scene (SaveManager, PluginsManager and AdsManager on "Services", with a
// testing canvas child) plus eight empty level scenes (or each with a game manager). Launch() is one start of the app.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/services/AdsManager.h"
#include "game/services/PluginsManager.h"
#include "game/util/InputHooks.h"
#include "platform/core/Log.h"
#include "platform/services/ServicesModule.h"
#include "platform/storage/PreferenceStore.h"
#include "support/SystemsFixture.h"

namespace pt::test {

class BootTest : public SystemsTest {
 protected:
  // The engine made here has no storage or services yet: each Launch() is a start.
  BootTest() : SystemsTest(TestSystems(Systems::None)) {}
  void SetUp() override {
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
  }
  static void ResetStatics() {
    SaveManager::data = std::make_shared<SaveGameData>();
    PluginsManager::instance = nullptr;
    AdsManager::instance = nullptr;
    GameManager::instance = nullptr;
    InputHooks::keyDown = [](char) { return false; };
    InputHooks::primaryPressed = [] { return false; };
  }

  // One start of the app: a new engine, the boot scene loaded (its OnCreate hooks ran).
  void Launch(int levels = 8) {
    options.systems = Systems::Storage | Systems::Services;
    options.storage.appVersion = version;
    options.services.accountSettingsPath = ShippedAccountSettings();
    options.services.ads = ads;
    Relaunch();
    services = systems.services;
    ASSERT_TRUE(services);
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
        GameObject& root = s.CreateObject("LevelRoot");
        if (levelGameManager) root.AddComponent<GameManager>();
      }
      return true;
    });
    ASSERT_TRUE(engine->scenes().LoadSceneNow(0)) << engine->scenes().LastError();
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

  std::string version = "1.0";
  bool deleteFlag = false;
  bool showTestingUI = false;
  bool withServices = true;       // false: the boot scene holds only the SaveManager
  bool levelGameManager = false;  // each level scene holds a game manager
  AdSimulatorSettings ads;
  std::vector<std::string> loaded;
  std::vector<std::string> logLines;
  int warnings = 0;
  std::function<bool(char)> savedKeys;
  std::function<bool()> savedPress;
  int sink = 0;
  ServicesSystem* services = nullptr;
};

}  // namespace pt::test
