#pragma once
// A small driving scene, headless with physics: a ground box, the truck (rigid body, box
// collider, body, plow, four wheels, exhaust, headlights), a joystick on a canvas, a game
// manager and a tagged exit gate. One physics step of 0.02 s per frame. A fixture built on this
// one may ask for more systems than physics.
#include <memory>
#include <string>
#include <utility>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/truck/PlayerCarController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "support/SystemsFixture.h"

namespace pt::test {

class TruckTest : public SystemsTest {
 protected:
  static StandardSystemsOptions TruckSystems(Systems more = Systems::None) {
    return TestSystems(Systems::Physics | more);
  }
  // With input and a 720 x 1280 screen of UI to press on (the null renderer).
  static StandardSystemsOptions TruckOnScreenSystems() {
    StandardSystemsOptions o = TruckSystems(Systems::Input | Systems::Render | Systems::Ui);
    o.render.width = 720;
    o.render.height = 1280;
    return o;
  }
  explicit TruckTest(StandardSystemsOptions o = TruckSystems()) : SystemsTest(std::move(o)) {
    SaveManager::data = std::make_shared<SaveGameData>();
    GameManager::instance = nullptr;
  }
  // Builds the scene; call after adjusting SaveManager::data. The first frame runs in Steps.
  void Build(Vec3 truckPos = {0, 0.6f, 0}) {
    Scene& s = scene();
    auto& ground = s.CreateObject("Ground");
    ground.transform().Position({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().Size({400, 1, 400});

    auto& managers = s.CreateObject("Managers");
    gm = &managers.AddComponent<GameManager>();

    gate = &s.CreateObject("Gate");
    gate->Tag("ExitGate");
    gate->transform().Position({0, 0, 30});

    auto& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    auto& jsObj = s.CreateObject("Joystick", &canvas);
    jsObj.AddComponent<RectTransform>();
    joystick = &jsObj.AddComponent<Joystick>();

    truck = &s.CreateObject("Truck");
    truck->Tag("Player");
    truck->transform().Position(truckPos);
    auto& col = truck->AddComponent<BoxCollider>();
    col.Size({2, 1, 3});
    rb = &truck->AddComponent<Rigidbody>();
    rb->Friction(0);  // the set velocity is then what the world step keeps
    body = &s.CreateObject("Body", truck);
    plow = &s.CreateObject("Plow", truck);
    auto& fl = s.CreateObject("WheelFL", truck);
    s.CreateObject("WheelFLMesh", &fl);
    auto& fr = s.CreateObject("WheelFR", truck);
    s.CreateObject("WheelFRMesh", &fr);
    auto& bl = s.CreateObject("WheelBL", truck);
    auto& br = s.CreateObject("WheelBR", truck);
    auto& heap = s.CreateObject("Heap", truck);
    heap.transform().LocalScale({1, 1, 2});
    exhaust = &s.CreateObject("Exhaust", truck).AddComponent<ParticleSystem>();
    auto& lights = s.CreateObject("Headlights", truck);
    headlights = &lights.AddComponent<Light>();
    headlights->type = LightKind::Spot;

    car = &truck->AddComponent<PlayerCarController>();
    car->body = body;
    car->plow = plow;
    car->wheelFL = &fl;
    car->wheelFR = &fr;
    car->wheelBack = &bl;
    car->wheelBack2 = &br;
    car->snowAccumulation = &heap;
    car->exhaustParticles = {exhaust};
    car->headlights = headlights;
  }

  // Holds the joystick at a deflection (canvas units relative to the press point).
  void Hold(Vec2 deflection) {
    joystick->PointerDown(kPress);
    joystick->Drag(kPress + deflection * joystick->radius);
  }
  void Release() { joystick->PointerUp(); }
  static Vec2 Horizontal(Vec3 v) { return {v.x, v.z}; }

  inline static const Vec2 kPress{300, 300};
  GameManager* gm = nullptr;
  GameObject* gate = nullptr;
  GameObject* truck = nullptr;
  GameObject* body = nullptr;
  GameObject* plow = nullptr;
  Rigidbody* rb = nullptr;
  Joystick* joystick = nullptr;
  ParticleSystem* exhaust = nullptr;
  Light* headlights = nullptr;
  PlayerCarController* car = nullptr;
};

}  // namespace pt::test
