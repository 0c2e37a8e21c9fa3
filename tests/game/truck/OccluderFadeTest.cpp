// The camera keeps the truck in sight: a house between the camera and the truck fades, renderer
// by renderer, and comes back opaque (its shared material again) once it is out of the way; a
// house beside the sight line is left alone.
#include "game/truck/OccluderFade.h"
#include "game/util/GameLayers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "support/SystemsFixture.h"

namespace pt::test {
namespace {

class OccluderFadeTest : public SystemsTest {
 protected:
  OccluderFadeTest() : SystemsTest(TestSystems(Systems::Physics | Systems::Render)) {
    DefineGameLayers();
    Scene& s = scene();
    truck = &s.CreateObject("Truck");
    truck->Layer(LayerOf("Player"));
    truck->AddComponent<BoxCollider>().Size({2, 2, 4});
    auto& cam = s.CreateObject("Camera");
    cam.transform().Position({0, 30, -15});
    fade = &cam.AddComponent<OccluderFade>();
    fade->target = truck;
    shared = std::make_shared<Material>();
    inTheWay = &House("In the way", {0, 15, -7.5f});
    beside = &House("Beside", {20, 15, -7.5f});
  }
  // A house: a collider on its root, its walls and roof as child renderers of one shared material.
  GameObject& House(const std::string& name, const Vec3& at) {
    Scene& s = scene();
    auto& h = s.CreateObject(name);
    h.transform().Position(at);
    h.AddComponent<BoxCollider>().Size({6, 4, 6});
    for (const char* part : {"Walls", "Roof"})
      s.CreateObject(part, &h).AddComponent<MeshRenderer>().SharedMaterial(shared);
    return h;
  }
  static std::vector<MeshRenderer*> Parts(GameObject& house) {
    std::vector<MeshRenderer*> out;
    house.GetComponentsInChildren<MeshRenderer>(out);
    return out;
  }
  static int LayerOf(const char* name) { return Layers::IndexOf(name); }

  GameObject* truck = nullptr;
  OccluderFade* fade = nullptr;
  std::shared_ptr<Material> shared;
  GameObject *inTheWay = nullptr, *beside = nullptr;
};

TEST_F(OccluderFadeTest, AHouseInTheWayFadesAndComesBackAsItWas) {
  Steps(2);
  for (MeshRenderer* r : Parts(*inTheWay)) {
    EXPECT_LT(r->tint.a, 1.0f) << "fading from the first frames";
    EXPECT_EQ(r->DrawMaterial().Blend(), BlendMode::Alpha);
  }
  Steps(30);  // past the fade time
  for (MeshRenderer* r : Parts(*inTheWay)) EXPECT_FLOAT_EQ(r->tint.a, fade->fadeAlpha);
  for (MeshRenderer* r : Parts(*beside)) {
    EXPECT_FLOAT_EQ(r->tint.a, 1.0f);
    EXPECT_FALSE(r->HasMaterialInstance());
  }
  EXPECT_EQ(fade->FadedCount(), 2u);
  EXPECT_EQ(shared->Blend(), BlendMode::Opaque) << "the shared material is never touched";

  inTheWay->transform().Position({-20, 15, -7.5f});  // out of the way
  Steps(30);
  for (MeshRenderer* r : Parts(*inTheWay)) {
    EXPECT_FLOAT_EQ(r->tint.a, 1.0f);
    EXPECT_FALSE(r->HasMaterialInstance()) << "back on its shared material";
    EXPECT_EQ(r->DrawMaterial().Blend(), BlendMode::Opaque);
  }
  EXPECT_EQ(fade->FadedCount(), 0u);
}

TEST_F(OccluderFadeTest, TwoHousesOnOneSightLineBothFade) {
  beside->transform().Position({0, 8, -4});  // nearer the truck, on the same line
  Steps(30);
  for (GameObject* h : {inTheWay, beside})
    for (MeshRenderer* r : Parts(*h)) EXPECT_FLOAT_EQ(r->tint.a, fade->fadeAlpha) << h->Name();
  fade->Enabled(false);  // switched off: everything as it was at once
  for (GameObject* h : {inTheWay, beside})
    for (MeshRenderer* r : Parts(*h)) {
      EXPECT_FLOAT_EQ(r->tint.a, 1.0f);
      EXPECT_FALSE(r->HasMaterialInstance());
    }
}

}  // namespace
}  // namespace pt::test
