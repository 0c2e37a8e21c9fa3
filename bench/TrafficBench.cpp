// Traffic cost per 60 Hz frame (one physics step): 20 rescued vehicles driving under navigation
// with their look-ahead casts and path tests, on an open road or trailing the truck while a snow
// wall blocks their way (every path test partial). Most of the cost is the cast's start-overlap
// test, a penetration query against each vehicle's own box every step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchSystems.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/snow/SnowModule.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/traffic/TrafficModule.h"
#include "game/truck/TruckModule.h"
#include "game/guidance/HintsManager.h"
#include "game/util/UtilModule.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/AssetDatabase.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"

namespace pt {
namespace {

constexpr int kVehicles = 20;

// The game's assets, next to this file's folder.
std::string AssetsDir() { return std::string(PT_SOURCE_DIR) + "/assets"; }

std::string V(float x, float y, float z) {
  return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "]";
}

// Four lanes of five vehicles on a 40 x 300 road, each heading for a trigger at the far end.
std::string SceneText(bool snowedIn) {
  std::string s = R"({"objects": [{"name": "Road", "components": [{"type": "NavSurface", "fields": {"shape": "Plane",
      "size": [40, 1, 300]}}]},
    {"name": "Truck", "tag": "Player", "layer": "Player", "position": [30, 0.5, 0], "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
      {"type": "BoxCollider", "fields": {"size": [2, 1, 3]}}, {"type": "PlayerCarController", "enabled": false}]})";
  uint64_t id = 100;
  for (int i = 0; i < kVehicles; ++i) {
    float x = -15.0f + 10.0f * static_cast<float>(i % 4);
    float z = -140.0f + 9.0f * static_cast<float>(i / 4);
    uint64_t dest = id + 1;
    s += R"(, {"id": )" + std::to_string(id) + R"(, "name": "Car", "template": "car", "position": )" + V(x, 0, z) +
         R"(, "components": [{"type": "NPCCarControllerPathfinding", "fields": {"destinationCol": )" +
         std::to_string(dest) + R"(, "goingToExit": true, "moveSpeed": 4}}]})";
    s += R"(, {"id": )" + std::to_string(dest) + R"(, "name": "Dest", "position": )" + V(x, 0, 145) +
         R"(, "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 2], "isTrigger": true}}]})";
    id += 2;
  }
  if (snowedIn)
    s += R"(, {"name": "Wall", "position": [-18.75, 0, 0], "components": [{"type": "SnowTriggersManagerPathfinding",
        "fields": {"areaWidth": 16, "areaLength": 1, "regenerationSpeed": 0, "grid": {}}}]})";
  return s + "]}";
}

struct TrafficScene {
  explicit TrafficScene(bool snowedIn) : db(AssetsDir()) {
    InstallBenchSystems(engine, Systems::Physics | Systems::Nav);
    RegisterPhysicsComponents();
    RegisterNavComponents();
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterAudioComponents();
    RegisterSnowComponents();
    RegisterTruckComponents();
    RegisterGameUtilComponents();
    RegisterTrafficComponents();
    engine.random().Seed(3);
    SaveManager::data = std::make_shared<SaveGameData>();
    SaveManager::data->allTollsUnlocked = true;
    GameManager::instance = nullptr;
    HintsManager::instance = nullptr;
    std::string text = SceneText(snowedIn);
    engine.scenes().SetBuildList({"traffic"});
    engine.scenes().SetLoader([this, text](Scene& s, const std::string&, std::string& error) {
      if (!db.LoadSceneText(s, text, "traffic.json", error)) return false;
      auto& managers = s.CreateObject("Managers");
      managers.AddComponent<GameManager>();
      managers.AddComponent<HintsManager>();
      return true;
    });
    ok = engine.scenes().LoadSceneNow(0);
  }
  ~TrafficScene() { SaveManager::data.reset(); }
  Engine engine;
  AssetDatabase db;
  bool ok = false;
};

void BM_TrafficFrame(benchmark::State& state) {
  TrafficScene scene(state.range(0) != 0);
  if (!scene.ok) {
    state.SkipWithError(scene.engine.scenes().LastError().c_str());
    return;
  }
  for (int i = 0; i < 30; ++i) scene.engine.Frame(0.02);  // paths planned, everyone moving
  for (auto _ : state) scene.engine.Frame(0.02);
  int driving = 0;
  for (auto* v : scene.engine.scenes().FindObjectsOfType<NPCCarControllerPathfinding>())
    driving += v->goingToExit ? 1 : 0;
  state.counters["driving"] = driving;
}
// Arg: 0 open road, 1 snowed in. 2,500 frames (50 s of game time) keep everyone short of the end.
BENCHMARK(BM_TrafficFrame)->Arg(0)->Arg(1)->Iterations(2500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pt
