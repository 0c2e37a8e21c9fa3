#pragma once
// A headless level read from JSON text with the game's own templates and components: physics
// and navigation, a game manager, the guidance-arrow manager and the "CameraUI" rescue banner.
// A fixture supplies the scene's objects through SceneText(); one physics step of 0.02 s per
// frame (Steps).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameModule.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/guidance/HintsManager.h"
#include "platform/data/AssetDatabase.h"
#include "platform/ui/Text.h"
#include "support/SystemsFixture.h"

namespace pt::test {

class TextLevelTest : public SystemsTest {
 protected:
  explicit TextLevelTest(uint64_t seed)
      : SystemsTest(TestSystems(Systems::Physics | Systems::Nav)), db(SourceAssets()) {
    RegisterAllComponents();
    engine->random().Seed(seed);
    SaveManager::data = std::make_shared<SaveGameData>();
    GameManager::instance = nullptr;
    HintsManager::instance = nullptr;
    scenes().SetBuildList({"level"});
    scenes().SetLoader([this](Scene& s, const std::string&, std::string& error) {
      if (!db.LoadSceneText(s, SceneText(), SceneFile(), error)) return false;
      auto& managers = s.CreateObject("Managers");
      managers.AddComponent<GameManager>();
      managers.AddComponent<HintsManager>();
      auto& ui = s.CreateObject("CameraUI");
      ui.Tag("CameraUI");
      auto& banner = s.CreateObject("RescueBanner", &ui);
      s.CreateObject("Title", &banner).AddComponent<Text>();
      auto& row = s.CreateObject("AmountRow", &banner);
      s.CreateObject("Amount", &row).AddComponent<Text>();
      banner.SetActive(false);
      return true;
    });
  }

  // The whole scene document, with `objects` among its entries.
  virtual std::string SceneText() const = 0;
  virtual std::string SceneFile() const = 0;

  // Loads the level with these extra object entries (each starting with a comma).
  bool Load(const std::string& extraObjects) {
    objects = extraObjects;
    return scenes().LoadSceneNow(0);
  }
  // Runs steps until `done` holds or `limit` steps have passed; false on the limit.
  template <class F>
  bool StepUntil(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Steps(1);
    }
    return done();
  }

  GameObject& TruckObj() { return Obj("Truck"); }
  GameManager& Gm() { return *GameManager::instance.Get(); }
  HintsManager& Hints() { return *HintsManager::instance.Get(); }
  SaveGameData& Record() { return *SaveManager::data; }
  int32_t Coins() { return SaveManager::data->coinCount; }
  std::string BannerTitle() {
    GameObject* b = Find("RescueBanner");
    if (!b || !b->ActiveSelf()) return "";
    return Obj("Title").GetComponent<Text>()->text;
  }
  // Whether a help request names this object as its unit.
  bool HelpFor(const GameObject& unit) {
    for (auto& h : Hints().helpList)
      if (h.unit.Get() == &unit) return true;
    return false;
  }
  size_t CountNamed(const std::string& name) {
    size_t n = 0;
    scenes().ForEachObject([&](GameObject& o) { n += (o.Name() == name && !o.DestroyPending()) ? 1 : 0; });
    return n;
  }

  static std::string V(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
  }
  // A truck (id 900, tag and layer "Player") whose driving is off: kinematic, moved by the test.
  static std::string KinematicTruck(Vec3 at) {
    return R"({"id": 900, "name": "Truck", "tag": "Player", "layer": "Player", "position": )" + V(at) +
           R"(, "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
              {"type": "BoxCollider", "fields": {"size": [2, 1, 3]}},
              {"type": "PlayerCarController", "enabled": false}]})";
  }
  // A row of full snow cells along x from `x0`, at `z`, `columns` cells long (2.5 units apart).
  static std::string SnowRow(uint64_t id, const std::string& name, float x0, float z, int columns) {
    return R"(, {"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "position": )" + V({x0, 0, z}) +
           R"(, "components": [{"type": "SnowTriggersManagerPathfinding", "fields": {"areaWidth": )" +
           std::to_string(columns) + R"(, "areaLength": 1, "regenerationSpeed": 0, "grid": {}}}]})";
  }

  AssetDatabase db;
  std::string objects;
};

}  // namespace pt::test
