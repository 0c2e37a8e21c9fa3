// A lost GL context, as a phone reclaims it in the background: the SDL backend drops the
// context and makes a new one on the same offscreen surface, and the renderer makes every GPU
// object again from the data it keeps. A shipped level draws the same before and after, with
// no GL error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "levels/LevelSceneFixture.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdl/SdlGpuContext.h"
#include "support/Required.h"

namespace pt::test {
namespace {

constexpr int kWidth = 180, kHeight = 320;

// Made before the level's engine and gone after it, so the renderer never outlives its context.
struct OffscreenSurface {
  OffscreenSurface() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GpuContextDesc d;
    d.mode = GpuMode::Offscreen;
    d.width = kWidth;
    d.height = kHeight;
    live = surface.Create(d);
  }
  SdlGpuContext surface;
  bool live = false;
};

class GlContextLossTest : public OffscreenSurface, public LevelSceneTest {
 protected:
  GlContextLossTest() : LevelSceneTest(live ? &surface : nullptr, kWidth, kHeight) {}
  ~GlContextLossTest() override { engine.reset(); }

  // Two frames with no time passing (the second settles anything the first re-made), read back.
  RgbaImage StillFrame() {
    Frames(2, 0.0);
    RgbaImage img;
    EXPECT_TRUE(RenderSystem::Find()->renderer().ReadFrame(img));
    return img;
  }
  static int GlErrors() {
    int n = 0;
    while (gl::glGetError() != GL_NO_ERROR && n < 100) ++n;
    return n;
  }
};

// Channels of two frames more than 8 of 255 apart.
int Differing(const RgbaImage& a, const RgbaImage& b) {
  int n = 0;
  for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
    if (std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i])) > 8) ++n;
  return n;
}

TEST_F(GlContextLossTest, TheLevelDrawsTheSameInTheNewContext) {
  if (!live) PT_SKIP_WITHOUT("GL ES 3 context");
  RenderSystem& render = *RenderSystem::Find();
  Renderer& renderer = render.renderer();
  ASSERT_FALSE(renderer.IsNull());
  StartLevel(1);
  Steps(20);
  const RgbaImage before = StillFrame();
  const int draws = renderer.LastFrame().drawCalls;
  ASSERT_GT(draws, 10) << "a level frame draws the town";
  EXPECT_EQ(GlErrors(), 0);

  struct Case {
    const char* what;
    bool foundGone;  // the render textures' pixels cannot be read back (a phone's real loss)
  };
  for (const Case& c : {Case{"made again by the backend", false}, Case{"found gone on the return", true},
                        Case{"made again a second time", false}}) {
    SCOPED_TRACE(c.what);
    if (c.foundGone) render.ContextLost(false);
    ASSERT_TRUE(surface.RecreateContext());
    EXPECT_FALSE(renderer.IsNull()) << "the renderer draws on the new context";
    const RgbaImage after = StillFrame();
    EXPECT_EQ(GlErrors(), 0) << "no GL error in the new context";
    EXPECT_EQ(renderer.LastFrame().drawCalls, draws);
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    // Read back, the snow's imprint comes back as it was; found gone, it comes back clear,
    // which the few fresh marks of a standing start barely show.
    EXPECT_LE(Differing(before, after), static_cast<int>(before.pixels.size() / 1000));
  }
}

}  // namespace
}  // namespace pt::test
