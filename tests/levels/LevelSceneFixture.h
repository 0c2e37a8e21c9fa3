#pragma once
// A shipped level scene loaded headless with the game's systems (input, physics, navigation,
// storage, muted audio, the null renderer, UI; no services) and every component type, on a
// fresh progress record. One physics step of 0.02 s per frame. Helpers move the truck around the
// way a scenario needs. Handed a live GL context, the renderer draws into it instead (at
// width x height).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "game/flow/GameManager.h"
#include "game/flow/ObjectivesManager.h"
#include "game/flow/SaveManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/traffic/NPCVehicleInstantiator.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/UpgradeManager.h"
#include "game/guidance/HintsManager.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/SystemsFixture.h"

namespace pt::test {

class LevelSceneTest : public SystemsTest {
 protected:
  // The app's systems but the services (the boot scene is left out) and with sound muted.
  static StandardSystemsOptions LevelSceneSystems(GpuContext* context, int width, int height) {
    StandardSystemsOptions o = TestSystems(Systems::Input | Systems::Physics | Systems::Nav | Systems::Storage |
                                           Systems::Audio | Systems::Render | Systems::Ui);
    o.storage.appVersion = "test";
    o.audio.mute = true;
    o.render = {context, width, height};
    return o;
  }
  explicit LevelSceneTest(GpuContext* context = nullptr, int width = 1080, int height = 1920)
      : SystemsTest(LevelSceneSystems(context, width, height)), db(SourceAssets()) {
    RegisterComponentTypes();
    engine->random().Seed(5);
    SaveManager::data = std::make_shared<SaveGameData>();
    GameManager::instance = nullptr;
    ObjectivesManager::instance = nullptr;
    TutorialManager::instance = nullptr;
    HintsManager::instance = nullptr;
    UpgradeManager::instance = nullptr;
    std::vector<std::string> list;
    std::string error;
    EXPECT_TRUE(db.LoadBuildList(list, error)) << error;
    list[0] = "";  // the boot scene's services are not needed here
    scenes().SetBuildList(list);
    scenes().SetLoader([this](Scene& s, const std::string& entry, std::string& err) {
      return entry.empty() || db.LoadScene(s, entry, err);
    });
  }
  void StartLevel(int level) {
    SaveManager::data->currentLevel = level;
    ASSERT_TRUE(scenes().LoadSceneNow(level)) << scenes().LastError();
    Steps(1);
  }
  // Runs steps until `done` holds; false after `seconds` of game time.
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return true;
      Steps(1);
    }
    return done();
  }

  GameManager& Gm() { return *GameManager::instance.Get(); }
  SaveGameData& Record() { return *SaveManager::data; }
  GameObject& TruckObj() { return Obj("Player Truck"); }
  PlayerCarController& Truck() { return *TruckObj().GetComponent<PlayerCarController>(); }

  // Puts the truck at a ground point, at rest, and lets the contacts settle.
  void PlaceTruck(Vec3 at, int settle = 5) {
    TruckObj().transform().Position({at.x, 0.1f, at.z});
    if (Rigidbody* rb = TruckObj().GetComponent<Rigidbody>()) rb->Velocity(Vec3(0));
    Steps(settle);
  }
  // Drives the truck's plow over every cell of a field, one cell after the other, stick held;
  // stops early once the load is full.
  void PlowField(const std::string& field, bool untilFull) {
    auto& f = *Obj(field).GetComponent<SnowTriggersManagerPathfinding>();
    Truck().JoystickPointerDown();
    for (auto& cell : f.snowTriggers) {
      if (untilFull && Truck().isFull) break;
      if (Collider* c = cell.col.Get()) PlaceTruck(c->transform().Position(), 3);
    }
    Truck().JoystickPointerUp();
  }
  // Empties a field's cells the way a truck with room to spare would (several trips).
  void ClearField(const std::string& field) {
    auto& f = *Obj(field).GetComponent<SnowTriggersManagerPathfinding>();
    for (auto& cell : f.snowTriggers)
      if (Collider* c = cell.col.Get()) {
        f.CollectSnow(*c);
        f.FreeupCollider(*c);
      }
    f.regenerationSpeed = 0;  // no regrowth while the scenario looks away
  }
  // Parks the truck in a zone until its routine (sale or shop) has started and finished.
  void Park(const std::string& zone) {
    PlaceTruck(Obj(zone).transform().Position(), 1);
    Truck().JoystickPointerUp();
  }

  // Once every objective is met the guidance arrow shows and points at the exit, and keeps
  // doing so while the level runs on (vehicles still on their way, pets, start hints).
  void ExpectArrowAtExit(float seconds = 6) {
    HintsManager& h = *HintsManager::instance.Get();
    for (int i = 0; i < static_cast<int>(seconds / kDt); i += 25) {
      ASSERT_NE(h.arrow.Get(), nullptr);
      EXPECT_TRUE(h.arrow->ActiveInHierarchy()) << "arrow hidden after " << i * kDt << " s";
      EXPECT_EQ(h.arrowLookPos.Get(), h.exitPos.Get()) << "arrow turned away after " << i * kDt << " s";
      if (::testing::Test::HasFailure()) return;
      Steps(25);
    }
  }

  AssetDatabase db;
};

}  // namespace pt::test
