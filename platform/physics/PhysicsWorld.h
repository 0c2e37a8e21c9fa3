#pragma once
// The engine's physics world (one per engine, shared by its scenes), stepped once per fixed step
// with exactly that step's length. Each step:
//   1. pending colliders and bodies enter the world; kinematic bodies take their transform's pose
//      (or their MovePosition target), static colliders whose transform moved are updated;
//   2. the world steps; dynamic bodies write their pose back to their transforms;
//   3. trigger contacts (a point at distance <= 0 between two colliders of which at least one is
//      a trigger and at least one moves with a body) are compared with the previous step's and
//      OnTriggerBegin / Stay / End go to the enabled components of both colliders' objects (and
//      of the body's object when the collider is on a child of it).
// Collision filtering uses the object layers: a layer pair collides unless IgnoreLayerCollision
// says otherwise. Casts take a layer mask, skip triggers unless asked, and ignore colliders they
// start inside (use an overlap query for those).
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/LayerMask.h"
#include "platform/scene/Engine.h"

namespace pt {

class Collider;
class Rigidbody;
namespace physics_detail {
struct WorldImpl;
}

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  // Texture coordinate at the hit point when the collider is a mesh with uv; else (0, 0).
  Vec2 textureCoord{0};
  int triangleIndex = -1;  // mesh colliders
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

class PhysicsWorld : public System {
 public:
  // Casts see every layer but "Ignore Raycast" unless told otherwise.
  static const LayerMask kDefaultRaycastLayers;
  static constexpr float kMaxCastDistance = 1e5f;

  PhysicsWorld();
  ~PhysicsWorld() override;

  // The current engine's world; asserts that physics is installed.
  static PhysicsWorld& Current();
  static PhysicsWorld* CurrentOrNull();

  Vec3 Gravity() const;
  void Gravity(const Vec3& g);

  // Layer collision matrix (symmetric); all pairs collide by default.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  // Layers that objects on `layer` collide with.
  LayerMask CollisionMask(int layer) const;

  // First hit along the ray within maxDistance. direction need not be normalised.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kMaxCastDistance,
               LayerMask layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // First hit of a sphere of `radius` swept from origin along direction for maxDistance.
  // Colliders that the sphere overlaps at the origin are not reported.
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                  float maxDistance = kMaxCastDistance, LayerMask layerMask = kDefaultRaycastLayers,
                  QueryTriggers triggers = QueryTriggers::Ignore);
  // Colliders touching the sphere, ordered by when they entered the world. Returns the count.
  int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                    LayerMask layerMask = LayerMask::Everything(), QueryTriggers triggers = QueryTriggers::Ignore);

  // Brings pending colliders and bodies into the world now (queries and body calls do this).
  void Flush();

  // Figures for tests, benches and the debug overlay.
  struct Stats {
    int colliders = 0, staticColliders = 0, bodies = 0, triggerPairs = 0, manifolds = 0;
    int lastBegins = 0, lastEnds = 0;
    int shapes = 0;             // distinct primitive shapes: colliders of one size share one
    long long sphereCasts = 0;  // sphere casts since the world was made
    int awakeBodies = 0;        // bodies Bullet steps (the others sleep)
  };
  Stats GetStats() const;

  void OnPhysicsStep(Engine& engine, float dt) override;
  // A scene being unloaded: its objects hear no more trigger events (others still get their ends).
  void OnSceneUnloading(Engine& engine, Scene& scene) override;
  void OnSceneBuilt(Engine& engine, Scene& scene) override;

  physics_detail::WorldImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace pt
