// Snow field costs: one frame of regrowth over 10,000 cells (budget 20 us, no allocation) and a
// cell found from its collider on a trigger contact (constant time: flat over field sizes).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/BenchSystems.h"
#include "game/snow/SnowModule.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "platform/data/AssetDatabase.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

// Counts heap allocations so the regrowth bench can show it makes none.
namespace {
std::atomic<long long> g_allocations{0};
}
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace pt {
namespace {

// A field of `n` cells; with colliders, each cell is a real child object with its collider.
struct Field {
  explicit Field(int n, bool colliders) {
    GameObject& o = engine.scenes().ActiveScene().CreateObject("Snow");
    field = &o.AddComponent<SnowTriggersManagerPathfinding>();
    field->snowTriggers.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      auto& cell = field->snowTriggers[static_cast<size_t>(i)];
      cell.snowAmount = 0.0f;
      cell.snowHardness = 1.0f;
      if (colliders) {
        GameObject& c = engine.scenes().ActiveScene().CreateObject("", &o);
        cell.col = &c.AddComponent<SphereCollider>();
      }
    }
    field->RebuildCellIndex();
  }
  Engine engine;
  SnowTriggersManagerPathfinding* field = nullptr;
};

// Every cell free and regrowing (the worst case); the speed is tiny so no cell fills up or
// crosses the threshold during the run.
void BM_SnowRegrow10k(benchmark::State& state) {
  Field f(10000, false);
  f.field->regenerationSpeed = 1e-6f;
  long long allocations = 0;
  for (auto _ : state) {
    long long before = g_allocations.load(std::memory_order_relaxed);
    f.field->Regrow(1.0f / 60.0f);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SnowRegrow10k)->Unit(benchmark::kMicrosecond);

// Steady state: every cell full, the pass only checks them.
void BM_SnowRegrow10kFull(benchmark::State& state) {
  Field f(10000, false);
  for (auto& c : f.field->snowTriggers) c.snowAmount = f.field->maxSnowAmount;
  for (auto _ : state) {
    f.field->Regrow(1.0f / 60.0f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SnowRegrow10kFull)->Unit(benchmark::kMicrosecond);

// A vehicle enters and leaves the field's last cell: collect plus free, by collider.
void BM_SnowCollectByCollider(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Field f(n, true);
  Collider& last = *f.field->snowTriggers.back().col.Get();
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.field->CollectSnow(last));
    f.field->FreeupCollider(last);
  }
}
BENCHMARK(BM_SnowCollectByCollider)->Arg(100)->Arg(2500)->Arg(10000)->Unit(benchmark::kNanosecond);

// A level's default field (50 x 50) read from its compact grid: cells, colliders and obstacles
// made and registered (the navmesh build itself is the navigation bench's).
void BM_SnowGridLoad2500(benchmark::State& state) {
  RegisterPhysicsComponents();
  RegisterNavComponents();
  RegisterRenderComponents();
  RegisterSnowComponents();
  AssetDatabase db("/nonexistent-assets");
  const std::string text = R"({"objects": [{"name": "Snow", "components": [
      {"type": "SnowTriggersManagerPathfinding", "fields": {"grid": {}}}]}]})";
  for (auto _ : state) {
    auto engine = std::make_unique<Engine>();
    InstallBenchSystems(*engine, Systems::Physics | Systems::Nav);
    engine->scenes().SetBuildList({"level"});
    engine->scenes().SetLoader(
        [&](Scene& s, const std::string&, std::string& e) { return db.LoadSceneText(s, text, "level.json", e); });
    // The load builds the navmesh in the systems' scene-loaded hook; with no ground it stops at once.
    if (!engine->scenes().LoadSceneNow(0)) state.SkipWithError(engine->scenes().LastError().c_str());
    state.PauseTiming();  // not the teardown
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SnowGridLoad2500)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace pt
