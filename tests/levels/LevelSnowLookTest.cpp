// Every level wires the snow's look: one imprint whose depth camera sees the truck's wheels and
// plow edge (and the vehicles' and pets' layers) but never the snow cells, read by every snow
// area's surface and by the ground; snowfall areas over regrowing snow; the guidance arrow
// following the truck. Headless the imprint and the surfaces cost nothing.
#include "game/snow/ClearImprintTexture.h"
#include "game/snow/ImprintTextureAggregation.h"
#include "game/snow/RenderDepth.h"
#include "game/snow/SnowFieldSurface.h"
#include "game/snow/SnowShaders.h"
#include "game/truck/SmoothFollow.h"
#include "levels/LevelSceneFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Layers.h"

namespace pt::test {
namespace {

class LevelSnowLookTest : public LevelSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelSnowLookTest, TheImprintIsWiredAndEverySnowAreaReadsIt) {
  StartLevel(GetParam());
  auto depths = scenes().FindObjectsOfType<RenderDepth>(true);
  auto aggs = scenes().FindObjectsOfType<ImprintTextureAggregation>(true);
  auto clears = scenes().FindObjectsOfType<ClearImprintTexture>(true);
  ASSERT_EQ(depths.size(), 1u);
  ASSERT_EQ(aggs.size(), 1u);
  ASSERT_EQ(clears.size(), 1u);
  Camera* cam = depths[0]->gameObject().GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(cam->targetTexture);
  ASSERT_TRUE(aggs[0]->imprintTexture);
  RenderTexture* imprint = aggs[0]->imprintTexture.get();
  EXPECT_EQ(clears[0]->imprintTexture.get(), imprint);
  ASSERT_TRUE(aggs[0]->imprintAggregationMat);
  const MaterialProperty* marks = aggs[0]->imprintAggregationMat->Find("_MarkTex");
  ASSERT_NE(marks, nullptr);
  EXPECT_EQ(marks->asset, cam->targetTexture) << "the aggregation folds in what the depth camera writes";

  // What the camera sees: the layers of the truck's tyres and plow edge, never the cells'.
  const auto sees = [&](int layer) { return (static_cast<uint32_t>(cam->cullingMask) >> layer) & 1u; };
  // A part of the truck by its path of child names.
  const auto part = [&](std::initializer_list<const char*> path) {
    GameObject* o = &TruckObj();
    for (const char* n : path) o = o ? o->FindChild(n) : nullptr;
    return o;
  };
  for (auto path :
       {std::initializer_list<const char*>{"WheelFL", "Tyre"}, {"WheelBR", "Tyre"}, {"Plow", "BladeEdge"}}) {
    GameObject* o = part(path);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->GetComponent<MeshRenderer>(), nullptr) << o->Name();
    EXPECT_TRUE(sees(o->Layer())) << o->Name() << " on layer " << Layers::NameOf(o->Layer());
  }
  EXPECT_FALSE(sees(Layers::IndexOf("SnowTrigger")));
  ASSERT_NE(part({"Body", "Cab"}), nullptr);
  EXPECT_FALSE(sees(part({"Body", "Cab"})->Layer())) << "the body is above the snow";
  EXPECT_TRUE(sees(Layers::IndexOf("NPCVehicle")));
  EXPECT_TRUE(sees(Layers::IndexOf("Pet")));

  // Every snow area has its surface over the imprint, and the imprint covers all of its cells.
  auto fields = scenes().FindObjectsOfType<SnowTriggersManagerPathfinding>(true);
  ASSERT_FALSE(fields.empty());
  for (auto* f : fields) {
    auto* s = f->gameObject().GetComponent<SnowFieldSurface>();
    ASSERT_NE(s, nullptr) << f->gameObject().Name();
    ASSERT_TRUE(s->material) << f->gameObject().Name();
    EXPECT_EQ(s->material->Shader(), SnowShaders().field);
    const MaterialProperty* tex = s->material->Find("_ImprintTex");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->asset.get(), imprint) << f->gameObject().Name();
    Vec4 rect = s->material->GetVector("_ImprintRect");
    for (auto& cell : f->snowTriggers) {
      Vec3 p = cell.col->transform().Position();
      float u = (p.x - rect.x) * rect.z, v = (p.z - rect.y) * rect.w;
      ASSERT_TRUE(u > 0 && u < 1 && v > 0 && v < 1) << f->gameObject().Name() << " cell at " << p.x << ", " << p.z;
    }
    // Headless nothing is built or updated.
    EXPECT_FALSE(s->Enabled());
    EXPECT_EQ(s->SurfaceRenderer(), nullptr);
  }
  // About three texels a world unit (a tyre's rut of its own inside a plowed lane), the marks the
  // same size as the imprint they fold into.
  const Vec4 rect = fields[0]->gameObject().GetComponent<SnowFieldSurface>()->material->GetVector("_ImprintRect");
  EXPECT_NEAR(static_cast<float>(imprint->Desc().width) * rect.z, 3.0f, 0.05f);
  EXPECT_NEAR(static_cast<float>(imprint->Desc().height) * rect.w, 3.0f, 0.05f);
  EXPECT_EQ(cam->targetTexture->Desc(), imprint->Desc());
  const MaterialProperty* ground = Obj("Ground").GetComponent<MeshRenderer>()->DrawMaterial().Find("_ImprintTex");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->asset.get(), imprint);
  EXPECT_FALSE(cam->Enabled()) << "headless the depth camera does not run";
}

TEST_P(LevelSnowLookTest, SnowFallsOverRegrowingSnow) {
  StartLevel(GetParam());
  int areas = 0;
  for (GameObject* o : scene().AllObjects()) {
    if (!o->CompareTag("SnowRegenArea")) continue;
    ++areas;
    auto* box = o->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsTrigger());
    // It lies over some regrowing cell.
    Vec3 c = o->transform().Position();
    Vec3 half = box->Size() * 0.5f;
    bool over = false;
    for (auto* f : scenes().FindObjectsOfType<SnowTriggersManagerPathfinding>(true))
      for (auto& cell : f->snowTriggers) {
        Vec3 p = cell.col->transform().Position();
        over = over || (f->regenerationSpeed > 0 && std::abs(p.x - c.x) < half.x && std::abs(p.z - c.z) < half.z);
      }
    EXPECT_TRUE(over) << o->Name();
  }
  EXPECT_GE(areas, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelSnowLookTest, ::testing::Range(1, 9),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

TEST_F(LevelSceneTest, TheGuidanceArrowFollowsTheTruck) {
  StartLevel(3);
  GameObject& arrow = Obj("Guidance Arrow");
  auto* follow = arrow.GetComponent<SmoothFollow>();
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->followTarget.Get(), &TruckObj());
  const Vec3 offset = arrow.transform().Position() - TruckObj().transform().Position();
  EXPECT_GT(offset.y, 2.0f) << "it hovers above the truck";
  PlaceTruck({-30, 0, 0});
  Steps(100);  // 2 s: well past the smoothing time
  Vec3 now = arrow.transform().Position() - TruckObj().transform().Position();
  EXPECT_NEAR(now.x, offset.x, 0.05f);
  EXPECT_NEAR(now.y, offset.y, 0.2f);
  EXPECT_NEAR(now.z, offset.z, 0.05f);
}

}  // namespace
}  // namespace pt::test
