// Mixer cost per 60 Hz frame (367 samples at 22050 Hz) with a typical load: music, wind, the
// engine and the plow looping and a few one-shots ringing; and the first use of the music,
// synthesised from its score, and of the wind.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "game/sound/GameClips.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/ScoreSynth.h"

namespace pt {
namespace {

void BM_MixOneFrame(benchmark::State& state) {
  RegisterGameClips();
  Engine engine;
  AudioSystem& a = InstallAudio(engine, {});
  PlayParams loop;
  loop.loop = true;
  for (const char* c : {"Wind", "EngineHum", "PlowScrape", "DumpRumble"}) a.Play(c, loop);
  const int oneShots = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Keep the one-shots topped up: a chime restarted every few frames.
    if (a.ActiveVoices() < 4u + static_cast<size_t>(oneShots)) a.Play("CoinChime", PlayParams{});
    a.Mix(367);
    benchmark::DoNotOptimize(a.LastMix().data());
  }
  state.SetLabel(std::to_string(a.ActiveVoices()) + " voices");
}
BENCHMARK(BM_MixOneFrame)->Arg(0)->Arg(4)->Arg(20);

void BM_SynthesizeMusic(benchmark::State& state) {
  Score score;
  std::string error;
  // The game's assets, next to this file's folder.
  const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets/audio/music.json";
  if (!LoadScore(path.string(), score, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(SynthesizeScore(score, "Music", 22050));
}
BENCHMARK(BM_SynthesizeMusic)->Unit(benchmark::kMillisecond);

// The wind (33 s of gusts), made when the first level that plays it loads.
void BM_SynthesizeWind(benchmark::State& state) {
  RegisterGameClips();
  for (auto _ : state) benchmark::DoNotOptimize(SynthesizeClip("Wind", 22050));
}
BENCHMARK(BM_SynthesizeWind)->Unit(benchmark::kMillisecond);

// The longest start-up a score may ask for: notes sounding 3520 s together, just within the
// reader's bound (400 four-tone bell chords of a beat at 300 beats a minute).
void BM_SynthesizeScoreAtTheBound(benchmark::State& state) {
  std::string line;
  for (int i = 0; i < 400; ++i) line += std::string(i ? " " : "") + "C4+E4+G4+C5:1";
  const std::string text =
      R"({"tempo": 300, "loopBeats": 400, "voices": [{"instrument": "bell", "notes": ")" + line + "\"}]}";
  Score score;
  std::string error;
  if (!ParseScore(text, "bound.json", score, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(SynthesizeScore(score, "Music", 22050));
}
BENCHMARK(BM_SynthesizeScoreAtTheBound)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pt
