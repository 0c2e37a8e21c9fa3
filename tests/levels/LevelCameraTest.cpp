// The sale and shop cameras of every level: parked in the sell or the shop zone, the camera the
// truck switches to stands in the open (not inside a building), sees the truck with nothing in
// between, and the blend from the follow camera to it passes through no building. The colliders
// are smaller than what is drawn (roof overhang, signs), so the checks keep a margin.
#include "levels/LevelSceneFixture.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"

namespace pt::test {
namespace {

class LevelCameras : public LevelSceneTest, public ::testing::WithParamInterface<int> {
 protected:
  static constexpr float kMargin = 1.2f;  // beyond a building's collider
};

TEST_P(LevelCameras, SaleAndShopCamerasSeeTheTruckAndMissTheBuildings) {
  auto& r = Record();
  r.sellUnlocked = r.shopUnlocked = r.toll_1_Unlocked = r.toll_2_Unlocked = r.toll_3_Unlocked = true;
  r.allTollsUnlocked = true;
  StartLevel(GetParam());
  PhysicsWorld& world = PhysicsWorld::Current();
  const LayerMask solid = LayerMask::Of({"Default", "Obstacle"});
  for (auto [zone, cam] : {std::pair{"Sell Zone", "SellCam"}, std::pair{"Shop Zone", "ShopCam"}}) {
    SCOPED_TRACE(zone);
    const Vec3 at = Obj(zone).transform().Position();
    // Where the follow camera stands as the truck rolls in.
    PlaceTruck(at + Vec3(0, 0, 1), 60);
    const Vec3 from = Camera::Main()->transform().Position();
    const Vec3 truck = TruckObj().transform().Position() + Vec3(0, 1, 0);
    GameObject* camObj = TruckObj().FindChild(cam);
    ASSERT_NE(camObj, nullptr) << cam;
    const Vec3 to = TruckObj().transform().Position() + camObj->GetComponent<VirtualCamera>()->followOffset;
    std::vector<Collider*> hits;
    for (int i = 0; i <= 40; ++i) {
      const Vec3 p = glm::mix(from, to, static_cast<float>(i) / 40.0f);
      hits.clear();
      EXPECT_EQ(world.OverlapSphere(p, kMargin, hits, solid), 0)
          << "the blend passes through " << (hits.empty() ? "" : hits[0]->gameObject().Name()) << " at step " << i;
    }
    RaycastHit hit;
    const Vec3 d = truck - to;
    if (world.SphereCast(to, kMargin, d, hit, glm::length(d) - kMargin, solid))
      ADD_FAILURE() << "the camera's view of the truck is blocked by " << hit.collider->gameObject().Name();
  }
}

// Whatever camera shows the truck (the follow camera while it drives, the sale and shop
// close-ups, the blends between them while it parks, sells, shops and drives off), the whole
// truck, the blade first, stays beyond the main camera's near plane: no part of it is cut open.
TEST_P(LevelCameras, TheTruckStaysBeyondTheNearPlaneOfEveryCamera) {
  auto& r = Record();
  r.sellUnlocked = r.shopUnlocked = r.toll_1_Unlocked = r.toll_2_Unlocked = r.toll_3_Unlocked = true;
  r.allTollsUnlocked = true;
  r.coinCount = 5000;
  StartLevel(GetParam());
  const Camera& cam = *Camera::Main();
  std::vector<MeshRenderer*> parts;
  TruckObj().GetComponentsInChildren(parts);
  ASSERT_FALSE(parts.empty());
  float least = 1e9f;
  std::string where;
  const auto check = [&](const std::string& phase) {
    const Vec3 eye = cam.transform().Position(), ahead = cam.transform().Forward();
    for (const MeshRenderer* m : parts) {
      if (!m->gameObject().ActiveInHierarchy()) continue;
      const Bounds b = m->WorldBounds();
      for (int i = 0; i < 8; ++i) {
        const Vec3 c{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
        const float d = glm::dot(c - eye, ahead);
        if (d < least) least = d, where = phase + ", " + m->gameObject().Name();
      }
    }
  };
  const auto stepChecking = [&](const std::string& phase, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      Steps(1);
      check(phase);
    }
  };
  stepChecking("following", 1);
  Truck().currentSnowAmount = Truck().maxSnowAmount;
  Truck().isFull = true;
  Park("Sell Zone");
  ASSERT_TRUE(StepUntil([&] { return check("parking to sell"), Truck().isDumping; }, 5)) << "no sale";
  stepChecking("selling", 6);
  EXPECT_FALSE(Truck().isDumping) << "the sale should be over";
  Park("Shop Zone");
  stepChecking("shopping", 3);
  EXPECT_TRUE(Truck().isShopping);
  UpgradeManager::instance->ExitUpgrades();
  stepChecking("leaving the shop", 2);
  // A margin for what the bounds leave out (a wheel turning, the tank's lid swinging open).
  EXPECT_GT(least, cam.nearClipPlane + 1.0f) << "nearest at " << where;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelCameras, ::testing::Range(1, 9),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace pt::test

namespace pt::test {
namespace {

// The follow camera at the start of the tutorial, on a phone held either way: both pads beside
// the start (sell and shop) are in view, and while the truck drives and turns the camera only
// moves, never turns, so the streets stay straight on screen.
class StartFraming : public LevelSceneTest, public ::testing::WithParamInterface<bool> {
 protected:
  StartFraming() : LevelSceneTest(nullptr, GetParam() ? 1920 : 1080, GetParam() ? 1080 : 1920) {}
};

TEST_P(StartFraming, TheTutorialStartShowsBothPadsAndTheCameraNeverTurns) {
  StartLevel(1);
  Steps(20);
  const Camera& cam = *Camera::Main();
  for (const char* zone : {"Sell Zone", "Shop Zone"}) {
    const Bounds b = Obj(zone).GetComponent<Collider>()->WorldBounds();
    for (float x : {b.min.x, b.max.x})
      for (float z : {b.min.z, b.max.z}) {
        const Vec3 s = cam.WorldToScreenPoint({x, 0, z});
        EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.x <= cam.PixelWidth() && s.y >= 0 && s.y <= cam.PixelHeight())
            << zone << " corner " << x << ", " << z << " is off screen at " << s.x << ", " << s.y;
      }
  }
  const Quat start = cam.transform().Rotation();
  for (float heading : {0.0f, 90.0f, 200.0f, 300.0f}) {
    TruckObj().transform().Rotation(FromEuler({0, heading, 0}));
    PlaceTruck({heading / 20, 0, -45}, 15);
    EXPECT_LT(glm::angle(glm::normalize(cam.transform().Rotation() * glm::inverse(start))), 1e-3f)
        << "the camera turned with the truck at heading " << heading;
  }
}

INSTANTIATE_TEST_SUITE_P(Orientations, StartFraming, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace pt::test
