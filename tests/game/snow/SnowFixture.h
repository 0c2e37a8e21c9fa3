#pragma once
// A headless level with physics, navigation and a game manager, whose scene is read from JSON
// text, so snow fields come in through the same load path as in the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/snow/SnowModule.h"
#include "game/snow/SnowTriggersManager.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "platform/data/AssetDatabase.h"
#include "platform/nav/NavModule.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/RenderModule.h"
#include "support/SystemsFixture.h"

namespace pt::test {

class SnowTest : public SystemsTest {
 protected:
  SnowTest() : SystemsTest(TestSystems(Systems::Physics | Systems::Nav)), db("/nonexistent-assets"), nav(systems.nav) {
    RegisterPhysicsComponents();
    RegisterNavComponents();
    RegisterRenderComponents();
    RegisterSnowComponents();
    SaveManager::data = std::make_shared<SaveGameData>();
    GameManager::instance = nullptr;
    scenes().SetBuildList({"level"});
    scenes().SetLoader([this](Scene& s, const std::string&, std::string& error) {
      if (!db.LoadSceneText(s, sceneText, "level.json", error)) return false;
      s.CreateObject("Managers").AddComponent<GameManager>();
      return true;
    });
  }

  // Loads a scene holding one object "Snow" (id 1) with a component of `type` and these fields.
  bool Load(const std::string& type, const std::string& fields, const std::string& extraObjects = "") {
    sceneText = R"({"objects": [{"id": 1, "name": "Snow", "components": [{"type": ")" + type + R"(", "fields": )" +
                fields + "}]}" + kGround + extraObjects + "]}";
    return scenes().LoadSceneNow(0);
  }
  SnowTriggersManagerPathfinding& LoadField(const std::string& fields) {
    EXPECT_TRUE(Load("SnowTriggersManagerPathfinding", fields)) << scenes().LastError();
    return *scenes().FindByName("Snow")->GetComponent<SnowTriggersManagerPathfinding>();
  }
  GameManager& Gm() { return *GameManager::instance.Get(); }
  Collider& Col(SnowTriggersManagerPathfinding& f, size_t i) { return *f.snowTriggers.at(i).col.Get(); }
  // Whether cell i blocks path planning (its obstacle is on and the navmesh cell is blocked).
  bool Blocking(SnowTriggersManagerPathfinding& f, size_t i) {
    NavObstacle* ob = f.navmeshObstacles.at(i).Get();
    EXPECT_EQ(ob->Enabled(), ob->Blocking()) << "obstacle flag and navmesh cell disagree for cell " << i;
    return ob->Enabled();
  }

  // Walkable ground under the fields, so the level's navmesh builds.
  static constexpr const char* kGround = R"(, {"name": "Ground", "position": [10, 0, 10],
      "components": [{"type": "NavSurface", "fields": {"shape": "Plane", "size": [60, 1, 60]}}]})";

  AssetDatabase db;
  std::string sceneText;
  NavSystem* nav;
};

}  // namespace pt::test
