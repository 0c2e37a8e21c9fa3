#include <memory>
#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/TruckModule.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "support/EngineFixture.h"

namespace pt::test {
namespace {

// The truck read from scene data, through the same load path as in the game.
class TruckSceneDataTest : public EngineTest {
 protected:
  TruckSceneDataTest() : db("/nonexistent-assets") {
    InstallPhysics(*engine);
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterTruckComponents();
    SaveManager::data = std::make_shared<SaveGameData>();
    GameManager::instance = nullptr;
    scenes().SetBuildList({"level"});
    scenes().SetLoader([this](Scene& s, const std::string&, std::string& error) {
      return db.LoadSceneText(s, sceneText, "level.json", error);
    });
  }
  ~TruckSceneDataTest() override { engine.reset(); }

  bool Load(const std::string& truckFields) {
    sceneText = R"({"objects": [{"id": 1, "name": "Truck", "tag": "Player", "components": [
        {"type": "BoxCollider", "fields": {}}, {"type": "Rigidbody", "fields": {}},
        {"type": "PlayerCarController", "fields": )" +
                truckFields + R"(}],
      "children": [{"id": 2, "name": "Lights", "components": [{"type": "Light", "fields": {}}]},
                   {"id": 3, "name": "Exhaust", "components": [{"type": "ParticleSystem", "fields": {}}]},
                   {"id": 4, "name": "FL", "children": [{"id": 5, "name": "FLMesh"}]}]}]})";
    return scenes().LoadSceneNow(0);
  }
  PlayerCarController& Car() { return *scenes().FindByName("Truck")->GetComponent<PlayerCarController>(); }

  AssetDatabase db;
  std::string sceneText;
};

TEST_F(TruckSceneDataTest, SceneValuesAndReferencesArriveBeforeCreation) {
  ASSERT_TRUE(Load(R"({"startMoveSpeed": 6, "rotationSpeed": 3, "dumpCoinAmount": 70,
      "headlights": "Lights", "exhaustParticles": ["Exhaust"], "wheelFL": 4, "autoSnapZones": true})"))
      << scenes().LastError();
  Frames(1, 0.02);
  PlayerCarController& car = Car();
  EXPECT_EQ(car.startMoveSpeed, 6);
  EXPECT_EQ(car.currentMoveSpeed, 6);  // set from the scene's base speed when created
  EXPECT_EQ(car.moveSpeed, 6);
  EXPECT_EQ(car.rotationSpeed, 3);
  EXPECT_EQ(car.dumpCoinAmount, 70);
  EXPECT_TRUE(car.autoSnapZones);
  EXPECT_EQ(car.exhaustParticles.size(), 1u);
  EXPECT_EQ(car.wheelFLMesh->Name(), "FLMesh");
  EXPECT_FALSE(car.headlights->Enabled());  // level 1
  EXPECT_EQ(car.maxSnowAmount, 10);         // constructor defaults where the scene sets nothing
  EXPECT_EQ(car.snowDumpSpeed, 15);
  EXPECT_FLOAT_EQ(car.minDumpPercent, 0.3f);
}

TEST_F(TruckSceneDataTest, BadValuesStopTheLoadWithAMessage) {
  EXPECT_FALSE(Load(R"({"startMoveSpeed": "fast"})"));
  std::string e = scenes().LastError();
  EXPECT_NE(e.find("PlayerCarController"), std::string::npos) << e;
  EXPECT_NE(e.find("startMoveSpeed"), std::string::npos) << e;
  EXPECT_FALSE(Load(R"({"headlights": "Exhaust"})"));  // an object without a light
  e = scenes().LastError();
  EXPECT_NE(e.find("PlayerCarController"), std::string::npos) << e;
  EXPECT_NE(e.find("Light"), std::string::npos) << e;
}

}  // namespace
}  // namespace pt::test
