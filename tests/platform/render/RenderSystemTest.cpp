// The render system over the null backend: components run headless with no GL call.
#include <gtest/gtest.h>

#include "platform/data/AssetDatabase.h"
#include "platform/render/Camera.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/ScreenCapture.h"
#include "RenderFixture.h"

namespace pt::test {
namespace {

// Scenes built in code or loaded from JSON run through the render system on the null backend, and
// the tests read back what a frame leaves behind: statistics, collected items, lighting, pool
// counts. The usual path is to make objects with the fixture's Make, let Frames run the engine,
// then ask render or renderer() for the result. Those results describe the last frame run, so a
// changed component needs another Frames call before its effect can be checked. Two tests at the
// end check the data side instead, loading MeshRenderer and Camera fields and matching error text.
// This helper makes a new material per call, so tests that need sharing must pass the same pointer
// around.
std::shared_ptr<Material> Colored(const Color& c) {
  auto m = std::make_shared<Material>(ShaderId::Standard);
  m->SetColor("_Color", c);
  return m;
}

TEST_F(RenderTest, HeadlessRunDrawsEverythingThroughTheNullBackendWithoutGl) {
  auto& cam = Make("Main Camera", {0, 10, -10});
  cam.Tag("MainCamera");
  cam.transform().EulerAngles({45, 0, 0});
  cam.AddComponent<Camera>();
  Make("Sun").AddComponent<Light>();
  auto shared = Colored({1, 0, 0});
  for (int i = 0; i < 50; ++i) {
    // The boxes form a grid of ten columns and five rows; i / 10 is an integer division, so box 37
    // lands at x 2, z 3.
    auto& box = Make("Box" + std::to_string(i), {static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10)});
    box.AddComponent<MeshRenderer>().material = shared;
  }
  auto& fx = Make("Spray");
  fx.AddComponent<ParticleSystem>().Emit(20);
  Frames(3);

  EXPECT_TRUE(renderer().IsNull());
  // These two checks show that no GL entry points were loaded, and the call count after them shows
  // that the drawing path still ran. Without that count, a renderer that did nothing at all would
  // pass too.
  EXPECT_FALSE(gl::Loaded());
  EXPECT_EQ(gl::glDrawElementsInstanced, nullptr);  // nothing could have reached GL
  EXPECT_GT(renderer().Backend().Calls(), 0u);
  const FrameStats& s = renderer().LastFrame();
  // 50 boxes of one material are one instanced draw, plus their shadow pass and the particles.
  EXPECT_EQ(s.itemsDrawn, 50 + fx.GetComponent<ParticleSystem>()->ParticleCount());
  EXPECT_EQ(s.drawCalls, 3);
  EXPECT_EQ(s.shadowDrawCalls, 1);
  // A box has 12 triangles and is drawn twice, once in view and once into the shadow map, while a
  // particle is two triangles drawn once. With 20 particles alive that is 1200 + 40 = 1240. The
  // live count is read from the system, not fixed at 20.
  EXPECT_EQ(s.triangles, 2 * 50 * 12 + 2 * fx.GetComponent<ParticleSystem>()->ParticleCount());
  // A screenshot cannot be read without a GPU: it is dropped, not a crash.
  ScreenCapture::CaptureScreenshot("never.png");
  // There is nothing to assert here: the request is handled while this frame runs, and finishing
  // the frame is the check.
  Frames(1);
}

// Headless, a run may prepare only one frame in N: the others make no backend call and collect
// nothing, and the one prepared counts as a whole frame.
TEST_F(RenderTest, WithTheNullBackendOnlyOneFrameInNIsPrepared) {
  auto& cam = Make("Main Camera", {0, 10, -10});
  cam.Tag("MainCamera");
  cam.transform().EulerAngles({45, 0, 0});
  cam.AddComponent<Camera>();
  for (int i = 0; i < 5; ++i)
    Make("Box" + std::to_string(i), {static_cast<float>(i), 0, 0}).AddComponent<MeshRenderer>();
  struct Case {
    int every;
    // Six is a multiple of 3, so any six frames in a row hold exactly two prepared ones, wherever
    // the count starts. An interval of 0 prepares none.
    long drawnOfSix;  // frames prepared of six in a row
  };
  for (const Case& c : {Case{1, 6}, Case{3, 2}, Case{0, 0}}) {
    SCOPED_TRACE(c.every);
    Frames(1);  // this frame as it was
    render->NullDrawEvery(c.every);
    EXPECT_EQ(render->NullDrawEvery(), c.every);
    std::vector<bool> seen;
    for (int f = 0; f < 6; ++f) {
      // The answer has to be taken before Frames runs, because it is a forecast for the coming
      // frame. LastFrameDrawn and the backend's call counter must then both agree with it.
      const bool announced = render->DrawsThisFrame();
      // The counter keeps growing over the run, so a frame's own calls show up as the difference
      // from this value.
      const uint64_t calls = renderer().Backend().Calls();
      Frames(1);
      EXPECT_EQ(render->LastFrameDrawn(), announced) << "frame " << f;
      EXPECT_EQ(renderer().Backend().Calls() > calls, announced) << "frame " << f;
      if (announced) {
        EXPECT_EQ(renderer().LastFrame().itemsDrawn, 5);
      }
      seen.push_back(announced);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), c.drawnOfSix);
    // A count of two would also fit two prepared frames side by side, so this looks for neighbours
    // that were both drawn. With an interval of 1 all frames are neighbours, and with 0 there are
    // none to compare.
    if (c.every > 1) {
      EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end(), [](bool a, bool b) { return a && b; }), seen.end());
    }
  }
}

// A caster enters the shadow map only if its shadow can fall on something the camera sees:
// its sphere swept along the light down to the lowest visible box must reach the view.
TEST_F(RenderTest, ShadowCastersAreOnlyThoseWhoseShadowCanReachTheView) {
  auto& cam = Make("Main Camera", {0, 10, -10});
  cam.Tag("MainCamera");
  cam.transform().EulerAngles({45, 0, 0});  // sees the ground from z -7 to z 27
  cam.AddComponent<Camera>();
  auto& sun = Make("Sun");
  sun.AddComponent<Light>();
  auto& ground = Make("Ground").AddComponent<MeshRenderer>();
  ground.mesh = PrimitiveType::Plane;
  // With the ground out of the shadow pass, the shadow draw count depends on the caster alone and
  // is either 1 or 0.
  ground.castShadows = false;
  ground.material = Colored({1, 1, 1});
  ground.transform().LocalScale({200, 1, 200});
  auto& caster = Make("Caster").AddComponent<MeshRenderer>();
  caster.material = Colored({1, 0, 0});
  struct Case {
    const char* name;
    float sunPitch;  // degrees down toward +z
    Vec3 position, scale;
    bool drawn;
  };
  // The sun has no yaw, so shadows run along +z and never sideways. At pitch 50 a point at height
  // h throws its shadow h / tan 50, about 0.84 h, further on. Behind the camera at z -12, the unit
  // box with its top at 1 reaches only about z -10.7, short of the visible ground at -7. The tower
  // with its top at 20 reaches about z 5, which is in view.
  const Case cases[] = {
      {"in view", 50, {0, 0.5f, 0}, {1, 1, 1}, true},
      {"behind the camera, short shadow", 50, {0, 0.5f, -12}, {1, 1, 1}, false},
      {"behind the camera, shadow runs into view", 50, {0, 10, -12}, {1, 20, 1}, true},
      {"far to the side", 50, {45, 0.5f, 10}, {1, 1, 1}, false},
      {"far to the side under a low sun (unbounded shadow)", 2, {45, 0.5f, 10}, {1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    // The same sun and caster are reused, so pitch, position and scale are all set again for every
    // case and nothing carries over from the one before.
    sun.transform().EulerAngles({c.sunPitch, 0, 0});
    caster.transform().Position(c.position);
    caster.transform().LocalScale(c.scale);
    Frames(1);
    EXPECT_EQ(renderer().LastFrame().shadowDrawCalls, c.drawn ? 1 : 0) << c.name;
  }
  // A blended ground receives shadows too: alone in view (the caster is on a layer the camera
  // leaves out), it still sets the floor.
  auto glass = Colored({1, 1, 1, 0.5f});
  glass->Blend(BlendMode::Alpha);
  ground.SharedMaterial(glass);
  caster.gameObject().Layer(5);
  // Clearing bit 5 hides layer 5 from this camera and leaves the other layers visible. The mask
  // does not take the caster out of the shadow pass, so one item is drawn and one shadow draw
  // remains.
  cam.GetComponent<Camera>()->cullingMask = ~(1 << 5);
  // The last case left the sun at 2 degrees and the caster far to the side, so both are put back
  // to the plain in-view setup.
  sun.transform().EulerAngles({50, 0, 0});
  caster.transform().Position({0, 0.5f, 0});
  caster.transform().LocalScale({1, 1, 1});
  Frames(1);
  EXPECT_EQ(renderer().LastFrame().itemsDrawn, 1);
  EXPECT_EQ(renderer().LastFrame().shadowDrawCalls, 1) << "over a blended ground";
}

TEST_F(RenderTest, MaterialInstanceOnWriteLeavesTheSharedMaterialAlone) {
  auto shared = Colored({0, 0, 1});
  auto& a = Make("A").AddComponent<MeshRenderer>();
  auto& b = Make("B", {2, 0, 0}).AddComponent<MeshRenderer>();
  a.material = shared;
  b.material = shared;
  EXPECT_EQ(&a.DrawMaterial(), shared.get());

  // The first call to MaterialInstance gives this renderer its own copy, and the colour is written
  // there. The shared material, and B which still uses it, keep their blue.
  a.MaterialInstance().SetColor("_Color", {1, 0, 0});
  EXPECT_EQ(shared->GetColor("_Color"), Color(0, 0, 1));
  EXPECT_EQ(b.DrawMaterial().GetColor("_Color"), Color(0, 0, 1));
  EXPECT_EQ(a.DrawMaterial().GetColor("_Color"), Color(1, 0, 0));
  EXPECT_NE(&a.DrawMaterial(), shared.get());
  // The second write goes to the same instance.
  Material* inst = &a.MaterialInstance();
  a.MaterialInstance().SetVector("_UVCoordinate", {0.25f, 0.75f, 0, 0});
  // The pointer must stay the same across writes; a fresh copy per call would lose the red set
  // earlier.
  EXPECT_EQ(inst, &a.MaterialInstance());
  EXPECT_FALSE(shared->HasProperty("_UVCoordinate"));
  // A new shared material drops the instance.
  a.SharedMaterial(Colored({0, 1, 0}));
  EXPECT_FALSE(a.HasMaterialInstance());
  EXPECT_EQ(a.DrawMaterial().GetColor("_Color"), Color(0, 1, 0));
}

TEST_F(RenderTest, DisabledRendererIsNotDrawnAndBoundsFollowTheTransform) {
  auto& o = Make("Box", {10, 1, 0});
  o.transform().LocalScale({2, 2, 4});
  auto& r = o.AddComponent<MeshRenderer>();
  Make("Cam").AddComponent<Camera>();
  // The unit box is scaled to half sizes 1, 1 and 2 around (10, 1, 0), which gives x 9 to 11, y 0
  // to 2 and z -2 to 2.
  Bounds b = r.WorldBounds();
  EXPECT_EQ(b.min, Vec3(9, 0, -2));
  EXPECT_EQ(b.max, Vec3(11, 2, 2));
  Frames(1);
  EXPECT_EQ(render->LastItems().size(), 1u);
  r.Enabled(false);
  Frames(1);
  EXPECT_TRUE(render->LastItems().empty());
  o.SetActive(false);
  // The renderer is enabled again after its object is made inactive, so the empty list below can
  // only come from the inactive object.
  r.Enabled(true);
  Frames(1);
  EXPECT_TRUE(render->LastItems().empty());
}

TEST_F(RenderTest, DebugLinesAreDrawnByTheFrameCameraAndClearedEachFrame) {
  Make("Cam").AddComponent<Camera>();
  render->Debug().WireBox({0, 0, 5}, {1, 1, 1}, {1, 0, 0});
  render->Debug().WireSphere({0, 0, 5}, 1, {0, 1, 0}, 8);
  render->Debug().Line({0, 0, 0}, {1, 1, 1}, {0, 0, 1});
  // A box has 12 edges, a sphere is three circles of 8 segments as asked, and the single line adds
  // one: 12 + 24 + 1 = 37.
  EXPECT_EQ(render->Debug().LineCount(), 12 + 3 * 8 + 1);
  Frames(1);
  EXPECT_EQ(renderer().LastFrame().debugLines, 37);
  EXPECT_EQ(render->Debug().LineCount(), 0);
  render->Debug().enabled = false;
  render->Debug().Line({0, 0, 0}, {1, 1, 1}, {0, 0, 1});
  // While disabled, lines are refused when they are added rather than skipped at draw time, so the
  // count is 0 without running a frame.
  EXPECT_EQ(render->Debug().LineCount(), 0);
}

TEST_F(RenderTest, LightsAndEnvironmentMakeTheFrameLighting) {
  Frames(1);
  EXPECT_TRUE(render->FrameLighting().sun.enabled);  // a bare scene gets the default sun
  auto& env = Make("Env").AddComponent<RenderEnvironment>();
  env.skyColor = Color(0, 0, 0.2f);
  Frames(1);
  EXPECT_FALSE(render->FrameLighting().sun.enabled);  // night: the scene lights itself
  EXPECT_EQ(render->FrameLighting().skyColor, Color(0, 0, 0.2f));
  auto& moon = Make("Moon");
  // A light shines along its forward axis; a pitch of 90 turns that from +z to straight down,
  // hence the direction y of -1 below.
  moon.transform().EulerAngles({90, 0, 0});
  // The type is left at its default, which fills the sun slot of the lighting. The spot light made
  // next goes to the local lights instead.
  moon.AddComponent<Light>().intensity = 0.2f;
  auto& head = Make("Headlight", {1, 1, 0});
  auto& spot = head.AddComponent<Light>();
  spot.type = LightKind::Spot;
  Frames(1);
  const Lighting& l = render->FrameLighting();
  EXPECT_TRUE(l.sun.enabled);
  EXPECT_FLOAT_EQ(l.sun.intensity, 0.2f);
  EXPECT_NEAR(l.sun.direction.y, -1, 1e-5f);  // pointing down
  // This has to stop the test on failure, since the next lines index the first element.
  ASSERT_EQ(l.localLights.size(), 1u);
  EXPECT_EQ(l.localLights[0].type, LightType::Spot);
  EXPECT_EQ(l.localLights[0].position, Vec3(1, 1, 0));
  spot.Enabled(false);  // headlights off
  Frames(1);
  EXPECT_TRUE(render->FrameLighting().localLights.empty());
}

TEST_F(RenderTest, TemporaryRenderTexturesComeBackFromThePool) {
  RenderTextureDesc d{128, 64, TextureFormat::RGBA8, 0};
  TextureHandle t1 = Graphics::GetTemporary(d);
  EXPECT_EQ(renderer().TemporariesInUse(), 1);
  Graphics::ReleaseTemporary(t1);
  TextureHandle t2 = Graphics::GetTemporary(d);
  EXPECT_EQ(t1, t2);  // reused, not made again
  TextureHandle other = Graphics::GetTemporary({128, 64, TextureFormat::RGBA8, 24});
  EXPECT_NE(other, t2);  // another description is another texture
  // The pool size counts textures in use as well as free ones: both are still held here, and the
  // size is still 2 after they are released.
  EXPECT_EQ(renderer().TemporaryPoolSize(), 2);
  Graphics::ReleaseTemporary(t2);
  Graphics::ReleaseTemporary(other);

  // A blit of a texture into itself goes through a pooled temporary that is given back.
  TextureHandle target = renderer().CreateRenderTexture(d);
  Material tint(ShaderId::Blit);
  // The target has the same description as the released t2, so all five blits can borrow that one
  // entry and the pool does not grow. The target itself was created outside the pool and is not
  // counted.
  for (int i = 0; i < 5; ++i) Graphics::Blit(target, target, &tint);
  EXPECT_EQ(renderer().TemporaryPoolSize(), 2);
  EXPECT_EQ(renderer().TemporariesInUse(), 0);
  // A temporary kept past the end of its frame is reclaimed rather than leaked.
  Graphics::GetTemporary({32, 32, TextureFormat::RGBA8, 0});
  Frames(1);
  EXPECT_EQ(renderer().TemporariesInUse(), 0);
}

TEST_F(RenderTest, StaleTextureHandlesAreIgnored) {
  TextureHandle t = renderer().CreateRenderTexture({16, 16, TextureFormat::RGBA8, 0});
  renderer().DestroyTexture(t);
  EXPECT_FALSE(renderer().IsValid(t));
  TextureHandle again = renderer().CreateRenderTexture({16, 16, TextureFormat::RGBA8, 0});
  EXPECT_FALSE(renderer().IsValid(t));  // same slot, new generation
  EXPECT_TRUE(renderer().IsValid(again));
  renderer().Blit(t, again);  // a stale source reads as white, no crash
  renderer().CopyTexture(t, again);
  // The renderer's own white texture cannot be destroyed through its handle; blits with a stale
  // source depend on it.
  renderer().DestroyTexture(renderer().WhiteTexture());
  EXPECT_TRUE(renderer().IsValid(renderer().WhiteTexture()));
}

TEST_F(RenderTest, CameraImageEffectGetsTheImageAndADepthTexture) {
  auto& cam = Make("DepthCam", {0, 10, 0});
  auto& c = cam.AddComponent<Camera>();
  c.depthTextureMode = DepthTextureMode::Depth;
  c.targetTexture = std::make_shared<RenderTexture>("Imprint", RenderTextureDesc{64, 64, TextureFormat::RGBA8, 0});
  int calls = 0;
  TextureHandle seenDst;
  c.imageEffect = [&](Renderer& r, TextureHandle src, TextureHandle dst) {
    ++calls;
    seenDst = dst;
    const RenderTextureDesc* sd = r.Describe(src);
    // An ASSERT inside the lambda leaves only the lambda, so the test body still goes on to its
    // own checks.
    ASSERT_NE(sd, nullptr);
    EXPECT_EQ(sd->width, 64);
    // The target asks for no depth bits but the source has 24, so the camera draws into an
    // intermediate texture and the effect carries the image on to the target.
    EXPECT_EQ(sd->depthBits, 24);
    r.Blit(src, dst);
  };
  Frames(2);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(seenDst, c.targetTexture->Handle());
  EXPECT_EQ(renderer().TemporariesInUse(), 0);
}

TEST_F(RenderTest, ManyIdenticalMeshesStayWithinTheDrawCallBudget) {
  Make("Cam", {0, 60, -30}).AddComponent<Camera>();
  Make("Sun").AddComponent<Light>();
  const int kinds = 6;
  std::vector<std::shared_ptr<Material>> mats;
  for (int k = 0; k < kinds; ++k) mats.push_back(Colored(Color::FromHSV(k / 6.0f, 0.7f, 0.9f)));
  for (int i = 0; i < 3000; ++i) {
    auto& o = Make("Cell", {static_cast<float>(i % 60) - 30, 0, static_cast<float>(i / 60) - 25});
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = static_cast<PrimitiveType>(i % kinds);
    // Dividing by 7 while the mesh cycles by 6 makes mesh and material drift apart, so all 36
    // pairs turn up within the first 42 cells. Cell 20 gets mesh 2 with material 2, cell 50 gets
    // mesh 2 with material 1.
    r.material = mats[static_cast<size_t>(i / 7 % kinds)];
  }
  Frames(1);
  EXPECT_LE(renderer().LastFrame().drawCalls, 150);
  // At most one draw per mesh and material pair, in view and again for shadows, gives 2 * 36 = 72.
  // This is the tighter of the two limits and does not grow with the number of objects.
  EXPECT_LE(renderer().LastFrame().drawCalls, 2 * kinds * kinds);
}

TEST_F(RenderTest, SceneDataNamesMaterialsAndRenderTextures) {
  AssetDatabase assets(std::string(PT_SOURCE_DIR) + "/tests/platform/render/fixtures/assets");
  std::string err;
  // Object C refers to the render texture "Target" before D defines it, so the name must resolve
  // whichever comes first in the document.
  const char* doc = R"({"objects": [
    {"id": 1, "name": "A", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "material": "Snow"}}]},
    {"id": 2, "name": "B", "components": [{"type": "MeshRenderer", "fields": {"material": "Snow"}}]},
    {"id": 3, "name": "C", "components": [{"type": "MeshRenderer", "fields": {"material": {"shader": "Unlit", "_MainTex": "Target"}}}]},
    {"id": 4, "name": "D", "components": [{"type": "Camera", "fields": {"targetTexture": {"name": "Target", "width": 512, "height": 512}, "clearFlags": "Color"}}]}
  ]})";
  ASSERT_TRUE(assets.LoadSceneText(scene(), doc, "inline.json", err)) << err;
  auto* a = scenes().FindByName("A")->GetComponent<MeshRenderer>();
  auto* b = scenes().FindByName("B")->GetComponent<MeshRenderer>();
  auto* c = scenes().FindByName("C")->GetComponent<MeshRenderer>();
  auto* d = scenes().FindByName("D")->GetComponent<Camera>();
  EXPECT_EQ(a->material, b->material);  // one shared material asset
  EXPECT_EQ(a->mesh, PrimitiveType::Sphere);
  EXPECT_EQ(a->material->GetColor("_Color").b, 0xF7 / 255.0f);
  ASSERT_TRUE(d->targetTexture);
  EXPECT_EQ(d->targetTexture->Width(), 512);
  // The material's texture and the camera's target are the same render texture.
  EXPECT_EQ(c->material->GetTexture("_MainTex"), d->targetTexture->Handle());
  EXPECT_EQ(d->clearFlags, ClearMode::Color);
  // A second, different definition of the same name is an error.
  const char* clash = R"({"objects": [
    {"id": 9, "name": "E", "components": [{"type": "Camera", "fields": {"targetTexture": {"name": "Target", "width": 64, "height": 64}}}]}]})";
  // The same asset database is used on purpose: it still holds "Target" at 512 x 512, and the 64 x
  // 64 definition conflicts with that.
  EXPECT_FALSE(assets.LoadSceneText(scene(), clash, "clash.json", err));
  EXPECT_NE(err.find("defined twice"), std::string::npos) << err;
}

TEST_F(RenderTest, BadRenderDataNamesTheField) {
  AssetDatabase assets(std::string(PT_SOURCE_DIR) + "/tests/platform/render/fixtures/assets");
  struct Case {
    const char* fields;
    // Only a fragment of the message is matched, so the wording around it may change freely.
    const char* expect;
  } cases[] = {
      {R"({"mesh": "Teapot"})", "unknown value \"Teapot\""},
      {R"({"material": "Missing"})", "material \"Missing\""},
      {R"({"material": {"shader": "Glass"}})", "unknown shader \"Glass\""},
      {R"({"material": {"_Color": "blue"}})", "_Color"},
      {R"({"material": {"colour": "#FFFFFF"}})", "unknown material setting \"colour\""},
  };
  for (const Case& c : cases) {
    // The case supplies the whole fields object; the tail closes the component, its list, the
    // object, the object list and the root, in that order.
    std::string doc =
        std::string(R"({"objects": [{"id": 1, "name": "X", "components": [{"type": "MeshRenderer", "fields": )") +
        c.fields + "}]}]}";
    Scene& s = scenes().ActiveScene();
    // A fresh string per case keeps an earlier message from satisfying a later check.
    std::string err;
    EXPECT_FALSE(assets.LoadSceneText(s, doc, "bad.json", err)) << c.fields;
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    EXPECT_NE(err.find("field \""), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace pt::test
