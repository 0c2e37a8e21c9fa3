// The GL renderer through SDL's offscreen driver (EGL pbuffer on llvmpipe): a tiny scene is
// drawn and its pixels read back. Skipped where no GL ES 3 context can be made (failed under
// PT_REQUIRE_GL).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/Camera.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/DebugUi.h"
#include "platform/sdl/SdlDebugOverlay.h"
#include "platform/sdl/SdlGpuContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSystem.h"
#include "support/GlFixture.h"

namespace pt::test {
namespace {

class OffscreenTest : public GlEngineTest {
 protected:
  void SetUp() override { StartGl(64, 96); }
};

std::shared_ptr<Material> Colored(const Color& c) {
  auto m = std::make_shared<Material>(ShaderId::Standard);
  m->SetColor("_Color", c);
  return m;
}

TEST_F(OffscreenTest, SkyGroundAndARedBoxLandWhereTheCameraPutsThem) {
  Scene& s = scene();
  auto& cam = s.CreateObject("Main Camera");
  cam.Tag("MainCamera");
  cam.transform().SetPose({0, 4, -10}, FromEuler({15, 0, 0}));
  cam.AddComponent<Camera>();
  auto& env = s.CreateObject("Env").AddComponent<RenderEnvironment>();
  env.skyColor = Color(0.2f, 0.4f, 0.9f);
  env.fog = false;
  auto& sun = s.CreateObject("Sun");
  sun.transform().EulerAngles({60, 20, 0});
  sun.AddComponent<Light>().shadows = true;
  auto& ground = s.CreateObject("Ground");
  ground.transform().LocalScale({100, 1, 100});
  auto& gr = ground.AddComponent<MeshRenderer>();
  gr.mesh = PrimitiveType::Plane;
  gr.material = Colored({0.9f, 0.9f, 0.9f});
  auto& box = s.CreateObject("Box");
  box.transform().SetPose({0, 1, 0}, kIdentity);
  box.transform().LocalScale({2, 2, 2});
  box.AddComponent<MeshRenderer>().material = Colored({0.9f, 0.1f, 0.1f});
  Frames(2);

  RgbaImage img;
  ASSERT_TRUE(render->renderer().ReadFrame(img));
  ASSERT_EQ(img.width, 64);
  ASSERT_EQ(img.height, 96);
  // Where the box centre projects: red, the red channel well above the others.
  Camera* c = Camera::Main();
  Vec3 sp = c->WorldToScreenPoint({0, 1, -1});
  Vec3 red = Pixel(img, static_cast<int>(sp.x), img.height - 1 - static_cast<int>(sp.y));
  EXPECT_GT(red.x, 0.5f);
  EXPECT_LT(red.y, 0.25f);
  EXPECT_LT(red.z, 0.25f);
  // The top row is sky (the clear colour, exactly).
  Vec3 sky = Pixel(img, 32, 0);
  EXPECT_NEAR(sky.x, 0.2f, 0.01f);
  EXPECT_NEAR(sky.z, 0.9f, 0.01f);
  // The bottom row is lit ground: grey-white.
  Vec3 g = Pixel(img, 5, 95);
  EXPECT_GT(g.x, 0.6f);
  EXPECT_NEAR(g.x, g.y, 0.1f);
  EXPECT_GT(render->renderer().LastFrame().drawCalls, 0);

  // A second render of the same frame gives the same pixels.
  Frames(1);
  RgbaImage again;
  ASSERT_TRUE(render->renderer().ReadFrame(again));
  EXPECT_EQ(img.pixels, again.pixels);

  // At half resolution the frame is drawn smaller and scaled up: same size, same layout.
  render->renderer().Settings().resolutionScale = 0.5f;
  Frames(1);
  RgbaImage half;
  ASSERT_TRUE(render->renderer().ReadFrame(half));
  ASSERT_EQ(half.width, 64);
  Vec3 halfRed = Pixel(half, static_cast<int>(sp.x), half.height - 1 - static_cast<int>(sp.y));
  EXPECT_GT(halfRed.x, 0.5f);
  EXPECT_LT(halfRed.y, 0.25f);
  EXPECT_NEAR(Pixel(half, 32, 0).z, 0.9f, 0.02f);
  render->renderer().Settings().resolutionScale = 1;

  // Screenshots are PNG files.
  std::string path =
      (std::filesystem::temp_directory_path() / ("pt_render_shot_" + std::to_string(::getpid()) + ".png")).string();
  std::string err;
  ASSERT_TRUE(render->CaptureNow(path, err)) << err;
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  std::filesystem::remove(path);
}

// Draws a lamp reaches are lit by it; the rest take the form of the shaders without lamps and
// show the ambient light alone.
TEST_F(OffscreenTest, ALampLightsWhatItReachesAndNothingElse) {
  Scene& s = scene();
  auto& cam = s.CreateObject("Main Camera");
  cam.Tag("MainCamera");
  cam.transform().SetPose({0, 12, 0}, FromEuler({90, 0, 0}));  // straight down
  cam.AddComponent<Camera>();
  auto& env = s.CreateObject("Env").AddComponent<RenderEnvironment>();  // no sun: night
  env.fog = false;
  env.ambientSkyColor = env.ambientGroundColor = Color(0.2f, 0.2f, 0.2f);
  auto& lamp = s.CreateObject("Lamp");
  lamp.transform().SetPose({-3, 2, 0}, kIdentity);
  Light& l = lamp.AddComponent<Light>();
  l.type = LightKind::Point;
  l.color = Color(1, 1, 1);
  l.intensity = 2;
  l.range = 4;
  auto place = [&](const char* name, PrimitiveType mesh, Vec3 at) {
    auto& o = s.CreateObject(name);
    o.transform().SetPose(at, kIdentity);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material = Colored({0.8f, 0.8f, 0.8f});
  };
  place("Near", PrimitiveType::Box, {-3, 0, 0});   // under the lamp
  place("Far", PrimitiveType::Sphere, {3, 0, 0});  // out of its range: another draw
  Frames(2);

  RgbaImage img;
  ASSERT_TRUE(render->renderer().ReadFrame(img));
  Camera* c = Camera::Main();
  auto at = [&](Vec3 p) {
    Vec3 sp = c->WorldToScreenPoint(p);
    return Pixel(img, static_cast<int>(sp.x), img.height - 1 - static_cast<int>(sp.y));
  };
  Vec3 near = at({-3, 0.5f, 0}), far = at({3, 0.5f, 0});
  EXPECT_GT(near.x, 0.4f);                 // the lamp's light on the box's top
  EXPECT_NEAR(far.x, 0.8f * 0.2f, 0.04f);  // the ambient alone
  EXPECT_NEAR(Pixel(img, 2, 2).x, env.skyColor.r, 0.02f);
}

// The fog grows with the depth along the view; worked out at the vertices, it still comes out
// right in the middle of a plane whose corners are far out of sight.
TEST_F(OffscreenTest, FogFollowsTheDepthAcrossAWidePlane) {
  Scene& s = scene();
  auto& cam = s.CreateObject("Main Camera");
  cam.Tag("MainCamera");
  cam.transform().SetPose({0, 2, 0}, FromEuler({10, 0, 0}));
  cam.AddComponent<Camera>();
  auto& env = s.CreateObject("Env").AddComponent<RenderEnvironment>();
  env.fogColor = Color(1, 0, 1);
  env.fogStart = 5;
  env.fogEnd = 20;
  auto& ground = s.CreateObject("Ground");
  ground.transform().LocalScale({400, 1, 400});
  auto& gr = ground.AddComponent<MeshRenderer>();
  gr.mesh = PrimitiveType::Plane;
  auto unlit = std::make_shared<Material>(ShaderId::Unlit);
  unlit->SetColor("_Color", Color(0, 0.8f, 0));
  gr.material = unlit;
  Frames(2);

  RgbaImage img;
  ASSERT_TRUE(render->renderer().ReadFrame(img));
  Camera* c = Camera::Main();
  const Vec3 forward = c->transform().Forward();
  struct Case {
    float z;
  } cases[] = {{3}, {9}, {12.5f}, {16}, {60}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.z);
    Vec3 p(0, 0, k.z);
    Vec3 sp = c->WorldToScreenPoint(p);
    Vec3 px = Pixel(img, static_cast<int>(sp.x), img.height - 1 - static_cast<int>(sp.y));
    float f = std::clamp((glm::dot(p - Vec3(0, 2, 0), forward) - 5) / 15, 0.0f, 1.0f);
    EXPECT_NEAR(px.x, f, 0.06f);
    EXPECT_NEAR(px.y, 0.8f * (1 - f), 0.06f);
  }
}

TEST_F(OffscreenTest, BlitsThroughMaterialsIntoRenderTextures) {
  Renderer& r = render->renderer();
  TextureHandle rt = r.CreateRenderTexture({16, 16, TextureFormat::RGBA8, 0});
  r.Blit({}, rt);  // white
  Material tint(ShaderId::Blit);
  tint.SetColor("_Color", {0.5f, 1, 0, 1});
  r.Blit(rt, rt, &tint);  // into itself: through a temporary
  RgbaImage img;
  ASSERT_TRUE(r.ReadTexture(rt, img));
  Vec3 p = Pixel(img, 8, 8);
  EXPECT_NEAR(p.x, 0.5f, 0.01f);
  EXPECT_NEAR(p.y, 1.0f, 0.01f);
  EXPECT_NEAR(p.z, 0.0f, 0.01f);
  // Blits in place chain: each reads what the last one left, and the pool keeps one temporary.
  r.Blit(rt, rt, &tint);
  r.Blit(rt, rt, &tint);
  ASSERT_TRUE(r.ReadTexture(rt, img));
  EXPECT_NEAR(Pixel(img, 8, 8).x, 0.125f, 0.01f);
  EXPECT_EQ(r.TemporaryPoolSize(), 1);
}

// A shader registered after the backend started builds on its first draw; registering it again
// (a second install) changes nothing, and scene data finds it by name.
TEST_F(OffscreenTest, AShaderRegisteredLaterDrawsOnItsFirstUse) {
  static const ShaderProperty kProps[] = {{"_Gain", PropertyType::Float, {0.5f, 0, 0, 0}}};
  const ShaderInfo info{"TestHalve", kProps, true, false, R"(
uniform float _Gain;
void main() { o_Color = vec4(texture(_MainTex, v_UV).rgb * _Gain, 1.0); }
)"};
  const std::optional<ShaderId> id = RegisterShader(info);
  ASSERT_TRUE(id);
  EXPECT_GE(static_cast<int>(*id), kEngineShaderCount);
  EXPECT_EQ(RegisterShader(info), id);
  EXPECT_EQ(FindShader("TestHalve"), id);
  Renderer& r = render->renderer();
  TextureHandle rt = r.CreateRenderTexture({16, 16, TextureFormat::RGBA8, 0});
  r.Blit({}, rt);  // white
  Material halve(*id);
  r.Blit(rt, rt, &halve);
  RgbaImage img;
  ASSERT_TRUE(r.ReadTexture(rt, img));
  EXPECT_NEAR(Pixel(img, 8, 8).y, 0.5f, 0.01f);
}

TEST_F(OffscreenTest, ScreenLayersDrawOverTheSceneInScreenPixels) {
  auto& cam = scene().CreateObject("Main Camera");
  cam.AddComponent<Camera>().clearFlags = ClearMode::Color;
  cam.GetComponent<Camera>()->backgroundColor = Color(0, 0, 0);
  // A 2 x 1 texture: green then blue, as a UI atlas would upload it.
  const uint8_t px[8] = {0, 255, 0, 255, 0, 0, 255, 255};
  TextureHandle tex = render->renderer().CreateTexture(2, 1, px);
  render->renderer().Settings().resolutionScale = 0.5f;  // the layer still lands on whole pixels
  render->AddScreenLayer([&](RenderSystem::ScreenBatch& b) {
    // The lower-left quarter of the screen, sampling the green texel.
    Color white(1, 1, 1, 1);
    b.vertices = {{{0, 0}, {0.25f, 0.5f}, white},
                  {{32, 0}, {0.25f, 0.5f}, white},
                  {{32, 48}, {0.25f, 0.5f}, white},
                  {{0, 48}, {0.25f, 0.5f}, white}};
    b.indices = {0, 1, 2, 0, 2, 3};
    b.texture = tex;
  });
  Frames(1);
  RgbaImage img;
  ASSERT_TRUE(render->renderer().ReadFrame(img));
  Vec3 in = Pixel(img, 10, 95 - 10);  // lower left
  Vec3 out = Pixel(img, 50, 10);      // upper right
  EXPECT_GT(in.y, 0.9f);
  EXPECT_LT(in.z, 0.1f);
  EXPECT_LT(out.y, 0.1f);
  EXPECT_EQ(render->renderer().LastFrame().drawCalls, 1);  // the scene is empty: just the layer
}

TEST_F(OffscreenTest, DebugOverlayDrawsOverTheFrameAndItsPanels) {
  auto& cam = scene().CreateObject("Main Camera");
  cam.Tag("MainCamera");
  cam.AddComponent<Camera>().clearFlags = ClearMode::Color;
  cam.GetComponent<Camera>()->backgroundColor = Color(0, 0, 0);
  int panelCalls = 0;
  render->AddDebugPanel("Testing", [&] {
    ++panelCalls;
    DebugUi::Text("hello");
  });
  DebugUi::Text("outside a frame: ignored");
  DebugOverlay overlay;
  auto platform = MakeSdlOverlayPlatform(*context);
  ASSERT_TRUE(overlay.Init(*context, *platform));
  Frames(1);
  overlay.Draw(*engine);  // hidden: draws nothing
  RgbaImage before;
  ASSERT_TRUE(render->renderer().ReadFrame(before));
  EXPECT_EQ(panelCalls, 0);
  overlay.Visible(true);
  Frames(1);
  overlay.Draw(*engine);
  RgbaImage after;
  ASSERT_TRUE(render->renderer().ReadFrame(after));
  EXPECT_EQ(panelCalls, 1);
  EXPECT_NE(before.pixels, after.pixels);  // the panel's window is on the frame
  overlay.Shutdown();
}

}  // namespace
}  // namespace pt::test
