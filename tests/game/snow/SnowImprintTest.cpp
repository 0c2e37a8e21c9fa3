// The snow imprint: the depth camera's first image is white and later ones mark what touches
// the surface; the aggregation keeps marks and lets them fade back; clearing; painting with the
// pointer; the debug view's rectangle. GL cases run through SDL's offscreen driver and are
// skipped where no GL ES 3 context can be made (failed under PT_REQUIRE_GL).
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/snow/ClearImprintTexture.h"
#include "game/snow/DrawImprintTexture_GUI.h"
#include "game/snow/ImprintTextureAggregation.h"
#include "game/snow/PaintImprintTexture_Raycast.h"
#include "game/snow/RenderDepth.h"
#include "game/snow/SnowModule.h"
#include "game/snow/SnowShaders.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/sdl/SdlGpuContext.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSystem.h"
#include "support/GlFixture.h"
#include "support/SystemsFixture.h"

namespace pt::test {
namespace {

// A 10 x 10 snow area centred on the origin, seen from below by a depth camera 10 units down.
class ImprintGlTest : public GlEngineTest {
 protected:
  void SetUp() override {
    if (!StartGl(64, 64)) return;
    RegisterSnowComponents();
  }

  RenderDepth& DepthCamera() {
    auto& o = scene().CreateObject("DepthCam");
    o.transform().SetPose({0, -10, 0}, FromEuler({-90, 0, 0}));
    auto& cam = o.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 5;
    cam.nearClipPlane = 1;
    cam.farClipPlane = 30;
    cam.targetTexture = marks;
    auto& rd = o.AddComponent<RenderDepth>();
    rd.depthRenderMat = std::make_shared<Material>(SnowShaders().depth);
    rd.depthRenderMat->SetFloat("_GroundDistance", 10);
    return rd;
  }
  // The imprint, cleared white at the start, folding in the depth camera's marks and regrowing
  // by `regrowRate` a frame.
  void Aggregation(float regrowRate) {
    auto& agg = scene().CreateObject("Imprint").AddComponent<ImprintTextureAggregation>();
    agg.imprintTexture = imprint;
    agg.imprintAggregationMat = std::make_shared<Material>(SnowShaders().aggregate);
    agg.imprintAggregationMat->SetTexture("_MarkTex", marks);
    agg.imprintAggregationMat->SetFloat("_RegrowRate", regrowRate);
    agg.gameObject().AddComponent<ClearImprintTexture>().imprintTexture = imprint;
  }
  GameObject& Wheel(const Vec3& pos) {
    auto& o = scene().CreateObject("Wheel");
    o.transform().SetPose(pos, kIdentity);
    o.transform().LocalScale({1, 0.4f, 1});
    o.AddComponent<MeshRenderer>();
    return o;
  }
  // Brightness of a texture at world (x, z) over the area.
  float At(RenderTexture& tex, float x, float z) {
    RgbaImage img;
    EXPECT_TRUE(render->renderer().ReadTexture(tex.Handle(), img));
    if (img.pixels.empty()) return -1;
    int px = static_cast<int>((x + 5) / 10 * img.width),
        py = img.height - 1 - static_cast<int>((z + 5) / 10 * img.height);
    return Pixel(img, px, py).x;
  }

  // `marks` receives what the depth camera sees in the current frame; `imprint` gathers those
  // marks over time.
  std::shared_ptr<RenderTexture> marks =
      std::make_shared<RenderTexture>("Marks", RenderTextureDesc{64, 64, TextureFormat::RGBA8, 0});
  std::shared_ptr<RenderTexture> imprint =
      std::make_shared<RenderTexture>("Imprint", RenderTextureDesc{64, 64, TextureFormat::RGBA8, 0});
};

TEST_F(ImprintGlTest, FirstDepthImageIsWhiteThenTracksAppear) {
  RenderDepth& rd = DepthCamera();
  Wheel({2, 0.3f, 3});  // its bottom 0.1 above the surface
  Frames(1);
  EXPECT_TRUE(rd.Cleared());
  EXPECT_EQ(rd.gameObject().GetComponent<Camera>()->depthTextureMode, DepthTextureMode::Depth);
  EXPECT_GT(At(*marks, 2, 3), 0.99f) << "the first image is white whatever the camera sees";
  Frames(1);
  EXPECT_LT(At(*marks, 2, 3), 0.1f);
  // The point opposite the wheel must stay bright, which also catches an image turned by half a
  // circle.
  EXPECT_GT(At(*marks, -2, -3), 0.9f);
}

TEST_F(ImprintGlTest, AggregationKeepsMarksAndLetsThemFadeBack) {
  DepthCamera();
  Aggregation(0.05f);
  GameObject& wheel = Wheel({2, 0.3f, 3});
  Frames(4);
  EXPECT_LT(At(*imprint, 2, 3), 0.1f) << "marked";
  EXPECT_GT(At(*imprint, -2, 3), 0.95f) << "untouched";
  wheel.transform().Position({2, 5, 3});  // drives off
  Frames(6);
  float partly = At(*imprint, 2, 3);
  EXPECT_GT(partly, 0.15f) << "the mark is kept but fades back";
  EXPECT_LT(partly, 0.5f);
  Frames(20);
  EXPECT_GT(At(*imprint, 2, 3), 0.95f) << "back to untouched snow";
}

// Tracks that fade over half a minute regrow by far less than one 8-bit step a frame; the
// imprint keeps the fraction, so the mark still fades at the rate asked for instead of staying.
TEST_F(ImprintGlTest, ARegrowthBelowOneStepAFrameStillFades) {
  DepthCamera();
  Aggregation(0.001f);  // a quarter of a step
  GameObject& wheel = Wheel({2, 0.3f, 3});
  Frames(4);
  ASSERT_LT(At(*imprint, 2, 3), 0.02f) << "marked";
  wheel.transform().Position({2, 5, 3});
  Frames(150);
  const float faded = At(*imprint, 2, 3);
  EXPECT_GT(faded, 0.11f);
  EXPECT_LT(faded, 0.19f);
  EXPECT_GT(At(*imprint, -2, 3), 0.99f) << "untouched snow stays white";
}

class ImprintClearTest : public ImprintGlTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ImprintClearTest, ClearOnStartDecidesWhetherTheOldContentStays) {
  Material paint(SnowShaders().paint);
  paint.SetFloat("_Radius", 0.2f);
  render->renderer().Blit({}, imprint->Handle());
  render->renderer().Blit(imprint->Handle(), imprint->Handle(), &paint);  // a dark spot in the middle
  ASSERT_LT(At(*imprint, 0, 0), 0.1f);
  auto& clear = scene().CreateObject("Clear").AddComponent<ClearImprintTexture>();
  clear.ClearOnStart = GetParam();
  clear.imprintTexture = imprint;
  Frames(2);
  if (GetParam())
    EXPECT_GT(At(*imprint, 0, 0), 0.99f);
  else
    EXPECT_LT(At(*imprint, 0, 0), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImprintClearTest, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "Cleared" : "Kept"); });

// Headless (null renderer): the pointer's ray finds the texture coordinate it paints at.
class ImprintHeadlessTest : public SystemsTest {
 protected:
  ImprintHeadlessTest() : SystemsTest(TestSystems(Systems::Physics | Systems::Render)) {
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterSnowComponents();
  }
};

TEST_F(ImprintHeadlessTest, PaintingCastsThroughThePointerAndStampsAtTheHitsTextureCoordinate) {
  auto& ground = scene().CreateObject("Ground");
  ground.AddComponent<MeshCollider>().Mesh(MeshCollider::Plane(10, 10));
  auto& camObj = scene().CreateObject("Main Camera");
  camObj.transform().SetPose({0, 10, 0}, FromEuler({90, 0, 0}));
  auto& cam = camObj.AddComponent<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 5;
  auto& p = scene().CreateObject("Painter").AddComponent<PaintImprintTexture_Raycast>();
  p.mainCam = &cam;
  p.imprintTexture = std::make_shared<RenderTexture>("Imprint", RenderTextureDesc{});
  p.paintMaterial = std::make_shared<Material>(SnowShaders().paint);
  Frames(1);
  // The screen's centre looks at the area's centre; three quarters across is x = +2.5.
  float w = static_cast<float>(cam.PixelWidth()), h = static_cast<float>(cam.PixelHeight());
  ASSERT_TRUE(p.PaintAt({w / 2 + h / 4, h / 2}));
  Vec4 uv = p.paintMaterial->GetVector("_UVCoordinate");
  EXPECT_NEAR(uv.x, 0.75f, 0.01f);
  EXPECT_NEAR(uv.y, 0.5f, 0.01f);
  EXPECT_EQ(uv.z, 0.0f);
  ground.SetActive(false);
  EXPECT_FALSE(p.PaintAt({w / 2, h / 2})) << "nothing hit: nothing painted";
}

TEST_F(ImprintHeadlessTest, DebugViewIsASquareOfTheChosenSizeAtTheTopLeft) {
  auto& gui = scene().CreateObject("Gui").AddComponent<DrawImprintTexture_GUI>();
  std::string err;
  LoadContext ctx;
  // The size can be read from a name such as "x512" or from a plain number such as 1024.
  ASSERT_TRUE(ReadComponentField(gui, "imprintTextureSize", "x512", ctx, err)) << err;
  Vec4 r;
  ASSERT_TRUE(gui.ViewRect(r));
  EXPECT_EQ(r, Vec4(0, 0, 512, 512));
  ASSERT_TRUE(ReadComponentField(gui, "imprintTextureSize", 1024, ctx, err)) << err;
  EXPECT_EQ(gui.imprintTextureSize, DrawImprintTexture_GUI::ImprintTextureSize::x1024);
  ASSERT_TRUE(ReadComponentField(gui, "imprintTextureSize", "none", ctx, err)) << err;
  // With "none" there is no rectangle to draw, and ViewRect says so by returning false.
  EXPECT_FALSE(gui.ViewRect(r));
  // 300 matches no listed size, so the read fails, and the message must name valid choices such as
  // x256.
  EXPECT_FALSE(ReadComponentField(gui, "imprintTextureSize", 300, ctx, err));
  EXPECT_NE(err.find("x256"), std::string::npos) << err;
}

}  // namespace
}  // namespace pt::test
