/*
 * Loads the truck through the asset database and the scene loader, first from JSON written in the
 * tests and then from the game's truck template, and checks what reaches the controller. Both
 * fixtures set up a build list with a single scene and a loader that hands text to the database,
 * so loading scene 0 runs that loader. A frame has to follow a successful load before the truck is
 * examined, because values such as the current speed and the wheel meshes are filled in on
 * creation. In the first fixture the text is shared state, written anew before each load; in the
 * second it is fixed.
 */
#include <cmath>
#include <memory>
#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/truck/PlayerCarController.h"
#include "game/util/UtilModule.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"
#include "game/truck/TruckModule.h"
#include "game/truck/TruckSceneSetup.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "support/SystemsFixture.h"

namespace pt::test {
namespace {

// The truck read from scene data, through the same load path as in the game.
class TruckSceneDataTest : public SystemsTest {
 protected:
  // The scene text comes from memory, so the database needs no real asset folder. The component
  // types are registered before any load, as the text refers to them by name. The save data and
  // the manager instance are static and outlive a test, so they are reset here.
  TruckSceneDataTest() : SystemsTest(TestSystems(Systems::Physics)), db("/nonexistent-assets") {
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterTruckComponents();
    SaveManager::data = std::make_shared<SaveGameData>();
    GameManager::instance = nullptr;
    scenes().SetBuildList({"level"});
    // Captures the fixture and reads sceneText only when a load runs, so one loader serves every
    // text a test sets.
    scenes().SetLoader([this](Scene& s, const std::string&, std::string& error) {
      return db.LoadSceneText(s, sceneText, "level.json", error);
    });
  }

  // Takes a whole JSON object, braces included, and puts it in as the controller's fields. The
  // other objects are there to be referred to: Lights has a light, Exhaust has particles, and FL
  // has a child to act as its mesh. Returns false when the load fails, with the reason in
  // LastError.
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
  // Follows the lookup without a check, so call it only after a load that succeeded.
  PlayerCarController& Car() { return *scenes().FindByName("Truck")->GetComponent<PlayerCarController>(); }

  AssetDatabase db;
  std::string sceneText;
};

// Covers both forms of reference, by name for the headlights and the exhaust and by id for the
// wheel. Fields the JSON leaves out must keep their defaults.
TEST_F(TruckSceneDataTest, SceneValuesAndReferencesArriveBeforeCreation) {
  ASSERT_TRUE(Load(R"({"startMoveSpeed": 6, "rotationSpeed": 3, "dumpCoinAmount": 70,
      "headlights": "Lights", "exhaustParticles": ["Exhaust"], "wheelFL": 4, "autoSnapZones": true})"))
      << scenes().LastError();
  // Creation happens in this frame; the speeds and the wheel mesh below depend on it.
  Frames(1, 0.02);
  PlayerCarController& car = Car();
  EXPECT_EQ(car.startMoveSpeed, 6);
  EXPECT_EQ(car.currentMoveSpeed, 6);  // set from the scene's base speed when created
  EXPECT_EQ(car.moveSpeed, 6);
  EXPECT_EQ(car.rotationSpeed, 3);
  EXPECT_EQ(car.dumpCoinAmount, 70);
  EXPECT_TRUE(car.autoSnapZones);
  EXPECT_EQ(car.exhaustParticles.size(), 1u);
  // Not given in the JSON: the truck takes it from the child of the wheel that was given.
  EXPECT_EQ(car.wheelFLMesh->Name(), "FLMesh");
  EXPECT_FALSE(car.headlights->Enabled());  // level 1
  EXPECT_EQ(car.maxSnowAmount, 10);         // constructor defaults where the scene sets nothing
  EXPECT_EQ(car.snowDumpSpeed, 15);
  EXPECT_FLOAT_EQ(car.minDumpPercent, 0.3f);
}

// Tries a value of the wrong type and a reference to an object lacking the needed component. Each
// must fail the load and name the controller, along with the field or the missing component type.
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

// The truck template from the game's assets, placed in a small scene with a joystick.
class TruckTemplateTest : public SystemsTest {
 protected:
  // Unlike the fixture above, this one needs the real asset folder, because the truck comes from a
  // template. The ground is 1 high and centred at -0.5, so its top is at 0 and the truck drops 0.2
  // onto it.
  TruckTemplateTest() : SystemsTest(TestSystems(Systems::Physics)), db(SourceAssets()) {
    PrepareTruckScene();
    scenes().SetBuildList({"level"});
    scenes().SetLoader([this](Scene& s, const std::string&, std::string& error) {
      return db.LoadSceneText(s, R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
          {"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
         "children": [{"name": "Joystick", "components": [{"type": "RectTransform"}, {"type": "Joystick"}]}]},
        {"name": "Player Truck", "template": "truck", "position": [0, 0.2, 0]}]})",
                              "level.json", error);
    });
  }
  AssetDatabase db;
};

TEST_F(TruckTemplateTest, EveryPartIsWiredAndTheTruckDrives) {
  ASSERT_TRUE(scenes().LoadSceneNow(0)) << scenes().LastError();
  Frames(1, 0.02);
  GameObject* truck = scenes().FindWithTag("Player");
  ASSERT_NE(truck, nullptr);
  auto* car = truck->GetComponent<PlayerCarController>();
  ASSERT_NE(car, nullptr);
  // Pairs each group of references with a name and uses EXPECT, so one run lists every group that
  // is not wired. The bool() casts give all the pairs the same type, which the braced list needs.
  for (auto [name, ok] :
       {std::pair{"wheels", car->wheelFL && car->wheelFR && car->wheelBack && car->wheelBack2 && car->wheelFLMesh &&
                                car->wheelFRMesh},
        std::pair{"body and plow", car->body && car->plow}, std::pair{"heap", bool(car->snowAccumulation)},
        std::pair{"colourable bodies",
                  car->colorableBodies.size() == 2 && car->colorableBodies[0] && car->colorableBodies[1]},
        std::pair{"tank", bool(car->tankAnimator)}, std::pair{"warning", bool(car->fullWarningText)},
        std::pair{"particles", car->snowCollectingParticles && car->snowStormParticles && car->snowDumpingParticles &&
                                   car->getMoneyParticles && car->snowDebrisParticles.size() == 2 &&
                                   car->exhaustParticles.size() == 1},
        std::pair{"cameras", car->shopCam && car->sellCam}, std::pair{"sound and body", car->audioSource && car->myRB},
        std::pair{"headlights", bool(car->headlights)}})
    EXPECT_TRUE(ok) << name;
  EXPECT_FALSE(car->fullWarningText->ActiveSelf());
  EXPECT_FALSE(car->sellCam->ActiveSelf());
  EXPECT_FALSE(car->snowStormParticles->IsPlaying());
  // The scale is kept from before the heap is flattened. Were it 0, the heap would stay flat at
  // any load, since its length is a share of this value.
  EXPECT_GT(car->startSnowScaleZ, 0);
  EXPECT_FLOAT_EQ(car->snowAccumulation->transform().LocalScale().z, 0) << "the truck starts empty";

  // The tank opens on its trigger.
  GameObject* lid = car->tankAnimator->gameObject().FindChild("Lid");
  ASSERT_NE(lid, nullptr);
  car->tankAnimator->SetTrigger("Open");
  Frames(40, 0.02);
  // The lid turns by -70 degrees about x; adding 360 and taking the remainder gives 290.
  EXPECT_NEAR(std::fmod(ToEuler(lid->transform().LocalRotation()).x + 360.0f, 360.0f), 290, 1) << "70 degrees open";

  // Settled on the ground, it drives forward on the stick.
  Frames(60, 0.02);
  // Taken after 1.2 s of settling, so the height check at the end compares against a truck at rest
  // on the ground.
  const Vec3 start = truck->transform().Position();
  Joystick* js = scenes().FindObjectOfType<Joystick>();
  // The fixture asks for physics alone, so the stick is worked by direct calls. A drag of one
  // radius upwards is full deflection straight ahead.
  js->PointerDown({300, 300});
  js->Drag(Vec2(300, 300) + Vec2(0, 1) * js->radius);
  Frames(100, 0.02);
  const Vec3 moved = truck->transform().Position() - start;
  // 100 frames are 2 s, so this asks for an average of more than 2.5 units per second, starting
  // from rest.
  EXPECT_GT(moved.z, 5);
  EXPECT_NEAR(moved.x, 0, 0.5f);
  EXPECT_NEAR(truck->transform().Position().y, start.y, 0.2f) << "stays on its wheels";
}

}  // namespace
}  // namespace pt::test
