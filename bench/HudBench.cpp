// HUD cost per physics step: the load gauge plus placing every off-screen marker (shop, sell,
// three pick-ups and N vehicles, half of them off screen), one world-to-screen projection each.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchSystems.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/truck/PlayerCarController.h"
#include "game/ui/UIController.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace pt {
namespace {

// Builds the whole HUD by hand, without a scene file. The order matters: save data and camera
// first, then the UIController with its references, one frame, and only then the pick-ups and
// vehicles.
struct HudScene {
  explicit HudScene(int vehicles) {
    StandardSystemsOptions o = BenchSystems(Systems::Render | Systems::Ui);
    o.render.width = 1080;
    o.render.height = 1920;
    InstallBenchSystems(engine, o);
    // This is static state shared by the whole process, so each HudScene replaces it with fresh
    // data instead of inheriting the last run's.
    SaveManager::data = std::make_shared<SaveGameData>();
    SaveManager::data->currentLevel = 2;
    SaveManager::data->sellUnlocked = true;
    Scene& s = engine.scenes().ActiveScene();
    auto& cam = s.CreateObject("Main Camera");
    cam.Tag("MainCamera");
    cam.transform().SetPose({0, 26, -20}, FromEuler({50, 0, 0}));
    cam.AddComponent<Camera>();
    s.CreateObject("Managers").AddComponent<GameManager>();
    auto& truck = s.CreateObject("Truck");
    truck.AddComponent<PlayerCarController>().Enabled(false);
    truck.GetComponent<PlayerCarController>()->isFull = true;
    // One template serves all six indicator fields below. Both anchors sit on the same point, so a
    // marker keeps its own size instead of stretching with its parent.
    auto marker = std::make_shared<CodeTemplate>("Marker", [](Scene& sc) {
      auto& m = sc.CreateObject("Marker");
      auto& rt = m.AddComponent<RectTransform>();
      rt.anchorMin = rt.anchorMax = Vec2(0);
      m.AddComponent<Image>();
      return &m;
    });
    auto& hud = s.CreateObject("HUD");
    hud.AddComponent<Canvas>();
    hud.AddComponent<RectTransform>();
    auto& gauge = s.CreateObject("Gauge", &hud);
    gauge.AddComponent<RectTransform>();
    auto& slider = gauge.AddComponent<Slider>();
    s.CreateObject("Back", &gauge).AddComponent<RectTransform>();
    s.CreateObject("Fill", &gauge).AddComponent<Image>();
    auto& holder = s.CreateObject("Indicators", &hud);
    auto& hr = holder.AddComponent<RectTransform>();
    // Anchors from 0 to 1 with a zero sizeDelta make the holder cover the full HUD rectangle.
    hr.anchorMin = Vec2(0);
    hr.anchorMax = Vec2(1);
    hr.sizeDelta = Vec2(0);
    ui = &hud.AddComponent<UIController>();
    ui->snowCapacitySlider = &slider;
    ui->indicatorsHolder = &holder;
    ui->NPCIndicator = ui->shopIndicator = ui->sellIndicator = marker;
    ui->speedBoostIndicator = ui->plowBoostIndicator = ui->goldCrateIndicator = marker;
    ui->shopBuilding = &s.CreateObject("Shop");
    ui->sellBuilding = &s.CreateObject("Sell");
    ui->sellBuilding->transform().Position({-80, 0, 10});
    // Runs once with the templates, holder and buildings already assigned, before
    // AddNewNPCIndicator is first called.
    engine.Frame(1.0 / 60.0);
    for (GameObject* p : {&s.CreateObject("Speed"), &s.CreateObject("Plow"), &s.CreateObject("Crate")})
      p->transform().Position({60, 0, 30});
    // The lookups depend on the exact names given in the loop above.
    ui->speedBoost = engine.scenes().FindByName("Speed");
    ui->plowBoost = engine.scenes().FindByName("Plow");
    ui->goldCrate = engine.scenes().FindByName("Crate");
    for (int i = 0; i < vehicles; ++i) {
      auto& v = s.CreateObject("Vehicle" + std::to_string(i));
      // Deactivated before the controller is added, so the vehicle serves as a position to track
      // and does not drive.
      v.SetActive(false);
      // Odd vehicles go to x = 5i, even ones far to the left: i = 3 stands at (15, 0, 13), i = 4
      // at (-204, 0, 14).
      v.transform().Position({static_cast<float>(i % 2 ? 5 * i : -200 - i), 0, static_cast<float>(10 + i)});
      ui->AddNewNPCIndicator(v.AddComponent<NPCCarControllerPathfinding>());
    }
    // The benchmark calls OnPhysicsStep directly, outside the engine's own loop, so the clock is
    // switched to fixed-step mode by hand and left there; no Frame follows.
    engine.clock().SetInFixedStep(true);
  }
  Engine engine;
  // Not owned: points at the component on the HUD object, which lives in this engine's scene.
  UIController* ui = nullptr;
};

void BM_HudPhysicsStep(benchmark::State& state) {
  HudScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scene.ui->OnPhysicsStep();
    benchmark::ClobberMemory();
  }
  // The 5 are shop, sell and the three pick-ups; 40 vehicles make 45 markers.
  state.counters["markers"] = static_cast<double>(5 + state.range(0));
}
// The run with 0 vehicles gives the base cost to subtract when working out the price of one
// vehicle marker.
BENCHMARK(BM_HudPhysicsStep)->Arg(0)->Arg(10)->Arg(40);

}  // namespace
}  // namespace pt
