// Navigation costs: the level's navmesh build, a snow obstacle toggle, path queries across a
// snow field (clear, half blocked, blocked) and a frame of agents.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavModule.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Engine.h"

namespace pt {
namespace {

// A square town: ground of `size` metres, 20 m blocks with 10 m roads between them, and one snow
// field of n x n cells at `pitch` spacing centred on the town.
struct Town {
  float size;
  int n;
  float pitch;
};

NavGeometry TownGeometry(const Town& t) {
  NavGeometry g;
  const float h = t.size * 0.5f;
  g.AddRectangle(-h, -h, h, h, 0);
  for (float x = -h + 10; x + 20 <= h - 5; x += 30)
    for (float z = -h + 10; z + 20 <= h - 5; z += 30) {
      Mat4 m = glm::translate(Mat4(1), Vec3(x + 10, 2, z + 10));
      g.AddSolidBox(glm::scale(m, Vec3(20, 4, 20)));
    }
  return g;
}

void AddField(NavMesh& mesh, const Town& t, bool blocked) {
  const float start = -(t.n - 1) * t.pitch * 0.5f;
  for (int c = 0; c < t.n; ++c)
    for (int r = 0; r < t.n; ++r) {
      NavAreaSquare sq;
      sq.center = {start + c * t.pitch, 0, start + r * t.pitch};
      sq.size = {t.pitch, t.pitch};
      mesh.AddArea(sq, blocked);
    }
}

NavSettings BenchSettings() {
  NavSettings s;
  if (const char* w = std::getenv("NAV_WEIGHT")) s.heuristicWeight = std::strtof(w, nullptr);
  if (const char* t = std::getenv("NAV_TILE")) s.tileSize = std::atoi(t);
  if (const char* c = std::getenv("NAV_CELL")) s.cellSize = std::strtof(c, nullptr);
  return s;
}

void BuildArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"size", "cellsPerSide", "pitch_cm"});
  b->Args({100, 100, 100});  // 10,000 cells of 1 m on a 100 m level
  b->Args({160, 50, 250});   // 2,500 cells of 2.5 m on a 160 m town
  b->Args({250, 100, 250});  // 10,000 cells of 2.5 m on a 250 m town
}

Town FromArgs(const benchmark::State& state) {
  return {static_cast<float>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) / 100.0f};
}

void BM_NavMeshBuild(benchmark::State& state) {
  const Town t = FromArgs(state);
  const NavGeometry g = TownGeometry(t);
  NavBuildReport report;
  for (auto _ : state) {
    NavMesh mesh;
    AddField(mesh, t, true);
    report = mesh.Build(g, BenchSettings());
    benchmark::DoNotOptimize(report.polygonCount);
  }
  if (!report.ok) state.SkipWithError(report.message.c_str());
  state.counters["tiles"] = report.tileCount;
  state.counters["polygons"] = report.polygonCount;
  state.counters["areaPolygons"] = report.areaPolygonCount;
  state.counters["areasWithoutPolygons"] = report.areasWithoutPolygons;
}
BENCHMARK(BM_NavMeshBuild)->Apply(BuildArgs)->Unit(benchmark::kMillisecond)->Iterations(3);

struct BuiltTown {
  Town town;
  NavMesh mesh;
};

BuiltTown& Built(const Town& t) {
  static std::vector<std::unique_ptr<BuiltTown>> cache;
  for (auto& b : cache)
    if (b->town.size == t.size && b->town.n == t.n && b->town.pitch == t.pitch) return *b;
  auto b = std::make_unique<BuiltTown>();
  b->town = t;
  AddField(b->mesh, t, true);
  b->mesh.Build(TownGeometry(t), BenchSettings());
  cache.push_back(std::move(b));
  return *cache.back();
}

void BM_NavObstacleToggle(benchmark::State& state) {
  BuiltTown& b = Built(FromArgs(state));
  std::mt19937 rng(7);
  const int cells = b.mesh.AreaCount();
  std::vector<int> order(4096);
  for (int& i : order) i = static_cast<int>(rng() % cells);
  size_t k = 0;
  for (auto _ : state) {
    const int i = order[k++ & 4095];
    b.mesh.SetAreaBlocked(i, !b.mesh.IsAreaBlocked(i));
  }
  for (int i = 0; i < cells; ++i) b.mesh.SetAreaBlocked(i, true);
}
BENCHMARK(BM_NavObstacleToggle)
    ->Apply(BuildArgs)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Path across the town, corner to corner: 0 = all cells clear, 1 = a random 30 % blocked,
// 2 = a full row of blocked cells walls the north half off (a partial path that searches
// everything reachable).
void BM_NavPathAcrossField(benchmark::State& state) {
  const Town t = FromArgs(state);
  BuiltTown& b = Built(t);
  const int mode = static_cast<int>(state.range(3));
  std::mt19937 rng(11);
  const int mid = t.n / 2;
  for (int i = 0; i < b.mesh.AreaCount(); ++i) {
    const int row = i % t.n;  // cells go column by column
    b.mesh.SetAreaBlocked(i, (mode == 1 && rng() % 10 < 3) || (mode == 2 && row == mid));
  }
  const Vec3 a(-t.size * 0.5f + 3, 0, -t.size * 0.5f + 3), z(t.size * 0.5f - 3, 0, t.size * 0.5f - 3);
  b.mesh.SetAreaBlocked(b.mesh.AreaAt(a), false);
  b.mesh.SetAreaBlocked(b.mesh.AreaAt(z), false);
  NavPath path;
  NavPathStatus status = NavPathStatus::Invalid;
  // Cells change between queries in play (plowing, regrowth): flip one far cell and back before
  // each query, so the reachability labels are refreshed inside the measured time.
  const int far = b.mesh.AreaAt(Vec3(0, 0, t.size * 0.25f));
  for (auto _ : state) {
    if (far >= 0) {
      b.mesh.SetAreaBlocked(far, !b.mesh.IsAreaBlocked(far));
      b.mesh.SetAreaBlocked(far, !b.mesh.IsAreaBlocked(far));
    }
    status = b.mesh.FindPath(a, z, path);
    benchmark::DoNotOptimize(status);  // (not the float length: this GCC mangles floats there)
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::string(ToString(status)) + ", " + std::to_string(static_cast<int>(path.length)) + " m");
  state.counters["polygons"] = static_cast<double>(path.polygons.size());
  for (int i = 0; i < b.mesh.AreaCount(); ++i) b.mesh.SetAreaBlocked(i, true);
}
BENCHMARK(BM_NavPathAcrossField)
    ->ArgNames({"size", "cellsPerSide", "pitch_cm", "blocked"})
    ->Args({100, 100, 100, 0})
    ->Args({100, 100, 100, 1})
    ->Args({100, 100, 100, 2})
    ->Args({160, 50, 250, 0})
    ->Args({160, 50, 250, 1})
    ->Args({160, 50, 250, 2})
    ->Args({250, 100, 250, 0})
    ->Args({250, 100, 250, 2})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One frame of agents driving across the town (the per-frame navigation share).
void BM_NavAgentsFrame(benchmark::State& state) {
  Engine engine;
  NavSystem& nav = InstallNav(engine);
  const Town t{160, 50, 2.5f};
  nav.AddGeometry(TownGeometry(t));
  nav.EnsureBuilt();
  Scene& scene = engine.scenes().ActiveScene();
  std::vector<NavAgent*> agents;
  std::mt19937 rng(3);
  for (int i = 0; i < state.range(0); ++i) {
    auto& o = scene.CreateObject("Agent");
    o.transform().Position({-75.0f + (i % 5), 0, -75.0f + 2.0f * (i / 5)});
    auto& a = o.AddComponent<NavAgent>();
    a.speed = 7;
    a.SetDestination({75.0f - (i % 7), 0, 75.0f - 2.0f * (i % 11)});
    agents.push_back(&a);
  }
  for (auto _ : state) {
    nav.UpdateAgents(1.0f / 60.0f);
    if (agents[0]->RemainingDistance() < 1) {
      state.PauseTiming();
      for (auto* a : agents) a->Warp({-75, 0, -75}), a->SetDestination({75, 0, 75});
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_NavAgentsFrame)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pt
