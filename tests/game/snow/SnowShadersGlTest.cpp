// The snow's registered shaders drawn on GL through SDL's offscreen driver: the imprint's paint
// stamp, the depth camera's marks and the snow surface showing the imprint. Skipped where no
// GL ES 3 context can be made (failed under PT_REQUIRE_GL).
#include <gtest/gtest.h>

#include "game/snow/SnowShaders.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "support/GlFixture.h"

namespace pt::test {
namespace {

class SnowShadersGlTest : public GlEngineTest {
 protected:
  void SetUp() override { StartGl(64, 96); }
};

}  // namespace

TEST_F(SnowShadersGlTest, APaintStampDarkensItsSpotAndLeavesTheRest) {
  Renderer& r = render->renderer();
  TextureHandle rt = r.CreateRenderTexture({16, 16, TextureFormat::RGBA8, 0});
  r.Blit({}, rt);  // white
  Material paint(SnowShaders().paint);
  paint.SetVector("_UVCoordinate", {0.5f, 0.5f, 0, 0});
  paint.SetFloat("_Radius", 0.3f);
  r.Blit(rt, rt, &paint);
  RgbaImage img;
  ASSERT_TRUE(r.ReadTexture(rt, img));
  EXPECT_LT(Pixel(img, 8, 8).x, 0.1f);
  EXPECT_GT(Pixel(img, 0, 0).x, 0.9f);
}

TEST_F(SnowShadersGlTest, ADepthCameraUnderTheSnowMarksWhatTouchesTheSurface) {
  Scene& s = scene();
  auto marks = std::make_shared<RenderTexture>("Marks", RenderTextureDesc{64, 64, TextureFormat::RGBA8, 0});
  auto& camObj = s.CreateObject("DepthCam");
  camObj.transform().SetPose({0, -10, 0}, FromEuler({-90, 0, 0}));
  auto& cam = camObj.AddComponent<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 5;
  cam.nearClipPlane = 1;
  cam.farClipPlane = 30;
  cam.targetTexture = marks;
  cam.depthTextureMode = DepthTextureMode::Depth;
  Material depthMat(SnowShaders().depth);
  depthMat.SetFloat("_GroundDistance", 10);
  cam.imageEffect = [&](Renderer& r, TextureHandle src, TextureHandle dst) { r.Blit(src, dst, &depthMat); };
  auto box = [&](const Vec3& pos, const Vec3& size) {
    auto& o = s.CreateObject("Box");
    o.transform().SetPose(pos, kIdentity);
    o.transform().LocalScale(size);
    o.AddComponent<MeshRenderer>();
  };
  auto& ground = s.CreateObject("Ground");  // one-sided: invisible from below
  ground.transform().LocalScale({10, 1, 10});
  ground.AddComponent<MeshRenderer>().mesh = PrimitiveType::Plane;
  box({2, 0.3f, 3}, {1, 0.4f, 1});  // a wheel on the snow: its bottom 0.1 above the surface
  box({-2, 3, -3}, {1, 0.4f, 1});   // something high above it
  Frames(1);
  RgbaImage img;
  ASSERT_TRUE(render->renderer().ReadTexture(marks->Handle(), img));
  // Texture space of the surface: u = (x + 5) / 10, v = (z + 5) / 10; rows read top first.
  auto at = [&](float x, float z) {
    int px = static_cast<int>((x + 5) / 10 * 64), py = 63 - static_cast<int>((z + 5) / 10 * 64);
    return Pixel(img, px, py).x;
  };
  EXPECT_LT(at(2, 3), 0.1f);    // marked
  EXPECT_GT(at(-2, -3), 0.9f);  // too high to leave a track
  EXPECT_GT(at(-2, 3), 0.9f);   // bare surface
}

TEST_F(SnowShadersGlTest, TheSnowSurfaceShowsTheImprint) {
  Renderer& r = render->renderer();
  auto imprint = std::make_shared<RenderTexture>("Imprint", RenderTextureDesc{32, 32, TextureFormat::RGBA8, 0});
  r.Blit({}, imprint->Handle());
  Material paint(SnowShaders().paint);
  paint.SetVector("_UVCoordinate", {0.25f, 0.5f, 0, 0});
  paint.SetFloat("_Radius", 0.15f);
  r.Blit(imprint->Handle(), imprint->Handle(), &paint);
  auto& cam = scene().CreateObject("Main Camera");
  cam.Tag("MainCamera");
  cam.transform().SetPose({0, 10, 0}, FromEuler({90, 0, 0}));
  auto& c = cam.AddComponent<Camera>();
  c.orthographic = true;
  c.orthographicSize = 5;
  auto mat = std::make_shared<Material>(SnowShaders().surface);
  mat->SetColor("_TopColor", {1, 0, 0});
  mat->SetColor("_BottomColor", {0, 0, 1});
  mat->SetTexture("_ImprintTex", imprint);
  auto& g = scene().CreateObject("Snow");
  g.transform().LocalScale({10, 1, 10});
  auto& mr = g.AddComponent<MeshRenderer>();
  mr.mesh = PrimitiveType::Plane;
  mr.material = mat;
  Frames(1);
  RgbaImage img;
  ASSERT_TRUE(r.ReadFrame(img));
  // The camera looks down with +Z up the screen: u = 0.25 is a quarter across, v = 0.5 the middle.
  Vec3 cleared = Pixel(img, img.width / 4, img.height / 2);
  Vec3 deep = Pixel(img, img.width * 3 / 4, img.height / 2);
  EXPECT_GT(cleared.z, cleared.x);
  EXPECT_GT(deep.x, deep.z);
}

}  // namespace pt::test
