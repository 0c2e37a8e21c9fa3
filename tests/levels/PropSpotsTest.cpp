// Thin props never pin the truck: on every level the truck is driven with the stick held at
// every lamp post and tree, dead centre and a little to either side, from each side the ground
// around it leaves open, and it must not be held on the spot for more than a second. The table
// of spots (level, prop, side, offset, the longest hold) is printed for the closing note.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "levels/LevelSceneFixture.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/input/InputSystem.h"

namespace pt::test {
namespace {

struct Spot {
  std::string prop;
  Vec3 at;
  Vec2 side;     // the truck comes from this side (unit vector on the ground)
  float offset;  // sideways from the prop's centre line
  float held;    // longest time on the spot with the stick held, seconds (-1: never reached)
};

class PropSpotsTest : public LevelSceneTest, public ::testing::WithParamInterface<int> {
 protected:
  // A prop whose solid colliders are all at most a unit across (lamp posts, trees): thin enough
  // to be met between the truck's corners.
  static bool Thin(GameObject& prop) {
    std::vector<Collider*> cols;
    prop.GetComponentsInChildren<Collider>(cols);
    bool any = false;
    for (Collider* c : cols) {
      if (c->IsTrigger()) continue;
      Bounds b = c->WorldBounds();
      if (b.Size().x > 1.01f || b.Size().z > 1.01f) return false;
      any = true;
    }
    return any;
  }
  // The gamepad's stick held at `v` (it feeds the on-screen joystick's axes).
  static void Stick(Vec2 v) {
    InputEvent e;
    e.type = InputEvent::Type::GamepadStick;
    e.value = v;
    InputSystem::Find()->Push(e);
  }
  // Whether the truck's box fits at `p` facing along `dir` (nothing solid but ground there).
  bool Free(const Vec3& p) {
    std::vector<Collider*> hits;
    PhysicsWorld::Current().OverlapSphere(p + Vec3(0, 1, 0), 1.6f, hits,
                                          LayerMask(~Layers::Mask({"Ground", "Player", "SnowTrigger"})),
                                          QueryTriggers::Ignore);
    for (Collider* h : hits)  // the truck itself (its blade guards are not on its layer) is not in the way
      if (h->AttachedRigidbody() != TruckObj().GetComponent<Rigidbody>()) return false;
    return true;
  }
  // Whether the truck's colliders touch a round prop of `radius` standing at `prop`: the
  // distance on the ground between the prop's axis and any of the truck's solid colliders.
  bool Touching(const Vec3& prop, float radius) {
    std::vector<Collider*> cols;
    TruckObj().GetComponentsInChildren<Collider>(cols);
    uint32_t layers = 0;
    for (Collider* c : cols) layers |= 1u << c->gameObject().Layer();
    for (Collider* c : cols) {
      if (c->IsTrigger()) continue;
      Bounds b = c->WorldBounds();
      Vec2 lo(b.min.x - radius - 0.05f, b.min.z - radius - 0.05f),
          hi(b.max.x + radius + 0.05f, b.max.z + radius + 0.05f);
      if (prop.x < lo.x || prop.x > hi.x || prop.z < lo.y || prop.z > hi.y) continue;
      std::vector<Collider*> hits;
      PhysicsWorld::Current().OverlapSphere({prop.x, b.Center().y, prop.z}, radius + 0.05f, hits, LayerMask(layers));
      for (Collider* h : hits)
        if (std::find(cols.begin(), cols.end(), h) != cols.end()) return true;
    }
    return false;
  }
  // Whether the truck is pressed, along the stick, against something wider than a thin prop
  // (a house, a booth): then that holds it, whatever prop stands beside its blade.
  bool AgainstWide(const Vec2& dir) {
    std::vector<Rigidbody::Contact> contacts;
    TruckObj().GetComponent<Rigidbody>()->Contacts(contacts);
    for (const Rigidbody::Contact& c : contacts) {
      if (!c.other || c.normal.y > 0.7f || glm::dot(Vec2(c.normal.x, c.normal.z), dir) > -0.5f) continue;
      Bounds b = c.other->WorldBounds();
      if (b.Size().x > 1.01f && b.Size().z > 1.01f) return true;
    }
    return false;
  }
  // Drives at the prop from `start` with the stick held toward `dir`; the longest stretch in
  // which the truck, touching the prop, moved less than 0.5 units a second.
  float Hold(const Vec3& prop, float radius, const Vec3& start, const Vec2& dir) {
    GameObject& truck = TruckObj();
    float yaw = std::atan2(dir.x, dir.y) * 180 / kPi;
    truck.transform().Rotation(FromEuler({0, yaw, 0}));
    PlaceTruck(start, 3);
    Stick(dir);
    float longest = -1, run = 0;
    bool near = false;
    Vec3 last = truck.transform().Position();
    for (int i = 0; i < static_cast<int>(6.0f / kDt); ++i) {
      Steps(1);
      Vec3 p = truck.transform().Position();
      float flat = glm::length(Vec2(p.x - prop.x, p.z - prop.z));
      near = near || flat < 4.5f;
      float speed = glm::length(Vec2(p.x - last.x, p.z - last.z)) / kDt;
      last = p;
      if (!near) continue;
      longest = std::max(longest, 0.0f);
      // Held by the prop: it touches the truck's nose, ahead of the truck along the stick (a
      // truck that slid past or aside and stopped with its front against a house is held by the
      // house).
      bool ahead = glm::dot(Vec2(prop.x - p.x, prop.z - p.z), dir) > 1.0f;
      run = speed < 0.5f && ahead && Touching(prop, radius) && !AgainstWide(dir) ? run + kDt : 0;
      longest = std::max(longest, run);
      // Well past the prop: done.
      if (glm::dot(Vec2(p.x - prop.x, p.z - prop.z), dir) > 6) break;
    }
    Stick(Vec2(0));
    Steps(2);
    return longest;
  }
};

TEST_P(PropSpotsTest, NoThinPropHoldsTheTruckForMoreThanASecond) {
  const int level = GetParam();
  auto& r = Record();
  r.sellUnlocked = r.shopUnlocked = r.toll_1_Unlocked = r.toll_2_Unlocked = r.toll_3_Unlocked = r.allTollsUnlocked =
      true;
  StartLevel(level);
  Steps(10);
  // No traffic: the truck alone meets the props.
  for (auto* spawner : scenes().FindObjectsOfType<NPCVehicleInstantiator>()) spawner->Enabled(false);
  for (auto* v : scenes().FindObjectsOfType<NPCCarControllerPathfinding>()) scenes().Destroy(v->gameObject());
  Steps(1);
  std::vector<Spot> spots;
  GameObject* props = scenes().FindByName("Props", true);
  ASSERT_NE(props, nullptr);
  for (size_t i = 0; i < props->ChildCount(); ++i) {
    GameObject& p = *props->Child(i);
    if (!Thin(p)) continue;
    Vec3 at = p.transform().Position();
    float radius = 0;
    std::vector<Collider*> cols;
    p.GetComponentsInChildren<Collider>(cols);
    for (Collider* c : cols) radius = std::max(radius, c->WorldBounds().Size().x / 2);
    for (Vec2 side : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
      for (float offset : {0.0f, 0.05f, -0.05f, 0.35f, -0.35f, 0.9f, -0.9f}) {
        Vec2 across(-side.y, side.x);
        Vec2 s = Vec2(at.x, at.z) + side * 9.0f + across * offset;
        Vec3 start(s.x, 0.1f, s.y);
        // Only from where a truck can stand and drive straight at it.
        bool open = true;
        for (float d = 4; d <= 9.01f && open; d += 1) {
          Vec2 q = Vec2(at.x, at.z) + side * d + across * offset;
          open = Free({q.x, 0, q.y});
        }
        if (!open) continue;
        float held = Hold(at, radius, start, -side);
        spots.push_back({p.Name(), at, side, offset, held});
      }
    }
  }
  // The table: one row a prop, with the spots it was driven at and the longest hold.
  std::ostringstream table;
  table << "level " << level << ": " << spots.size() << " spots at thin props\n";
  float worst = 0;
  for (size_t i = 0; i < spots.size();) {
    size_t j = i;
    float longest = 0;
    for (; j < spots.size() && spots[j].prop == spots[i].prop; ++j) longest = std::max(longest, spots[j].held);
    char line[160];
    std::snprintf(line, sizeof line, "  %-10s (%6.1f, %6.1f)  %2zu spots  longest hold %.2f s\n", spots[i].prop.c_str(),
                  spots[i].at.x, spots[i].at.z, j - i, longest);
    table << line;
    worst = std::max(worst, longest);
    i = j;
  }
  for (const Spot& s : spots)
    EXPECT_LE(s.held, 1.0f) << s.prop << " at (" << s.at.x << ", " << s.at.z << ") from (" << s.side.x << ", "
                            << s.side.y << ") offset " << s.offset << " holds the truck " << s.held << " s";
  char summary[80];
  std::snprintf(summary, sizeof summary, "  longest hold on level %d: %.2f s\n", level, worst);
  table << summary;
  std::printf("%s", table.str().c_str());
}

INSTANTIATE_TEST_SUITE_P(Levels, PropSpotsTest, ::testing::Range(1, 9),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace pt::test
