#pragma once
// An engine drawing into an offscreen GL ES 3 context (SDL's offscreen driver), for tests that
// need real pixels. Where no such context can be made the test is skipped, or fails under
// PT_REQUIRE_GL (support/Required.h).
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/SdlGpuContext.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSystem.h"
#include "support/EngineFixture.h"
#include "support/Pixels.h"
#include "support/Required.h"

namespace pt::test {

class GlEngineTest : public EngineTest {
 protected:
  GlEngineTest() = default;
  explicit GlEngineTest(NoSystems n) : EngineTest(n) {}
  // Call from SetUp or the test; returns false without a context, after skipping the test (or
  // failing it under PT_REQUIRE_GL): the caller then returns.
  bool StartGl(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    context = std::make_unique<SdlGpuContext>();
    GpuContextDesc d;
    d.mode = GpuMode::Offscreen;
    d.width = width;
    d.height = height;
    if (!context->Create(d)) {
      NoContext();
      return false;
    }
    std::string err;
    render = InstallOnContext(*context, err);
    if (!render) {
      NoRenderer(err);
      return false;
    }
    RegisterRenderComponents();
    return true;
  }
  // The systems that draw on the context; the renderer alone unless a fixture installs more.
  virtual RenderSystem* InstallOnContext(GpuContext& c, std::string& err) {
    RenderInstallOptions o;
    o.context = &c;
    return InstallRender(*engine, o, &err);
  }
  void NoContext() { PT_SKIP_WITHOUT("GL ES 3 context"); }
  void NoRenderer(const std::string& err) { FAIL() << "no renderer on the GL context: " << err; }
  void TearDown() override {
    engine.reset();  // the renderer goes before its context
    if (context) context->Destroy();
  }
  std::unique_ptr<SdlGpuContext> context;
  RenderSystem* render = nullptr;
};

}  // namespace pt::test
