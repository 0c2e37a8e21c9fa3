// Ray casts, sphere casts and overlap queries; scene data for the physics components.
#include "PhysicsFixture.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Reflect.h"

namespace pt::test {
namespace {

// The near faces set every expected distance in these tests: the snow sphere begins at z = 3 - 1 =
// 2, the car's box at 6 - 0.5 = 5.5 and the wall at 10 - 0.5 = 9.5. A ray reports those numbers
// and a sphere cast stops one radius earlier, so moving or resizing a target changes the
// expectations in the tests below.
class CastTest : public PhysicsTest {
 protected:
  // Along +z from the origin: a snow trigger at 3, a vehicle (on a body) at 6, a wall at 10.
  CastTest() {
    GameObject& snow = Make("Snow", Vec3(0, 0, 3), "SnowTrigger");
    Sphere(snow, 1, true);
    GameObject& car = Make("Car", Vec3(0, 0, 6), "NPCVehicle");
    Body(car, true);
    Box(car, Vec3(2, 1, 1));
    GameObject& wall = Make("Wall", Vec3(0, 0, 10), "Obstacle");
    Box(wall, Vec3(10, 4, 1));
  }
};

// The table sweeps a sphere of radius 0.5 along +z and varies one filter at a time. The distance
// is how far the sphere's centre travels before its surface touches: for the car 6 - 0.5 - 0.5 =
// 5, so a length of 4.9 misses and 5.1 hits.
TEST_F(CastTest, SphereCastRespectsMaskLengthAndTriggers) {
  struct Case {
    const char* name;
    LayerMask mask;
    float length;
    QueryTriggers triggers;
    const char* hit;  // nullptr: no hit
    // Not read when no hit is expected.
    float distance;
  };
  const LayerMask all = LayerMask::Everything();
  const Case cases[] = {
      {"skips the trigger", all, 20, QueryTriggers::Ignore, "Car", 6 - 0.5f - 0.5f},
      {"trigger asked for", all, 20, QueryTriggers::Collide, "Snow", 3 - 1 - 0.5f},
      {"mask leaves the car out", LayerMask::Of({"Obstacle"}), 20, QueryTriggers::Ignore, "Wall", 10 - 0.5f - 0.5f},
      {"too short", all, 4.9f, QueryTriggers::Ignore, nullptr, 0},
      {"just long enough", all, 5.1f, QueryTriggers::Ignore, "Car", 5},
      {"empty mask", LayerMask::Nothing(), 20, QueryTriggers::Collide, nullptr, 0},
      {"long sweep", all, 50, QueryTriggers::Ignore, "Car", 5},
      {"long sweep, trigger asked for", all, 50, QueryTriggers::Collide, "Snow", 1.5f},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool got = world->SphereCast(Vec3(0), 0.5f, Vec3(0, 0, 1), hit, c.length, c.mask, c.triggers);
    // A wrong answer has to stop the test here, since the checks below dereference hit.collider,
    // which only a hit fills in.
    ASSERT_EQ(got, c.hit != nullptr) << c.name;
    if (!got) continue;
    EXPECT_EQ(hit.collider->gameObject().Name(), c.hit) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 0.02f) << c.name;
    // The normal points back against the sweep, out of the surface that was struck.
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.05f) << c.name;
  }
}

// The look-ahead sweeps are computed exactly for boxes, spheres and capsules: each hit distance
// agrees with the first touch found by stepping an overlap query along the ray (Bullet's own
// pair tests), and so does every miss, over turned boxes and capsules, on bodies and static.
TEST_F(PhysicsTest, SphereCastsAgreeWithOverlapsSteppedAlongTheRay) {
  // The seed is fixed so that a cast number in a failure message can be found again. Adding,
  // removing or reordering a draw changes every shape and cast after it.
  Random rng(17);
  std::vector<GameObject*> shapes;
  for (int i = 0; i < 18; ++i) {
    GameObject& o = Make("Shape" + std::to_string(i),
                         Vec3(rng.Range(-12.0f, 12.0f), rng.Range(-1.0f, 2.0f), rng.Range(-12.0f, 12.0f)));
    o.transform().Rotation(FromEuler({rng.Range(-40.0f, 40.0f), rng.Range(0.0f, 360.0f), rng.Range(-40.0f, 40.0f)}));
    // The 18 shapes split evenly into six boxes, six spheres and six capsules.
    switch (i % 3) {
      case 0: Box(o, Vec3(rng.Range(0.3f, 4.0f), rng.Range(0.3f, 3.0f), rng.Range(0.3f, 5.0f))); break;
      case 1: Sphere(o, rng.Range(0.2f, 1.5f)); break;
      default: {
        auto& c = o.AddComponent<CapsuleCollider>();
        c.Radius(rng.Range(0.2f, 1.0f));
        // The least height, 2.5, is above the greatest diameter, 2, so a capsule never shrinks to
        // a ball.
        c.Height(rng.Range(2.5f, 6.0f));
        // Shapes 2, 8 and 14 get direction 1, and shapes 5, 11 and 17 get direction 2.
        c.Direction(i % 2 == 0 ? 1 : 2);
      }
    }
    // Shapes 0, 4, 8, 12 and 16 get a body, which covers each of the three kinds. The bodies are
    // kinematic, so they stay where they were placed instead of falling.
    if (i % 4 == 0) Body(o, true, false);
    shapes.push_back(&o);
  }
  // This is the only step: the casts below all query the same unmoving scene.
  Steps(1);
  int hits = 0, checked = 0;
  for (int k = 0; k < 400; ++k) {
    const Vec3 origin(rng.Range(-16.0f, 16.0f), rng.Range(-1.0f, 3.0f), rng.Range(-16.0f, 16.0f));
    // The direction must have unit length, because the reference walks to origin + dir * d and
    // takes d as the distance travelled.
    const Vec3 dir = SafeNormalize(Vec3(rng.Range(-1.0f, 1.0f), rng.Range(-0.3f, 0.3f), rng.Range(-1.0f, 1.0f)));
    const float radius = rng.Range(0.3f, 3.0f), length = rng.Range(1.0f, 12.0f);
    std::vector<Collider*> atStart;
    // A cast ignores what it starts inside, so the reference has to know these colliders and pass
    // over them too.
    world->OverlapSphere(origin, radius, atStart);
    // The reference: the first of 2,000 steps along the ray where the sphere touches something
    // it did not touch at the start.
    float reference = -1;
    // Set together with the reference, so it is non-null whenever a touch was found.
    Collider* first = nullptr;
    for (int j = 1; j <= 2000 && reference < 0; ++j) {
      // With a length of 10 the step is 0.005, and j = 1000 gives d = 5. The touch found this way
      // lies up to one step beyond the true one.
      const float d = length * static_cast<float>(j) / 2000.0f;
      std::vector<Collider*> touching;
      world->OverlapSphere(origin + dir * d, radius, touching);
      for (Collider* c : touching)
        if (std::find(atStart.begin(), atStart.end(), c) == atStart.end()) {
          reference = d;
          first = c;
          break;
        }
    }
    RaycastHit hit;
    const bool got = world->SphereCast(origin, radius, dir, hit, length);
    // Counts the casts skipped below as well; it only serves the message of the last check.
    ++checked;
    // Grazing touches within a step of the ends are left out of the comparison.
    if (reference >= 0 && reference > length - 0.02f) continue;
    // Compares in both directions: a hit the reference lacks fails just as a missed one does.
    ASSERT_EQ(got, reference >= 0) << "cast " << k << " reference " << reference << " got " << hit.distance;
    if (!got) continue;
    ++hits;
    // One step allows for the coarseness of the reference and 0.002 for the difference between the
    // two methods. At the longest length, 12, that is 0.006 + 0.002 = 0.008.
    EXPECT_NEAR(hit.distance, reference, length / 2000.0f + 2e-3f)
        << "cast " << k << " " << first->gameObject().Name() << " r " << radius;
    EXPECT_EQ(hit.collider, first) << "cast " << k;
  }
  // Keeps the test from passing on misses alone: if the ranges above change so that few casts hit,
  // the distances would hardly be tested.
  EXPECT_GT(hits, 60) << "of " << checked;
}

TEST_F(CastTest, RaycastReportsPointNormalAndBody) {
  RaycastHit hit;
  // The direction has length 2 on purpose. The distance must still come out in world units, 5.5,
  // and not as 2.75 multiples of the direction. The snow trigger in front of the car is skipped by
  // default.
  ASSERT_TRUE(world->Raycast(Vec3(0, 0, 0), Vec3(0, 0, 2), hit));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Car");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 5.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  ASSERT_NE(hit.rigidbody(), nullptr);
  EXPECT_EQ(&hit.rigidbody()->gameObject(), &hit.collider->gameObject());
  // The wall is the tallest target and its top is at y = 2.
  EXPECT_FALSE(world->Raycast(Vec3(0, 5, 0), Vec3(0, 0, 1), hit)) << "passes over everything";
  EXPECT_FALSE(world->Raycast(Vec3(0), Vec3(0), hit)) << "no direction";
}

TEST_F(CastTest, CastsIgnoreWhatTheyStartInsideAndIgnoreRaycastLayer) {
  // A vehicle's own collider around the cast origin is not its first hit.
  GameObject& self = Make("Self", Vec3(0, 0, 0), "NPCVehicle");
  Body(self, true);
  // The box spans -1 to 1 on each axis, so the sphere of radius 1.5 overlaps it from the start.
  Box(self, Vec3(2, 2, 2));
  RaycastHit hit;
  for (float length : {20.0f, 50.0f}) {  // the short and the long sweep paths
    ASSERT_TRUE(world->SphereCast(Vec3(0, 0, 0), 1.5f, Vec3(0, 0, 1), hit, length)) << length;
    EXPECT_EQ(hit.collider->gameObject().Name(), "Car") << length;
  }

  GameObject& ghost = Make("Ghost", Vec3(0, 0, 1.5f), "Ignore Raycast");
  // The slab fills z = 1.4 to 1.6, directly ahead of a ray that starts at 1.2, outside Self's box.
  // Only its layer can keep it from being the first hit.
  Box(ghost, Vec3(3, 3, 0.2f));
  ASSERT_TRUE(world->Raycast(Vec3(0, 0, 1.2f), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Car");
}

TEST_F(CastTest, DisabledCollidersAreNotHit) {
  // No step runs between the switch and the ray, so disabling has to reach the queries at once.
  scenes().FindByName("Car")->GetComponent<BoxCollider>()->Enabled(false);
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast(Vec3(0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider->gameObject().Name(), "Wall");
}

TEST_F(CastTest, OverlapSphereFindsTouchingColliders) {
  std::vector<Collider*> found;
  // The sphere covers z = 3.3 to 5.7, which takes in the snow's far side, ending at 4, and the
  // car's near face at 5.5. The wall at 9.5 is out of reach, so the Obstacle mask further down
  // finds nothing.
  EXPECT_EQ(world->OverlapSphere(Vec3(0, 0, 4.5f), 1.2f, found, LayerMask::Everything(), QueryTriggers::Collide), 2);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->gameObject().Name(), "Snow");
  EXPECT_EQ(found[1]->gameObject().Name(), "Car");
  EXPECT_EQ(world->OverlapSphere(Vec3(0, 0, 4.5f), 1.2f, found), 1) << "triggers left out by default";
  EXPECT_EQ(world->OverlapSphere(Vec3(0, 0, 4.5f), 1.2f, found, LayerMask::Of({"Obstacle"})), 0);
}

// The plane is 10 by 20 and centred on the object, so the coordinate is (x / 10 + 0.5, z / 20 +
// 0.5). The point (2.5, 5) gives (0.75, 0.75) and the corner (-5, -10) gives (0, 0).
TEST_F(PhysicsTest, MeshColliderRayHitGivesTextureCoordinate) {
  GameObject& ground = Make("Ground", Vec3(0));
  ground.AddComponent<MeshCollider>().Mesh(MeshCollider::Plane(10, 20));
  struct Case {
    Vec3 at;
    Vec2 uv;
  };
  const Case cases[] = {{{0, 0, 0}, {0.5f, 0.5f}}, {{-5, 0, -10}, {0, 0}}, {{2.5f, 0, 5}, {0.75f, 0.75f}}};
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(c.at + Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-3f);
    EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-3f);
    EXPECT_GE(hit.triangleIndex, 0);
  }
  // A dynamic ball lands on the mesh.
  GameObject& ball = Make("Ball", Vec3(1, 2, 1));
  Body(ball, false);
  Sphere(ball, 0.5f);
  Steps(100);
  // At rest the ball's centre is one radius above the plane at y = 0.
  EXPECT_NEAR(ball.transform().Position().y, 0.5f, 0.05f);
}

class PhysicsSceneTest : public PhysicsTest {
 protected:
  // The component types must be registered before a scene text can name them.
  PhysicsSceneTest() { RegisterPhysicsComponents(); }
  // Loads scene text as one construction, which is finished on success and abandoned on failure.
  // On failure it returns false and err holds the reason.
  bool Load(const std::string& text, std::string& err) {
    // The scene comes from the text argument, so the database needs no real directory.
    AssetDatabase db("/nonexistent");
    scene().BeginConstruction();
    bool ok = db.LoadSceneText(scene(), text, "level_9.json", err);
    if (ok)
      scene().FinishConstruction();
    else
      scene().AbandonConstruction();
    return ok;
  }
};

TEST_F(PhysicsSceneTest, ComponentsLoadFromSceneData) {
  std::string err;
  ASSERT_TRUE(Load(R"({"objects": [
    {"id": 1, "name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"id": 2, "name": "Truck", "layer": "Player", "position": [0, 3, 0],
     "components": [{"type": "Rigidbody", "fields": {"mass": 1200, "centerOfMass": [0, -0.5, 0], "drag": 0.1}},
                    {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [2, 1, 4]}}],
     "children": [{"name": "Plow", "position": [0, 0.5, 2.5],
                   "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 2.5, "direction": 0, "isTrigger": true}}]}]},
    {"id": 3, "name": "Cell", "layer": "SnowTrigger", "position": [0, 0.5, 2.8],
     "components": [{"type": "SphereCollider", "fields": {"radius": 0.5, "isTrigger": true}}]}
  ]})",
                   err))
      << err;
  GameObject* truck = scenes().FindByName("Truck");
  auto* rb = truck->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->Mass(), 1200);
  EXPECT_NEAR(rb->CenterOfMass().y, -0.5f, 1e-6f);
  auto* plow = scenes().FindByName("Plow")->GetComponent<CapsuleCollider>();
  EXPECT_TRUE(plow->IsTrigger());
  // The plow has no body of its own and belongs to the one on its parent.
  EXPECT_EQ(plow->AttachedRigidbody(), rb);
  Steps(100);
  // The ground's top is at -0.5 + 0.5 = 0 and the truck's box reaches down to its origin, 0.5 -
  // 0.5 = 0, so it comes to rest at y = 0.
  EXPECT_NEAR(truck->transform().Position().y, 0.0f, 0.05f) << "the truck settles on the ground";
  // The pair exists only after the fall: the plow starts at y = 3.5 and ends near (0, 0.5, 2.5),
  // 0.3 from the cell's centre and well within its radius of 0.5.
  EXPECT_EQ(world->GetStats().triggerPairs, 1) << "the plow touches the cell";
}

TEST_F(PhysicsSceneTest, SettingsSetGravityAndTheLayerMatrix) {
  std::string err;
  ASSERT_TRUE(Load(R"({"objects": [{"id": 1, "name": "Physics", "components": [{"type": "PhysicsSettings",
     "fields": {"gravity": [0, -20, 0], "ignoreLayerCollisions": [["NPCVehicle", "NPCVehicle"]]}}]}]})",
                   err))
      << err;
  EXPECT_FLOAT_EQ(world->Gravity().y, -20.0f);
  int npc = Layers::IndexOf("NPCVehicle");
  EXPECT_TRUE(world->GetIgnoreLayerCollision(npc, npc));
  EXPECT_FALSE(world->GetIgnoreLayerCollision(npc, Layers::IndexOf("Player")));
  // An unknown layer name must fail the load and be named in the error, not be skipped.
  EXPECT_FALSE(Load(R"({"objects": [{"id": 2, "name": "Bad", "components": [{"type": "PhysicsSettings",
     "fields": {"ignoreLayerCollisions": [["NPCVehicle", "Nope"]]}}]}]})",
                    err));
  EXPECT_NE(err.find("Nope"), std::string::npos) << err;
}

TEST_F(PhysicsSceneTest, AnOnlyLayerPairLetsItsLayerMeetThatLayerAlone) {
  std::string err;
  ASSERT_TRUE(Load(R"({"objects": [{"id": 1, "name": "Physics", "components": [{"type": "PhysicsSettings",
     "fields": {"onlyLayerCollisions": [["VehicleExit", "NPCVehicle"]]}}]}]})",
                   err))
      << err;
  const int exitLayer = Layers::IndexOf("VehicleExit");
  ASSERT_GE(exitLayer, 0);
  // Goes through all 32 layer indices, including the exit layer against itself, which must be
  // ignored too.
  for (int other = 0; other < 32; ++other)
    EXPECT_EQ(world->GetIgnoreLayerCollision(exitLayer, other), other != Layers::IndexOf("NPCVehicle"))
        << Layers::NameOf(other);
  EXPECT_FALSE(world->GetIgnoreLayerCollision(Layers::IndexOf("Player"), Layers::IndexOf("Default")))
      << "other layers keep their pairs";
}

TEST_F(PhysicsSceneTest, BadFieldNamesTheComponentAndField) {
  std::string err;
  EXPECT_FALSE(Load(R"({"objects": [{"id": 7, "name": "Truck",
     "components": [{"type": "Rigidbody", "fields": {"mass": "heavy"}}]}]})",
                    err));
  EXPECT_NE(err.find("Rigidbody"), std::string::npos) << err;
  EXPECT_NE(err.find("mass"), std::string::npos) << err;
  // The failed load goes through AbandonConstruction, which must leave no body in the world.
  EXPECT_EQ(world->GetStats().bodies, 0) << "nothing half-loaded";
}

TEST(LayerMaskCodec, ReadsNamesAndIntegers) {
  // This test has no fixture, so it assigns the layer names itself before looking any up.
  AssignSampleLayers();
  LoadContext ctx;
  std::string err;
  LayerMask m;
  ASSERT_TRUE(Codec<LayerMask>::Read(Json::parse(R"(["Player", "NPCVehicle"])"), m, ctx, err)) << err;
  EXPECT_EQ(m.value, Layers::Mask({"Player", "NPCVehicle"}));
  // An integer is taken as the raw bits, so 5 selects layers 0 and 2 without any name lookup.
  ASSERT_TRUE(Codec<LayerMask>::Read(Json(5), m, ctx, err));
  EXPECT_EQ(m.value, 5u);
  EXPECT_FALSE(Codec<LayerMask>::Read(Json::parse(R"(["NoSuchLayer"])"), m, ctx, err));
  EXPECT_NE(err.find("NoSuchLayer"), std::string::npos);
}

}  // namespace
}  // namespace pt::test
