// Edge markers lead along the way the truck can drive: in level 1's fenced base, the markers of
// the cars beyond the fence stand where the way through the open gate leaves the screen, so
// driving toward a marker never runs the truck into the fence.
#include "game/ui/UIController.h"
#include "levels/LevelSceneFixture.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiSystem.h"

namespace pt::test {
namespace {

class HudMarkerRoute : public LevelSceneTest, public ::testing::WithParamInterface<int> {
 protected:
  static constexpr float kFenceZ = -32;  // the base's front fence, with the gate at x -6.5 .. 6.5
};

TEST_P(HudMarkerRoute, AMarkerBeyondTheFenceLeadsThroughTheGate) {
  const Vec2 windows[] = {{720, 1280}, {1280, 720}};
  engine->GetSystem<UiSystem>()->ScreenSize(windows[GetParam()]);
  auto& r = Record();
  r.sellUnlocked = r.shopUnlocked = r.toll_1_Unlocked = r.toll_2_Unlocked = r.toll_3_Unlocked = true;
  r.allTollsUnlocked = true;
  StartLevel(1);
  UIController& hud = *Obj("HUD").GetComponent<UIController>();
  ASSERT_TRUE(StepUntil([&] { return hud.NPCs.size() >= 2; }, 20)) << "the toll cars did not come";
  // In the base, facing the gate; the cars stand at the road blocks beyond the fence.
  PlaceTruck({-15, 0, -50}, 60);
  PhysicsWorld& world = *PhysicsWorld::CurrentOrNull();
  auto fenceBetween = [&](Vec3 a, Vec3 b) {
    a.y = b.y = 1;
    RaycastHit hit;
    return world.Raycast(a, SafeNormalize(b - a), hit, glm::distance(a, b)) && hit.collider &&
           hit.collider->gameObject().Name().rfind("fence", 0) == 0;
  };
  const Vec3 truck = TruckObj().transform().Position();
  int checked = 0;
  for (size_t i = 0; i < hud.NPCs.size(); ++i) {
    RectTransform& marker = *hud.NPCIndicators[i].Get();
    const Vec3 car = hud.NPCs[i]->transform().Position();
    if (!marker.gameObject().ActiveInHierarchy() || !fenceBetween(truck, car)) continue;
    // The marker stands for a point of the truck's way that the truck reaches without meeting
    // the fence (through the gate), not for the car straight through it.
    const Vec3 lead = hud.LeadPoint(car, marker);
    EXPECT_FALSE(fenceBetween(truck, lead)) << "the marker of the car at (" << car.x << ", " << car.z
                                            << ") points through the fence, at (" << lead.x << ", " << lead.z << ")";
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no car beyond the fence had a marker";
}

INSTANTIATE_TEST_SUITE_P(Windows, HudMarkerRoute, ::testing::Values(0, 1),
                         [](const auto& p) { return p.param == 0 ? "Portrait" : "Landscape"; });

}  // namespace
}  // namespace pt::test
