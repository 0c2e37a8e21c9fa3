#pragma once
// An offscreen GL ES 3 context of width x height for the benchmarks that draw (SDL's offscreen
// driver; the vector width fixed so images and costs compare across CPUs). Without one the
// benchmark is marked skipped and false comes back.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/sdl/SdlGpuContext.h"

namespace pt {

inline bool StartOffscreenGl(GpuContext& ctx, int width, int height, benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LP_NATIVE_VECTOR_WIDTH", "128", 0);
  GpuContextDesc d;
  d.mode = GpuMode::Offscreen;
  d.width = width;
  d.height = height;
  if (ctx.Create(d)) return true;
  state.SkipWithError("no GL ES 3 context");
  return false;
}

}  // namespace pt
