#pragma once
// A headless rescue level read from JSON text with the game's own templates: physics and
// navigation, a flat walkable ground, a truck (tag and layer "Player", kinematic, moved by
// setting its position), a game manager, a guidance-arrow manager and the "CameraUI" rescue
// banner. One physics step of 0.02 s per frame (Steps).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/snow/SnowModule.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/traffic/RescueModule.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/TruckModule.h"
#include "game/ui/HintsManager.h"
#include "platform/data/AssetDatabase.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace pt::test {

class RescueTest : public EngineTest {
 protected:
  static constexpr float kDt = 0.02f;

  RescueTest() : db(std::string(PT_SOURCE_DIR) + "/assets") {
    InstallPhysics(*engine);
    InstallNav(*engine);
    RegisterPhysicsComponents();
    RegisterNavComponents();
    RegisterRenderComponents();
    RegisterSnowComponents();
    RegisterTruckComponents();
    RegisterRescueComponents();
    engine->random().Seed(7);
    SaveManager::data = std::make_shared<SaveGameData>();
    GameManager::instance = nullptr;
    HintsManager::instance = nullptr;
    scenes().SetBuildList({"level"});
    scenes().SetLoader([this](Scene& s, const std::string&, std::string& error) {
      std::string text = R"({"layers": ["Player", "Other"], "objects": [)" + std::string(kGround) + "," +
                         Truck(truckAt) + objects + "]}";
      if (!db.LoadSceneText(s, text, "rescue.json", error)) return false;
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
  ~RescueTest() override { engine.reset(); }

  // Loads the level with these extra object entries (each starting with a comma).
  bool Load(const std::string& extraObjects) {
    objects = extraObjects;
    return scenes().LoadSceneNow(0);
  }
  void Steps(int n) { Frames(n, kDt); }

  GameObject& Obj(const std::string& name) {
    GameObject* o = scenes().FindByName(name, true);
    EXPECT_NE(o, nullptr) << "no object " << name;
    return *o;
  }
  GameObject* Find(const std::string& name) { return scenes().FindByName(name, true); }
  GameObject& TruckObj() { return Obj("Truck"); }
  void MoveTruck(Vec3 p) { TruckObj().transform().Position(p); }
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
  static std::string Truck(Vec3 at) {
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

  // Walkable ground from -30 to 30 on x and z.
  static constexpr const char* kGround = R"({"name": "Ground", "position": [0, 0, 0],
      "components": [{"type": "NavSurface", "fields": {"shape": "Plane", "size": [60, 1, 60]}}]})";

  AssetDatabase db;
  Vec3 truckAt{0, 0.5f, -25};
  std::string objects;
};

}  // namespace pt::test
