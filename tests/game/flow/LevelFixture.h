#pragma once
// A headless game with a build list of a boot entry and eight level scenes built in code: each
// level has a GameManager with a fade image, an ObjectivesManager with its panel and exit sign,
// and the "CameraUI" notification layout. Storage writes into the test's folder; a fixture
// built on this one may ask for more systems.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/ObjectivesManager.h"
#include "game/flow/SaveManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/SystemsFixture.h"

namespace pt::test {

class LevelTest : public SystemsTest {
 protected:
  static StandardSystemsOptions LevelSystems(Systems more = Systems::None) {
    StandardSystemsOptions o = TestSystems(Systems::Storage | more);
    o.storage.appVersion = "test";
    return o;
  }
  explicit LevelTest(StandardSystemsOptions o = LevelSystems()) : SystemsTest(std::move(o)) {
    SaveManager::data = std::make_shared<SaveGameData>();
    GameManager::instance = nullptr;
    ObjectivesManager::instance = nullptr;
    std::vector<std::string> list = {"boot"};
    for (int i = 1; i <= 8; ++i) list.push_back("level_" + std::to_string(i));
    scenes().SetBuildList(list);
    scenes().SetLoader([this](Scene& s, const std::string& entry, std::string&) {
      if (entry != "boot") BuildLevel(s);
      return true;
    });
  }
  // A level's managers and their scene references; `extra` adds to the level before its hooks run.
  void BuildLevel(Scene& s) {
    auto& canvas = s.CreateObject("Canvas");
    auto& fade = s.CreateObject("Fade", &canvas);
    fade.AddComponent<Image>();
    auto& panel = s.CreateObject("Objectives", &canvas);
    panel.AddComponent<Text>();
    auto& slider = s.CreateObject("ClearSlider", &canvas);
    slider.AddComponent<Slider>();
    auto& sign = s.CreateObject("ExitSign");
    auto& walls = s.CreateObject("Walls");
    auto& ui = s.CreateObject("CameraUI");
    ui.Tag("CameraUI");
    auto& rescue = s.CreateObject("RescueBanner", &ui);
    s.CreateObject("Title", &rescue).AddComponent<Text>();
    auto& amountRow = s.CreateObject("AmountRow", &rescue);
    s.CreateObject("Amount", &amountRow).AddComponent<Text>();
    rescue.SetActive(false);
    auto& money = s.CreateObject("MoneyBanner", &ui);
    s.CreateObject("Amount", &money).AddComponent<Text>();
    money.SetActive(false);

    auto& managers = s.CreateObject("Managers");
    auto& gm = managers.AddComponent<GameManager>();
    gm.levelFadeImage = fade.GetComponent<Image>();
    gm.levelWallColliders = &walls;
    auto& om = managers.AddComponent<ObjectivesManager>();
    om.objectivesText = panel.GetComponent<Text>();
    om.levelClearSlider = slider.GetComponent<Slider>();
    om.exitRestrictSign = &sign;
    om.objectives = objectives;
    if (extra) extra(s);
  }

  GameManager& Gm() { return *GameManager::instance.Get(); }
  ObjectivesManager& Om() { return *ObjectivesManager::instance.Get(); }
  std::string Panel() { return Om().objectivesText->text; }
  // Loads a level and runs its first frame.
  void StartLevel(int level) {
    SaveManager::data->currentLevel = level;
    ASSERT_TRUE(scenes().LoadSceneNow(level));
    Frames(1);
  }
  bool RecordSaved() const { return std::filesystem::exists(dir / "Data"); }

  std::vector<Objective> objectives;
  std::function<void(Scene&)> extra;
};

}  // namespace pt::test
