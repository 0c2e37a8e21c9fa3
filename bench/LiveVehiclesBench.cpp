// Frame cost with 0, 20, 40 and 80 live vehicles, in the states a level holds them: half drive
// under navigation to a far destination (look-ahead cast, agent, path test), a quarter queue in
// lines of four behind armed road blocks (the first waits at the block, the others behind it),
// a quarter have arrived and stand at their own destination. Around them a level's worth of
// scenery: walls, a truck parked off the road, 600 snow cells beside the lanes. Frames are the
// headless game's, 1/60 s each (five physics steps every six frames), as in a --report.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSystems.h"
#include "game/GameModule.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/guidance/HintsManager.h"
#include "platform/data/AssetDatabase.h"
#include "platform/scene/Engine.h"

namespace pt {
namespace {

std::string AssetsDir() { return std::string(PT_SOURCE_DIR) + "/assets"; }

std::string V(float x, float y, float z) {
  return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "]";
}

// Lanes 5 apart on a 60-wide road from z -200 to 200, x from -30 to 30.
std::string SceneText(int vehicles) {
  std::string s = R"({"objects": [
    {"name": "Road", "components": [{"type": "NavSurface", "fields": {"shape": "Plane", "size": [60, 1, 400]}}]},
    {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 440]}}]},
    {"id": 5, "name": "Walls", "children": [
      {"name": "North", "layer": "Obstacle", "position": [0, 0, 211], "components": [{"type": "BoxCollider", "fields": {"center": [0, 3, 0], "size": [124, 6, 2]}}]},
      {"name": "South", "layer": "Obstacle", "position": [0, 0, -211], "components": [{"type": "BoxCollider", "fields": {"center": [0, 3, 0], "size": [124, 6, 2]}}]},
      {"name": "East", "layer": "Obstacle", "position": [61, 0, 0], "components": [{"type": "BoxCollider", "fields": {"center": [0, 3, 0], "size": [2, 6, 424]}}]},
      {"name": "West", "layer": "Obstacle", "position": [-61, 0, 0], "components": [{"type": "BoxCollider", "fields": {"center": [0, 3, 0], "size": [2, 6, 424]}}]}]},
    {"name": "Truck", "tag": "Player", "layer": "Player", "position": [50, 0.5, 0], "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
      {"type": "BoxCollider", "fields": {"size": [2, 1, 3]}}, {"type": "PlayerCarController", "enabled": false}]},
    {"name": "Snow", "position": [35, 0, -37.5], "components": [{"type": "SnowTriggersManagerPathfinding",
      "fields": {"areaWidth": 8, "areaLength": 75, "regenerationSpeed": 0.004, "grid": {}}}]},
    {"id": 900, "name": "Far Destination", "layer": "Trigger", "position": [0, 0, 195],
     "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [60, 2, 4], "isTrigger": true}}]})";
  const int driving = vehicles / 2, queued = vehicles / 4, standing = vehicles - driving - queued;
  uint64_t id = 1000;
  auto car = [&](const std::string& name, Vec3 at, const std::string& fields) {
    s += R"(, {"id": )" + std::to_string(id++) + R"(, "name": ")" + name + R"(", "template": "car", "position": )" +
         V(at.x, at.y, at.z) + R"(, "components": [{"type": "NPCCarControllerPathfinding", "fields": {)" + fields +
         "}}]}";
  };
  for (int i = 0; i < driving; ++i)
    car("Driving", {-27.5f + 5.0f * static_cast<float>(i % 12), 0, -185.0f + 12.0f * static_cast<float>(i / 12)},
        R"("destinationCol": 900, "goingToExit": true, "moveSpeed": 4)");
  // Lines of four behind a block, blocks 40 apart along the west lanes.
  for (int i = 0; i < queued; ++i) {
    const int line = i / 4, place = i % 4;
    const float x = -27.5f + 5.0f * static_cast<float>(line % 6), blockZ = 60.0f + 45.0f * static_cast<float>(line / 6);
    if (place == 0)
      s += R"(, {"id": )" + std::to_string(id++) + R"(, "name": "Block", "template": "road_block", "position": )" +
           V(x, 0, blockZ) + "}";
    car("Queued", {x, 0, blockZ - 8.0f - 7.5f * static_cast<float>(place)}, R"("destinationCol": 900)");
  }
  // Arrived and standing, each on its own destination.
  for (int i = 0; i < standing; ++i) {
    const float x = 2.5f + 5.0f * static_cast<float>(i % 6), z = 60.0f + 10.0f * static_cast<float>(i / 6);
    s +=
        R"(, {"id": )" + std::to_string(id) + R"(, "name": "Stop", "layer": "Trigger", "position": )" + V(x, 0, z) +
        R"(, "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [4, 2, 4], "isTrigger": true}}]})";
    const std::string dest = std::to_string(id++);
    car("Standing", {x, 0, z},
        R"("destinationCol": )" + dest + R"(, "stopAtDestination": true, "destinationReached": true)");
  }
  return s + "]}";
}

struct LiveScene {
  explicit LiveScene(int vehicles) : db(AssetsDir()) {
    InstallBenchSystems(engine, Systems::Physics | Systems::Nav);
    RegisterAllComponents();
    engine.random().Seed(3);
    SaveManager::data = std::make_shared<SaveGameData>();
    SaveManager::data->allTollsUnlocked = true;
    GameManager::instance = nullptr;
    HintsManager::instance = nullptr;
    const std::string text = SceneText(vehicles);
    engine.scenes().SetBuildList({"live"});
    engine.scenes().SetLoader([this, text](Scene& s, const std::string&, std::string& error) {
      if (!db.LoadSceneText(s, text, "live.json", error)) return false;
      auto& managers = s.CreateObject("Managers");
      managers.AddComponent<GameManager>();
      managers.AddComponent<HintsManager>();
      return true;
    });
    ok = engine.scenes().LoadSceneNow(0);
    if (ok)
      if (GameObject* walls = engine.scenes().FindByName("Walls"))
        GameManager::instance.Get()->levelWallColliders = walls;
  }
  ~LiveScene() { SaveManager::data.reset(); }
  Engine engine;
  AssetDatabase db;
  bool ok = false;
};

void BM_FrameWithLiveVehicles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  LiveScene scene(n);
  if (!scene.ok) {
    state.SkipWithError(scene.engine.scenes().LastError().c_str());
    return;
  }
  constexpr double kFrame = 1.0 / 60.0;
  for (int i = 0; i < 360; ++i) scene.engine.Frame(kFrame);  // lines formed, paths planned
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    scene.engine.Frame(kFrame);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  int alive = 0, waiting = 0, driving = 0;
  for (auto* v : scene.engine.scenes().FindObjectsOfType<NPCCarControllerPathfinding>()) {
    ++alive;
    waiting += v->waitingForRoadUnlock ? 1 : 0;
    driving += v->goingToExit ? 1 : 0;
  }
  state.counters["median_us"] = us.empty() ? 0 : us[us.size() / 2];
  state.counters["alive"] = alive;
  state.counters["waiting"] = waiting;
  state.counters["driving"] = driving;
}
// 1,800 frames (30 s of game time): the driving vehicles stay well short of their destination.
BENCHMARK(BM_FrameWithLiveVehicles)->Arg(0)->Arg(20)->Arg(40)->Arg(80)->Iterations(1800)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pt
