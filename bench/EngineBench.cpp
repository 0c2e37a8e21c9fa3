// Cost of the engine core per frame: component updates, routines and tweens, scene file loads.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSystems.h"
#include "platform/data/AssetDatabase.h"
#include "platform/routine/Behaviour.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/routine/Tween.h"
#include "platform/scene/Engine.h"

namespace pt {
namespace {

// The smallest useful update, one float add, so the measured time is mostly the engine's own walk
// over the components.
struct Spinner : Component {
  float angle = 0;
  void OnUpdate() override { angle += 1.0f; }
};

struct Waiter : Behaviour {
  void OnStart() override { StartRoutine(Loop()); }
  // Never returns: each pass suspends for 0.1 s, about six frames of 1/60 s, so in most frames a
  // routine is only waiting and not resumed.
  Routine Loop() {
    for (;;) co_await WaitForSeconds(0.1f);
  }
};

std::unique_ptr<Engine> MakeEngine() {
  auto e = std::make_unique<Engine>();
  InstallBenchSystems(*e, Systems::None);  // routines and tweens
  return e;
}

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  auto engine = MakeEngine();
  Scene& s = engine->scenes().ActiveScene();
  for (int i = 0; i < state.range(0); ++i) s.CreateObject("o").AddComponent<Spinner>();
  for (auto _ : state) engine->Frame(1.0 / 60.0);
  // Counts one item per object per frame, so the reported rate is component updates per second and
  // the 100 and 1000 runs compare directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(100)->Arg(1000);

void BM_FrameWithRoutines(benchmark::State& state) {
  auto engine = MakeEngine();
  Scene& s = engine->scenes().ActiveScene();
  for (int i = 0; i < state.range(0); ++i) s.CreateObject("o").AddComponent<Waiter>();
  for (auto _ : state) engine->Frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(100)->Arg(1000);

void BM_FrameWithTweens(benchmark::State& state) {
  auto engine = MakeEngine();
  Scene& s = engine->scenes().ActiveScene();
  std::vector<GameObject*> objs;
  for (int i = 0; i < state.range(0); ++i) objs.push_back(&s.CreateObject("o"));
  int frame = 0;
  for (auto _ : state) {
    // True on frames 0, 60, 120 and so on, about when the previous 1 s tweens end. The counter has
    // already moved on when the target is computed, so x is 1 % 7 = 1, then 61 % 7 = 5, then 121 %
    // 7 = 2: successive moves have different targets.
    if (frame++ % 60 == 0)
      for (auto* o : objs) tween::Move(o->transform(), Vec3(static_cast<float>(frame % 7), 0, 0), 1.0f);
    engine->Frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_FrameWithTweens)->Arg(100)->Arg(1000);

// The text is built once, outside the timing. Ids start at 1, and each object carries one child,
// so an argument of 1000 describes 2000 objects.
void BM_LoadSceneText(benchmark::State& state) {
  std::string text = R"({"objects":[)";
  for (int i = 0; i < state.range(0); ++i) {
    if (i) text += ",";
    text += R"({"id":)" + std::to_string(i + 1) + R"(,"name":"o)" + std::to_string(i) +
            R"(","position":[1,2,3],"rotation":[0,90,0],"children":[{"name":"c"}]})";
  }
  text += "]}";
  AssetDatabase db("");
  for (auto _ : state) {
    // A new engine per pass gives every load an empty scene instead of piling objects onto the
    // last one; building and destroying it is part of the measured time.
    auto engine = MakeEngine();
    std::string err;
    bool ok = db.LoadSceneText(engine->scenes().ActiveScene(), text, "bench.json", err);
    if (!ok) state.SkipWithError(err.c_str());
  }
}
BENCHMARK(BM_LoadSceneText)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pt
