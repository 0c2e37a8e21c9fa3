// What a scene costs while nothing in it changes: a whole headless frame over an idle snow field
// (each cell an object with its hidden renderer and its trigger, as a level loads them; budget
// 10 ns a cell), and reads of a transform's world pose and version at the end of a chain (flat
// over the chain's depth once nothing moves).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSystems.h"
#include "game/snow/SnowModule.h"
#include "platform/data/AssetDatabase.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace pt {
namespace {

// An engine with physics, navigation and the null renderer, its level one snow field of
// side x side cells on a walkable plane, full and not regrowing, drawn by its surface or not.
struct IdleField {
  IdleField(int side, bool surface) : db("/nonexistent-assets") {
    RegisterPhysicsComponents();
    RegisterNavComponents();
    RegisterRenderComponents();
    RegisterSnowComponents();
    InstallBenchSystems(engine, Systems::Physics | Systems::Nav | Systems::Render);
    const std::string n = std::to_string(side), half = std::to_string(-0.5 * side), ground = std::to_string(side + 10);
    const std::string text = R"({"objects": [
        {"name": "Road", "components": [{"type": "NavSurface", "fields": {"shape": "Plane", "size": [)" +
                             ground + ", 1, " + ground + R"(]}}]},
        {"name": "Snow", "position": [)" +
                             half + ", 0, " + half + R"(], "components": [
          {"type": "SnowTriggersManagerPathfinding", "fields": {"areaWidth": )" +
                             n + R"(, "areaLength": )" + n + R"(, "space": 1, "regenerationSpeed": 0, "grid": {}}})" +
                             (surface ? R"(, {"type": "SnowFieldSurface"})" : "") + "]}]}";
    engine.scenes().SetBuildList({"level"});
    engine.scenes().SetLoader([this, text](Scene& s, const std::string&, std::string& e) {
      return db.LoadSceneText(s, text, "level.json", e);
    });
    ok = engine.scenes().LoadSceneNow(0);
  }
  Engine engine;
  AssetDatabase db;
  bool ok = false;
};

void BM_IdleSnowFieldFrame(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  IdleField f(side, state.range(1) != 0);
  if (!f.ok) {
    state.SkipWithError(f.engine.scenes().LastError().c_str());
    return;
  }
  constexpr double kFrame = 1.0 / 60.0;
  for (int i = 0; i < 120; ++i) f.engine.Frame(kFrame);  // started, settled
  for (auto _ : state) f.engine.Frame(kFrame);
  const double cells = static_cast<double>(side) * side;
  state.counters["cells"] = cells;
  state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(state.iterations()) * cells,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 100 x 100 = 10,000 cells, without and with the field's surface; 0 cells for the frame's
// fixed cost.
BENCHMARK(BM_IdleSnowFieldFrame)->Args({0, 0})->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMicrosecond);

// A chain of `depth` objects; the leaf's world matrix and version are read, nothing moves.
void BM_TransformLeafReads(benchmark::State& state) {
  Engine engine;
  Scene& s = engine.scenes().ActiveScene();
  GameObject* o = &s.CreateObject("0");
  for (int i = 1; i < state.range(0); ++i) {
    o = &s.CreateObject(std::to_string(i), o);
    o->transform().SetLocalPose({0.5f, 0, 1}, FromEuler({0, 10, 0}));
  }
  const Transform& leaf = o->transform();
  for (auto _ : state) {
    benchmark::DoNotOptimize(leaf.Version());
    benchmark::DoNotOptimize(leaf.LocalToWorld());
  }
}
BENCHMARK(BM_TransformLeafReads)->Arg(1)->Arg(4)->Arg(16);

}  // namespace
}  // namespace pt
