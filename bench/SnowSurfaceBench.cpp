// A snow field's surface on the GL renderer, 100 x 100 cells: the per-frame update while the field
// is idle (nothing collected, nothing regrowing), and while one cell a frame is plowed.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSystems.h"
#include "bench/OffscreenGl.h"
#include "game/snow/SnowFieldSurface.h"
#include "game/snow/SnowModule.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace pt {
namespace {

// Times the surface's OnUpdate called directly, not whole engine frames, so physics and drawing
// stay out of the figure. When plowing, the CollectSnow call that changes a cell is timed too.
void RunSurface(benchmark::State& state, bool plowing) {
  SdlGpuContext ctx;
  if (!StartOffscreenGl(ctx, 64, 64, state)) return;
  {
    // This scope ends the engine's life before the context it renders with is destroyed.
    Engine engine;
    StandardSystemsOptions o = BenchSystems(Systems::Physics | Systems::Render);
    o.render.context = &ctx;
    InstallBenchSystems(engine, o);
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterSnowComponents();
    AssetDatabase db("/nonexistent-assets");
    // 100 x 100 gives the 10,000 cells; zero regeneration keeps plowed cells from growing back
    // between updates.
    const std::string text = R"({"objects": [{"name": "Snow", "components": [
        {"type": "SnowTriggersManagerPathfinding",
         "fields": {"areaWidth": 100, "areaLength": 100, "regenerationSpeed": 0, "grid": {}}},
        {"type": "SnowFieldSurface"}]}]})";
    engine.scenes().SetBuildList({"field"});
    // The lambda holds db and text by reference, so the scene has to be loaded while both are in
    // scope.
    engine.scenes().SetLoader(
        [&](Scene& s, const std::string&, std::string& e) { return db.LoadSceneText(s, text, "field.json", e); });
    if (!engine.scenes().LoadSceneNow(0)) {
      state.SkipWithError(engine.scenes().LastError().c_str());
      return;
    }
    engine.Frame(1.0 / 60.0);  // the surface starts: mesh and texture made
    auto* field = engine.scenes().FindByName("Snow")->GetComponent<SnowTriggersManagerPathfinding>();
    // The surface is looked up on the field's own object, since the scene text puts both
    // components on "Snow".
    auto* surface = field->gameObject().GetComponent<SnowFieldSurface>();
    size_t next = 0;
    for (auto _ : state) {
      if (plowing) {
        // Takes the cells in index order, a new one each update; after index 9,999 the remainder
        // brings it back to 0.
        Collider* cell = field->snowTriggers[next++ % field->snowTriggers.size()].col.Get();
        field->CollectSnow(*cell);
      }
      surface->OnUpdate();
    }
    state.counters["cells"] = static_cast<double>(field->snowTriggers.size());
  }
  ctx.Destroy();
}

void BM_SnowSurfaceIdle10k(benchmark::State& state) { RunSurface(state, false); }
void BM_SnowSurfacePlowing10k(benchmark::State& state) { RunSurface(state, true); }
BENCHMARK(BM_SnowSurfaceIdle10k)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SnowSurfacePlowing10k)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace pt
