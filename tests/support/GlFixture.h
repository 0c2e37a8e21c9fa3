#pragma once
// An engine drawing into an offscreen GL ES 3 context (SDL's offscreen driver), for tests that
// need real pixels. Skips the test where no such context can be made.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/GpuContext.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace pt::test {

class GlEngineTest : public EngineTest {
 protected:
  // Call from SetUp; returns false (the test is then skipped or failed) without a context.
  bool StartGl(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    context = std::make_unique<GpuContext>();
    GpuContextDesc d;
    d.mode = GpuMode::Offscreen;
    d.width = width;
    d.height = height;
    if (!context->Create(d)) {
      skipped = true;
      return false;
    }
    std::string err;
    RenderInstallOptions o;
    o.context = context.get();
    render = InstallRender(*engine, o, &err);
    EXPECT_NE(render, nullptr) << err;
    RegisterRenderComponents();
    return render != nullptr;
  }
  void TearDown() override {
    engine.reset();  // the renderer goes before its context
    if (context) context->Destroy();
  }
  std::unique_ptr<GpuContext> context;
  RenderSystem* render = nullptr;
  bool skipped = false;
};

}  // namespace pt::test
