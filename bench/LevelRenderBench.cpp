// The rendered frame of every shipped level (4 is the evening, 6 the night) at 720 x 1280
// on the software GL: the whole frame (simulation, the imprint, every camera, the HUD, the
// scale-up) with the phone settings the game starts with (medium quality, 0.75 render scale),
// waited on until the GPU is done.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "bench/BenchSystems.h"
#include "bench/OffscreenGl.h"
#include "game/GameModule.h"
#include "game/flow/SaveManager.h"
#include "platform/data/AssetDatabase.h"
#include "platform/sdl/SdlGpuContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace pt {
namespace {

void BM_RenderedLevelFrame(benchmark::State& state) {
  SdlGpuContext ctx;
  if (!StartOffscreenGl(ctx, 720, 1280, state)) return;
  const auto dir = std::filesystem::temp_directory_path() / ("pt_bench_level_" + std::to_string(::getpid()));
  {
    Engine engine;
    // The app's systems but the services (no boot scene), with sound muted.
    StandardSystemsOptions o = BenchSystems(Systems::Input | Systems::Physics | Systems::Nav | Systems::Storage |
                                            Systems::Audio | Systems::Render | Systems::Ui);
    o.storage = {dir.string(), "bench"};
    o.audio.mute = true;
    o.render.context = &ctx;
    RenderSystem* rs = InstallBenchSystems(engine, o).render;
    if (!rs) {
      state.SkipWithError("the GL renderer did not start");
      return;
    }
    RegisterAllComponents();
    rs->renderer().Settings().qualityLevel = 1;
    rs->renderer().Settings().resolutionScale = 0.75f;
    SaveManager::data = std::make_shared<SaveGameData>();
    AssetDatabase db(std::string(PT_SOURCE_DIR) + "/assets");
    std::string error;
    if (!LoadShippedLevel(engine, db, static_cast<int>(state.range(0)), error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::vector<uint8_t> px;
    for (int i = 0; i < 120; ++i) engine.Frame(1.0 / 60.0);  // past the start-up frames
    int maxDraws = 0;
    for (auto _ : state) {
      engine.Frame(1.0 / 60.0);
      rs->renderer().Backend().ReadPixels(0, 1, 1, px);  // waits for the frame to finish
      maxDraws = std::max(maxDraws, rs->renderer().LastFrame().drawCalls);
    }
    state.counters["drawCallsMax"] = maxDraws;
    state.counters["triangles"] = rs->renderer().LastFrame().triangles;
    SaveManager::data.reset();
  }
  ctx.Destroy();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RenderedLevelFrame)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace pt
