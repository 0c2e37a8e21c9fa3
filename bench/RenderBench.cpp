// Cost of a rendered frame: the render system's collection, culling, sorting and batching over
// the null backend (what headless runs pay), the same scene drawn by GL on llvmpipe, and the
// particle simulation.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/OffscreenGl.h"
#include "platform/render/Camera.h"
#include "platform/sdl/SdlGpuContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace pt {
namespace {

// A town-sized block: n renderers over 6 primitives and 8 materials, a camera and the sun.
void BuildTown(Scene& s, int n) {
  auto& cam = s.CreateObject("Main Camera");
  cam.Tag("MainCamera");
  cam.transform().SetPose({0, 40, -25}, FromEuler({60, 0, 0}));
  cam.AddComponent<Camera>();
  auto& sun = s.CreateObject("Sun");
  sun.transform().EulerAngles({50, 30, 0});
  sun.AddComponent<Light>();
  // Renderers share these eight instances through shared pointers instead of owning a copy each.
  // Hues step by 1/8, so k = 2 gives 0.25.
  std::vector<std::shared_ptr<Material>> mats;
  for (int k = 0; k < 8; ++k) {
    auto m = std::make_shared<Material>(ShaderId::Standard);
    m->SetColor("_Color", Color::FromHSV(static_cast<float>(k) / 8.0f, 0.6f, 0.9f));
    mats.push_back(m);
  }
  // Truncating the root and adding one makes side * side exceed n, so the grid holds every object:
  // n = 1000 gives 31 + 1 = 32 columns, and the last index, 999, lands in row 31.
  int side = static_cast<int>(std::sqrt(static_cast<double>(n))) + 1;
  for (int i = 0; i < n; ++i) {
    auto& o = s.CreateObject("Cell");
    o.transform().Position(
        {static_cast<float>(i % side) - side * 0.5f, 0.5f, static_cast<float>(i / side) - side * 0.3f});
    auto& r = o.AddComponent<MeshRenderer>();
    // The shape changes with every object, cycling through the enum values 0 to 5, so neighbours
    // in creation order never share a mesh.
    r.mesh = static_cast<PrimitiveType>(i % 6);
    // Division runs before the remainder, so the material changes every 13 objects: 0 to 12 use
    // the first, 13 to 25 the second, and 104 returns to the first. Each run of 13 therefore mixes
    // all six shapes under one material.
    r.material = mats[static_cast<size_t>(i / 13 % 8)];
  }
}

void BM_RenderFrameNullBackend(benchmark::State& state) {
  Engine engine;
  RenderSystem* rs = InstallRender(engine);
  BuildTown(engine.scenes().ActiveScene(), static_cast<int>(state.range(0)));
  for (auto _ : state) engine.Frame(1.0 / 60.0);
  state.counters["drawCalls"] = rs->renderer().LastFrame().drawCalls;
  // Counts one item per renderer per frame, so the reported rate stays comparable between the 1000
  // and 10000 runs.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderFrameNullBackend)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RenderFrameGlOffscreen(benchmark::State& state) {
  SdlGpuContext ctx;
  // The helper has already marked the benchmark as skipped when it returns false, so leaving here
  // is enough.
  if (!StartOffscreenGl(ctx, 360, 640, state)) return;
  {
    // The inner scope destroys the engine, which was given a pointer to ctx, before the context is
    // destroyed below.
    Engine engine;
    RenderInstallOptions o;
    o.context = &ctx;
    RenderSystem* rs = InstallRender(engine, o);
    BuildTown(engine.scenes().ActiveScene(), static_cast<int>(state.range(0)));
    std::vector<uint8_t> px;
    for (auto _ : state) {
      engine.Frame(1.0 / 60.0);
      // GL may queue work and return early; without this one-pixel read the loop could time little
      // more than command submission.
      rs->renderer().Backend().ReadPixels(0, 1, 1, px);  // waits for the frame to finish
    }
    state.counters["drawCalls"] = rs->renderer().LastFrame().drawCalls;
    state.counters["triangles"] = rs->renderer().LastFrame().triangles;
  }
  ctx.Destroy();
}
BENCHMARK(BM_RenderFrameGlOffscreen)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ParticleSimulate(benchmark::State& state) {
  Engine engine;
  InstallRender(engine);
  auto& ps = engine.scenes().ActiveScene().CreateObject("Fx").AddComponent<ParticleSystem>();
  ps.maxParticles = static_cast<int>(state.range(0));
  // At 1/60 per step this lifetime takes about 60 million steps to run out, so the particle count
  // holds steady and the items total below stays true.
  ps.startLifetime = 1e6f;
  ps.gravity = 9.8f;
  ps.Emit(static_cast<int>(state.range(0)));
  for (auto _ : state) ps.Simulate(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleSimulate)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pt
