#pragma once
// What a scene with the game's truck template needs registered: the components its parts use,
// the snow's shaders its particles draw with, and a fresh progress record with no game manager.
// TruckOnGroundTest: a level of a ground, the on-screen stick and the game's truck, with a few
// things of a test's own, read with the game's templates and driven by the stick.
#include <memory>
#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/SaveGameData.h"
#include "game/flow/SaveManager.h"
#include "game/snow/SnowShaders.h"
#include "game/truck/TruckModule.h"
#include "game/util/UtilModule.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"
#include "support/SystemsFixture.h"

namespace pt::test {

inline void PrepareTruckScene() {
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterAudioComponents();
  RegisterGameUtilComponents();
  RegisterTruckComponents();
  SnowShaders();
  SaveManager::data = std::make_shared<SaveGameData>();
  GameManager::instance = nullptr;
}

class TruckOnGroundTest : public SystemsTest {
 protected:
  TruckOnGroundTest() : SystemsTest(TestSystems(Systems::Physics)), db(SourceAssets()) {
    PrepareTruckScene();
    scenes().SetBuildList({"level"});
  }
  // The level: `objects` (scene entries, each followed by a comma) and the truck at `truckAt`
  // ("[x, y, z]"), facing +z.
  void SetLevel(const std::string& objects, const std::string& truckAt) {
    scenes().SetLoader([this, objects, truckAt](Scene& s, const std::string&, std::string& error) {
      return db.LoadSceneText(s,
                              R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
          {"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
         "children": [{"name": "Joystick", "components": [{"type": "RectTransform"}, {"type": "Joystick"}]}]},)" +
                                  objects + R"({"name": "Player Truck", "template": "truck", "position": )" + truckAt +
                                  "}]}",
                              "level.json", error);
    });
  }
  // Holds the stick fully out toward `dir` (found in the loaded level on the first call).
  void Stick(Vec2 dir) {
    if (!js) js = scenes().FindObjectOfType<Joystick>();
    js->PointerUp();
    js->PointerDown({300, 300});
    js->Drag(Vec2(300, 300) + dir * js->radius);
  }

  AssetDatabase db;
  Joystick* js = nullptr;
};

}  // namespace pt::test
