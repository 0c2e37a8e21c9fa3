// A snow field's surface and the imprint, drawn on GL the way the levels wire them: a plow drives
// one lane; its cells clear, the imprint darkens under its path and stays white elsewhere, and in
// the frame the lane reads darker than the untouched snow. Skipped where no GL ES 3 context can
// be made (SDL's offscreen driver).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/snow/ClearImprintTexture.h"
#include "game/snow/ImprintTextureAggregation.h"
#include "game/snow/RenderDepth.h"
#include "game/snow/SnowFieldSurface.h"
#include "game/snow/SnowModule.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "platform/data/AssetDatabase.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Layers.h"
#include "support/Pixels.h"
#include "support/SystemsFixture.h"

namespace pt::test {
namespace {

// Collects the cells it drives into and frees them as it leaves, as the truck does.
class LanePlow : public Component {
 public:
  void OnTriggerBegin(Collider& other) override {
    if (auto* f = SnowTriggersManagerPathfinding::FieldOf(other)) f->CollectSnow(other);
  }
  void OnTriggerEnd(Collider& other) override {
    if (auto* f = SnowTriggersManagerPathfinding::FieldOf(other)) f->FreeupCollider(other);
  }
};

// A 16 x 8 field of 2.5 cells over (-20..20, -10..10); the imprint covers the same square.
class SnowSurfaceGlTest : public SystemsGlTest {
 protected:
  static constexpr int kSize = 128;
  SnowSurfaceGlTest() : SystemsGlTest(TestSystems(Systems::Physics)) {}
  void SetUp() override {
    if (!StartGl(kSize, kSize)) return;
    RegisterPhysicsComponents();
    RegisterSnowComponents();
    scenes().SetBuildList({"field"});
    scenes().SetLoader([this](Scene& s, const std::string&, std::string& e) {
      return db.LoadSceneText(s, R"({"objects": [
        {"name": "Snow", "position": [-18.75, 0, -8.75],
         "components": [{"type": "SnowTriggersManagerPathfinding",
                         "fields": {"areaWidth": 16, "areaLength": 8, "regenerationSpeed": 0, "grid": {}}},
                        {"type": "SnowFieldSurface",
                         "fields": {"material": {"shader": "SnowField",
                                                 "_ImprintTex": {"name": "T Imprint", "width": 80, "height": 40},
                                                 "_ImprintRect": [-20, -10, 0.025, 0.05]}}}]},
        {"name": "Depth", "position": [0, -10, 0], "rotation": [-90, 0, 0],
         "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 10, "nearClipPlane": 1,
                                                      "farClipPlane": 16, "clearFlags": "Color", "shadows": false,
                                                      "backgroundColor": "#FFFFFF", "cullingMask": 64,
                                                      "targetTexture": {"name": "T Marks", "width": 80, "height": 40}}},
                        {"type": "RenderDepth", "fields": {"depthRenderMat": {"shader": "ImprintDepth",
                                                                              "_GroundDistance": 10, "_TrackHeight": 0.35}}}]},
        {"name": "Imprint",
         "components": [{"type": "ImprintTextureAggregation",
                         "fields": {"imprintTexture": {"name": "T Imprint", "width": 80, "height": 40},
                                    "imprintAggregationMat": {"shader": "ImprintAggregate", "_RegrowRate": 0.004,
                                                              "_MarkTex": {"name": "T Marks", "width": 80, "height": 40}}}},
                        {"type": "ClearImprintTexture", "fields": {"imprintTexture": {"name": "T Imprint", "width": 80, "height": 40}}}]},
        {"name": "Top", "tag": "MainCamera", "position": [0, 30, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 10, "farClipPlane": 60}}]}
      ]})",
                              "field.json", e);
    });
    ASSERT_TRUE(scenes().LoadSceneNow(0)) << scenes().LastError();
    Scene& s = scenes().ActiveScene();
    s.CreateObject("Environment").AddComponent<RenderEnvironment>().fog = false;
    auto& sun = s.CreateObject("Sun");
    sun.transform().EulerAngles({60, 30, 0});
    sun.AddComponent<Light>().shadows = false;
    // The plow: a trigger sphere and a blade edge touching the snow on the truck's layer.
    truck = &s.CreateObject("Plow");
    truck->AddComponent<Rigidbody>().IsKinematic(true);
    truck->AddComponent<SphereCollider>().Radius(1.4f);
    truck->AddComponent<LanePlow>();
    auto& edge = s.CreateObject("Edge", truck);
    edge.Layer(Layers::IndexOf("Player"));
    edge.transform().LocalPosition({0, 0.08f, 0});
    edge.transform().LocalScale({0.6f, 0.1f, 3.0f});
    edge.AddComponent<MeshRenderer>();
    field = scenes().FindByName("Snow")->GetComponent<SnowTriggersManagerPathfinding>();
    surface = scenes().FindByName("Snow")->GetComponent<SnowFieldSurface>();
    imprint = scenes().FindByName("Imprint")->GetComponent<ImprintTextureAggregation>()->imprintTexture.get();
    Frames(1);  // the surface builds its grid on its first frame
  }

  // Brightness of the imprint at world (x, z).
  float ImprintAt(float x, float z) {
    RgbaImage img;
    EXPECT_TRUE(render->renderer().ReadTexture(imprint->Handle(), img));
    int px = static_cast<int>((x + 20) / 40 * img.width),
        py = img.height - 1 - static_cast<int>((z + 10) / 20 * img.height);
    return Pixel(img, px, py).x;
  }
  // Brightness of the frame at world (x, z), seen from straight above.
  float FrameAt(float x, float z) {
    RgbaImage img;
    EXPECT_TRUE(render->renderer().ReadFrame(img));
    int px = static_cast<int>((x + 10) / 20 * img.width),
        py = img.height - 1 - static_cast<int>((z + 10) / 20 * img.height);
    const Vec3 c = Pixel(img, px, py);
    return (c.x + c.y + c.z) / 3;
  }
  int CellAt(float x, float z) {
    for (size_t i = 0; i < field->snowTriggers.size(); ++i) {
      Vec3 p = field->snowTriggers[i].col->transform().Position();
      if (std::abs(p.x - x) < 1.25f && std::abs(p.z - z) < 1.25f) return static_cast<int>(i);
    }
    return -1;
  }

  AssetDatabase db{"/nonexistent-assets"};
  GameObject* truck = nullptr;
  SnowTriggersManagerPathfinding* field = nullptr;
  SnowFieldSurface* surface = nullptr;
  RenderTexture* imprint = nullptr;
};

TEST_F(SnowSurfaceGlTest, APlowedLaneDarkensTheImprintUnderItsPathAndLeavesUntouchedSnowWhite) {
  ASSERT_NE(surface->SurfaceRenderer(), nullptr);
  EXPECT_EQ(surface->Columns(), 16);
  EXPECT_EQ(surface->Rows(), 8);
  // Along z = -1.25 (a row of cell centres), from x = -22 to 12.
  for (int i = 0; i <= 120; ++i) {
    truck->transform().Position({-22 + 34 * static_cast<float>(i) / 120, 0.05f, -1.25f});
    Frames(1);
  }
  truck->transform().Position({40, 0, 40});  // off the area
  Frames(2);
  for (float x : {-16.25f, -6.25f, 3.75f}) {  // cell centres along the lane
    EXPECT_LT(ImprintAt(x, -1.25f), 0.5f) << "track at x " << x;
    int cell = CellAt(x, -1.25f);
    ASSERT_GE(cell, 0);
    EXPECT_EQ(field->snowTriggers[static_cast<size_t>(cell)].snowAmount, 0.0f);
    EXPECT_EQ(surface->ShownTexel(static_cast<size_t>(cell)), 0) << "the surface shows the cleared cell";
  }
  for (auto [x, z] : {std::pair{-6.25f, 6.25f}, std::pair{3.75f, -8.75f}, std::pair{16.25f, -1.25f}}) {
    EXPECT_GT(ImprintAt(x, z), 0.95f) << "untouched at " << x << ", " << z;
    int cell = CellAt(x, z);
    ASSERT_GE(cell, 0);
    EXPECT_EQ(surface->ShownTexel(static_cast<size_t>(cell)), 255);
  }
  // Seen from above the lane is dark road, the snow beside it bright.
  float lane = FrameAt(0, -1.25f), snow = FrameAt(0, 6.25f);
  EXPECT_GT(snow, 0.6f);
  EXPECT_LT(lane, snow - 0.25f);
}

// A lane refilling to the amount where it blocks again (two fifths of full) reads as fresh white
// snow, as bright as the deep snow beside it (a grey film shows some 0.07 darker); the cleared
// road stays dark.
TEST_F(SnowSurfaceGlTest, ARefillingLaneReadsAsFreshSnowNotGrey) {
  const float full = field->maxSnowAmount;
  const std::vector<float> xs{-8.75f, -6.25f, -3.75f, -1.25f, 1.25f, 3.75f};
  const auto laneAt = [&](float amount) {
    for (float x : xs) field->snowTriggers[static_cast<size_t>(CellAt(x, -1.25f))].snowAmount = amount;
    field->MarkCellsChanged();
    Frames(2);
    std::vector<float> seen;
    for (float x : xs)
      for (float dz : {-0.3f, 0.0f, 0.3f}) seen.push_back(FrameAt(x, -1.25f + dz));
    std::nth_element(seen.begin(), seen.begin() + seen.size() / 2, seen.end());
    return seen[seen.size() / 2];
  };
  const float deep = FrameAt(-3.75f, 6.25f);
  const float cleared = laneAt(0), refilling = laneAt(0.4f * full);
  EXPECT_LT(cleared, deep - 0.25f);
  EXPECT_GT(refilling, deep - 0.03f) << "refilling " << refilling << ", deep " << deep;
}

TEST_F(SnowSurfaceGlTest, ATyreTouchingTheSnowMarksDarkerThanAPlowEdgeHangingOverIt) {
  // Beside the touching edge (x 0), a "tyre" box touching the surface and a "plow edge" 0.25 above it.
  auto part = [&](const char* name, float x, float bottom) {
    auto& o = scenes().ActiveScene().CreateObject(name, truck);
    o.Layer(Layers::IndexOf("Player"));
    o.transform().LocalPosition({x, bottom + 0.05f, 0});
    o.transform().LocalScale({0.8f, 0.1f, 1.0f});
    o.AddComponent<MeshRenderer>();
  };
  part("Tyre", 5, 0);
  part("Hanging", -5, 0.25f);
  for (int i = 0; i <= 30; ++i) {
    truck->transform().Position({0, 0.0f, -8 + 16 * static_cast<float>(i) / 30});
    Frames(1);
  }
  const float tyre = ImprintAt(5, 6), hanging = ImprintAt(-5, 6), untouched = ImprintAt(10, 6);
  EXPECT_LT(tyre, 0.2f);
  EXPECT_GT(hanging, tyre + 0.3f);
  EXPECT_LT(hanging, 0.95f) << "a hanging edge still scrapes";
  EXPECT_GT(untouched, 0.95f);
}

}  // namespace
}  // namespace pt::test
