// A headless frame of each shipped level under the automatic player, as `--headless --autoplay`
// runs it (null renderer, one frame a game second prepared for drawing, sound muted): the
// player's turn and the engine's frame, each timed, over the first minute of play after ten
// seconds to settle, with the tutorial done (level 1 from a fresh record).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "app/playtest/Autoplay.h"
#include "bench/BenchSystems.h"
#include "game/GameModule.h"
#include "game/flow/SaveManager.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace pt {
namespace {

void BM_AutoplayLevelFrame(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("pt_bench_autoplay_" + std::to_string(::getpid()));
  log::SetLevel(LogLevel::Warning);  // the player's goals are not the benchmark's output
  {
    Engine engine;
    engine.random().Seed(0);
    StandardSystemsOptions o = BenchSystems(Systems::Input | Systems::Physics | Systems::Nav | Systems::Storage |
                                            Systems::Audio | Systems::Render | Systems::Ui);
    o.storage = {dir.string(), "bench"};
    o.audio.mute = true;
    RenderSystem* rs = InstallBenchSystems(engine, o).render;
    if (!rs) {
      state.SkipWithError("the renderer did not start");
      return;
    }
    rs->NullDrawEvery(60);
    RegisterAllComponents();
    SaveManager::data = std::make_shared<SaveGameData>();
    const int level = static_cast<int>(state.range(0));
    if (level >= 2) {
      SaveGameData& d = *SaveManager::data;
      d.sellUnlocked = d.shopUnlocked = d.toll_1_Unlocked = d.toll_2_Unlocked = d.toll_3_Unlocked = true;
      d.allTollsUnlocked = true;
    }
    AssetDatabase db(std::string(PT_SOURCE_DIR) + "/assets");
    std::string error;
    if (!LoadShippedLevel(engine, db, level, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    constexpr double kFrame = 1.0 / 60.0;
    Autoplay player(0);
    for (int i = 0; i < 600; ++i) {
      player.Tick(engine);
      engine.Frame(kFrame);
    }
    using Clock = std::chrono::steady_clock;
    double playerSeconds = 0, frameSeconds = 0;
    for (auto _ : state) {
      const auto t0 = Clock::now();
      player.Tick(engine);
      const auto t1 = Clock::now();
      engine.Frame(kFrame);
      const auto t2 = Clock::now();
      playerSeconds += std::chrono::duration<double>(t1 - t0).count();
      frameSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["autoplay_us"] = playerSeconds / n * 1e6;
    state.counters["frame_us"] = frameSeconds / n * 1e6;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  log::SetLevel(LogLevel::Info);
}
// A minute of play (3,600 frames) on each level.
BENCHMARK(BM_AutoplayLevelFrame)->DenseRange(1, 8)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pt
