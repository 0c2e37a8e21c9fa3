/*
 * Runs ray casts, sphere casts and overlap tests against a Bullet world, and passes settings,
 * steps and scene events on to it. A query first flushes the implementation object, then lets a
 * Bullet callback collect results. The callbacks turn a Bullet object plus a child or triangle
 * index into a collider with Resolve(), and filter it with Accept(). Short sphere casts take their
 * own path with exact tests and use Bullet only for shapes those tests don't support.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "platform/physics/internal/SphereSweep.h"
#include "platform/physics/internal/WorldImpl.h"

namespace pt {

using physics_detail::ClosestOnShape;
using physics_detail::ColliderState;
using physics_detail::FromBt;
using physics_detail::SphereTouchesSimple;
using physics_detail::SweepSphere;
using physics_detail::Swept;
using physics_detail::ToBt;
using physics_detail::WorldImpl;

const LayerMask PhysicsWorld::kDefaultRaycastLayers = LayerMask(~(1u << 2));  // all but "Ignore Raycast"

// A miss gives nullptr for both; a hit on a static collider has a transform but no body.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<WorldImpl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

// Needs an engine with physics installed; code that may run without one should call
// CurrentOrNull() and test the result.
PhysicsWorld& PhysicsWorld::Current() {
  PhysicsWorld* w = CurrentOrNull();
  assert(w && "physics is not installed in the current engine");
  return *w;
}

PhysicsWorld* PhysicsWorld::CurrentOrNull() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<PhysicsWorld>() : nullptr;
}

Vec3 PhysicsWorld::Gravity() const { return FromBt(impl_->world->getGravity()); }

void PhysicsWorld::Gravity(const Vec3& g) {
  impl_->world->setGravity(ToBt(g));
  // Bullet's own setGravity passes over sleeping bodies, so the value is set on each body that
  // uses gravity, and the body is woken; otherwise a resting one would not react to the change.
  for (auto* b : impl_->bodies)
    if (b->body && b->owner->UseGravity()) {
      b->body->setGravity(ToBt(g));
      b->body->activate(true);
    }
}

// Clears or sets the bit in both layers' masks, to keep the relation symmetric: ignoring 8 and 10
// clears bit 10 of mask 8 and bit 8 of mask 10. Layers outside 0 to 31 are left alone, as shifting
// by them would be undefined.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  uint32_t before = impl_->layerMasks[a];
  if (ignore) {
    impl_->layerMasks[a] &= ~(1u << b);
    impl_->layerMasks[b] &= ~(1u << a);
  } else {
    impl_->layerMasks[a] |= 1u << b;
    impl_->layerMasks[b] |= 1u << a;
  }
  // Bullet keeps the filter masks given when an object was added, so a change reaches present
  // objects only by adding them again. A call that changes nothing skips that cost.
  if (before != impl_->layerMasks[a]) impl_->ReAddAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return !(impl_->layerMasks[a] & (1u << b));
}

// A layer out of range meets nothing.
LayerMask PhysicsWorld::CollisionMask(int layer) const {
  return layer >= 0 && layer < 32 ? LayerMask(impl_->layerMasks[layer]) : LayerMask::Nothing();
}

void PhysicsWorld::Flush() { impl_->Flush(); }

void PhysicsWorld::OnPhysicsStep(Engine&, float dt) {
  // A paused frame with dt 0 makes no step.
  if (dt > 0) impl_->Step(dt);
}

// The scene stays marked from here until a scene has been built.
void PhysicsWorld::OnSceneUnloading(Engine&, Scene& scene) { impl_->unloading = &scene; }
void PhysicsWorld::OnSceneBuilt(Engine&, Scene&) { impl_->unloading = nullptr; }

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
  Stats s;
  s.colliders = static_cast<int>(impl_->colliders.size());
  s.staticColliders = static_cast<int>(impl_->statics.size());
  s.bodies = static_cast<int>(impl_->bodies.size());
  s.triggerPairs = static_cast<int>(impl_->pairs.size());
  s.manifolds = impl_->dispatcher.getNumManifolds();
  s.lastBegins = impl_->lastBegins;
  s.lastEnds = impl_->lastEnds;
  // Counts the sphere, box and capsule shapes held by the world; mesh shapes are not in the sum.
  s.shapes = static_cast<int>(impl_->sphereShapes.size() + impl_->boxShapes.size() + impl_->capsuleShapes.size());
  s.sphereCasts = impl_->sphereCasts;
  // A body counts as awake only while it is in the Bullet world and active.
  for (const auto* b : impl_->bodies) s.awakeBodies += b->body && b->inBullet && b->body->isActive() ? 1 : 0;
  return s;
}

// ---------------------------------------------------------------- queries

namespace {

// Takes a null collider, so the result of Resolve() can be passed straight in. The layer must be 0
// to 31 for the shift; triggers pass only when the query asks for them.
bool Accept(const ColliderState* cs, uint32_t mask, bool triggers) {
  return cs && (mask >> cs->layer & 1u) && (triggers || !cs->trigger);
}

// Fills the texture coordinate of a hit on a static mesh collider with uv.
void MeshTexCoord(const ColliderState& cs, int tri, RaycastHit& hit) {
  // Leaves the coordinate untouched unless the hit names a triangle of a mesh with uv. Non-mesh
  // hits arrive with tri -1, and 3 * tri + 2 is the last index that will be read.
  if (!cs.mesh || cs.mesh->uv.empty() || !cs.object || tri < 0 ||
      static_cast<size_t>(3 * tri + 2) >= cs.meshIndices.size())
    return;
  // The vertices are relative to the collision object, so the world hit point is brought into its
  // space first.
  btVector3 p = cs.object->getWorldTransform().invXform(ToBt(hit.point));
  int i0 = cs.meshIndices[3 * tri], i1 = cs.meshIndices[3 * tri + 1], i2 = cs.meshIndices[3 * tri + 2];
  Vec3 a = FromBt(cs.meshVertices[i0]), b = FromBt(cs.meshVertices[i1]), c = FromBt(cs.meshVertices[i2]);
  // Solves for barycentric weights. With v0 = (1, 0, 0), v1 = (0, 0, 1) and v2 = (0.25, 0, 0.5),
  // den is 1, v is 0.25, w is 0.5 and u is 0.25; the uv is the three corners' uv blended by u, v
  // and w.
  Vec3 v0 = b - a, v1 = c - a, v2 = FromBt(p) - a;
  float d00 = glm::dot(v0, v0), d01 = glm::dot(v0, v1), d11 = glm::dot(v1, v1);
  float d20 = glm::dot(v2, v0), d21 = glm::dot(v2, v1);
  float den = d00 * d11 - d01 * d01;
  // A triangle with practically no area has no usable weights, and dividing would blow up.
  if (std::fabs(den) < 1e-20f) return;
  float v = (d11 * d20 - d01 * d21) / den;
  float w = (d00 * d21 - d01 * d20) / den;
  float u = 1 - v - w;
  hit.textureCoord = cs.mesh->uv[i0] * u + cs.mesh->uv[i1] * v + cs.mesh->uv[i2] * w;
}

// Keeps the nearest accepted hit of a ray. Filtering happens twice: needsCollision() drops whole
// objects by their filter group, and addSingleResult() then judges the single collider that was
// hit.
struct RayCallback : btCollisionWorld::RayResultCallback {
  const WorldImpl& w;
  uint32_t mask;
  bool triggers;
  ColliderState* best = nullptr;
  btVector3 normal{0, 0, 0};
  int triangle = -1;
  RayCallback(const WorldImpl& world, uint32_t m, bool t) : w(world), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return (static_cast<uint32_t>(p->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound this index is the child, for a mesh the triangle; without shape info it is
    // -1. Resolve() needs it to find the collider.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* cs = w.Resolve(r.m_collisionObject, index);
    // Returning the old fraction tells Bullet to go on with the same reach, so a rejected trigger
    // or layer doesn't hide what lies behind it.
    if (!Accept(cs, mask, triggers) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = cs;
    // Some shapes report the normal in object space, which has to be rotated into the world.
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A child index of a compound must not be passed on as a triangle.
    triangle = cs->meshArray ? index : -1;
    return r.m_hitFraction;
  }
};

// Colliders touching a probe object, by id.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
  const WorldImpl& w;
  const btCollisionObject* probe;
  uint32_t mask;
  bool triggers;
  // One entry per contact point, so a collider can appear several times.
  std::vector<ColliderState*> found;
  TouchCallback(const WorldImpl& world, const btCollisionObject* p, uint32_t m, bool t)
      : w(world), probe(p), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return (static_cast<uint32_t>(p->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet also reports points that are near but still apart; a positive distance means no
    // touch.
    if (cp.getDistance() > 0) return 0;
    // Bullet may hand over the pair in either order, so the probe is identified by address.
    bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderState* cs = w.Resolve(other, probeFirst ? i1 : i0);
    if (Accept(cs, mask, triggers)) found.push_back(cs);
    return 0;
  }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const WorldImpl& w;
  uint32_t mask;
  bool triggers;
  // A reference, so colliders added to the list after construction are skipped too; the list must
  // outlive this callback.
  const std::vector<ColliderState*>& skip;
  ColliderState* best = nullptr;
  btVector3 point{0, 0, 0}, normal{0, 0, 0};
  int triangle = -1;
  SweepCallback(const WorldImpl& world, uint32_t m, bool t, const std::vector<ColliderState*>& s)
      : w(world), mask(m), triggers(t), skip(s) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    return (static_cast<uint32_t>(p->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* cs = w.Resolve(r.m_hitCollisionObject, index);
    if (!Accept(cs, mask, triggers) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    // Without this, a shape touched at the start could win with a fraction near 0 and hide the
    // real obstacle.
    if (std::find(skip.begin(), skip.end(), cs) != skip.end()) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    best = cs;
    point = r.m_hitPointLocal;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    triangle = cs->meshArray ? index : -1;
    return r.m_hitFraction;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask layerMask, QueryTriggers triggers) {
  // Cleared before any early return, so a miss never leaves an earlier result in the caller's hit.
  hit = RaycastHit{};
  Vec3 dir = SafeNormalize(direction);
  maxDistance = std::min(maxDistance, kMaxCastDistance);
  // Written as a negation so that NaN is turned away along with zero and negative distances.
  if (dir == Vec3(0) || !(maxDistance > 0)) return false;
  impl_->Flush();
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  RayCallback cb(*impl_, layerMask.value, triggers == QueryTriggers::Collide);
  impl_->world->rayTest(from, to, cb);
  if (!cb.best) return false;
  hit.collider = cb.best->owner;
  // The fraction is relative to the capped distance: 0.25 of a 40 unit ray is 10 units.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.point = origin + dir * hit.distance;
  hit.normal = SafeNormalize(FromBt(cb.normal));
  hit.triangleIndex = cb.triangle;
  MeshTexCoord(*cb.best, cb.triangle, hit);
  return true;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask layerMask, QueryTriggers triggers) {
  // A sphere without size is a ray, so zero, negative and NaN radii go there and are not counted
  // as sphere casts.
  if (!(radius > 0)) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
  ++impl_->sphereCasts;
  hit = RaycastHit{};
  Vec3 dir = SafeNormalize(direction);
  maxDistance = std::min(maxDistance, kMaxCastDistance);
  if (dir == Vec3(0) || !(maxDistance > 0)) return false;
  impl_->Flush();
  bool withTriggers = triggers == QueryTriggers::Collide;
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));

  // A sweep that starts inside a shape is unreliable: leave out what the sphere touches at the start.
  btCollisionObject probe;
  // The probe only lends its shape and pose to the contact tests; it is not added to the world.
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(from);
  TouchCallback start(*impl_, &probe, layerMask.value, withTriggers);
  // Shares start.found, which is still empty here; both paths below fill it before anything is
  // swept.
  SweepCallback cb(*impl_, layerMask.value, withTriggers, start.found);
  if (maxDistance <= 20.0f) {
    // Short sweeps (look-aheads): gather candidates by the swept box, test the start overlap
    // and sweep against each. Bullet's own sweep walks the broadphase like a long ray, which is
    // slow among thousands of snow cells.
    struct Gather : btBroadphaseAabbCallback {
      uint32_t mask = 0;
      std::vector<btCollisionObject*> found;
      bool process(const btBroadphaseProxy* p) override {
        if (static_cast<uint32_t>(p->m_collisionFilterGroup) & mask)
          found.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
        // True keeps the broadphase walk going after each candidate.
        return true;
      }
    } gather;
    gather.mask = layerMask.value;
    Vec3 end = origin + dir * maxDistance;
    // The box around the whole path: from x 0 to x 10 with radius 0.5 it spans -0.5 to 10.5.
    // Taking min and max per axis keeps it valid for negative directions.
    btVector3 mn = ToBt(glm::min(origin, end) - Vec3(radius)), mx = ToBt(glm::max(origin, end) + Vec3(radius));
    impl_->broadphase.aabbTest(mn, mx, gather);
    // Broadphase order depends on the tree; sweep in a fixed order so ties resolve the same way.
    std::sort(gather.found.begin(), gather.found.end(),
              [](auto* a, auto* b) { return WorldImpl::ObjectOrder(a) < WorldImpl::ObjectOrder(b); });
    // What the sphere touches at its start: boxes and spheres (a vehicle's own box, most
    // triggers) by an exact test, other shapes by Bullet's general (much slower) pair test.
    const btVector3 c = ToBt(origin);
    // Objects the sweep loop can leave out entirely, as opposed to start.found, which names single
    // colliders.
    std::vector<const btCollisionObject*> startInside;
    for (btCollisionObject* o : gather.found) {
      const btCollisionShape* shape = o->getCollisionShape();
      bool handled = true;
      int touching = 0;
      auto consider = [&](const btCollisionShape* sh, const btTransform& t, int index) {
        // An empty optional means that the exact test doesn't know this kind of shape, which is
        // different from not touching.
        std::optional<bool> touch = SphereTouchesSimple(sh, t, c, radius);
        if (!touch) {
          handled = false;
        } else if (*touch) {
          ++touching;
          ColliderState* cs = impl_->Resolve(o, index);
          if (Accept(cs, layerMask.value, withTriggers)) start.found.push_back(cs);
        }
      };
      if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // Asks only whether each child's kind is supported, so the transform passed in doesn't
        // matter. Checking all children first keeps an object from being recorded partly by the
        // exact test and then again by Bullet.
        for (int i = 0; i < compound->getNumChildShapes() && handled; ++i)
          if (SphereTouchesSimple(compound->getChildShape(i), btTransform::getIdentity(), c, radius) == std::nullopt)
            handled = false;
        if (handled)
          for (int i = 0; i < compound->getNumChildShapes(); ++i)
            consider(compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i), i);
      } else {
        consider(shape, o->getWorldTransform(), 0);
      }
      if (!handled) {
        impl_->world->contactPairTest(&probe, o, start);
      } else {
        // An object all of whose shapes the sphere starts in cannot be hit: no sweep for it
        // (the caster's own body, mostly).
        const int shapes = shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getNumChildShapes() : 1;
        // If the sphere starts in 2 of 3 children, the object is still swept, and the touched
        // colliders are skipped one by one below.
        if (touching == shapes) startInside.push_back(o);
      }
    }
    // The full path, not a unit vector, so the exact sweep's t is a fraction from 0 to 1 and
    // comparable with Bullet's.
    const btVector3 d = to.getOrigin() - from.getOrigin();
    for (btCollisionObject* o : gather.found) {
      if (std::find(startInside.begin(), startInside.end(), o) != startInside.end()) continue;
      // Each shape of the object (the children of a compound) swept exactly; anything else
      // through Bullet's sweep.
      const btCollisionShape* shape = o->getCollisionShape();
      const auto* compound = shape->isCompound() ? static_cast<const btCompoundShape*>(shape) : nullptr;
      const int shapes = compound ? compound->getNumChildShapes() : 1;
      bool fallback = false;
      for (int i = 0; i < shapes && !fallback; ++i) {
        const btCollisionShape* sh = compound ? compound->getChildShape(i) : shape;
        const btTransform xf =
            compound ? o->getWorldTransform() * compound->getChildTransform(i) : o->getWorldTransform();
        ColliderState* cs = impl_->Resolve(o, compound ? i : 0);
        if (!Accept(cs, layerMask.value, withTriggers)) continue;
        if (std::find(start.found.begin(), start.found.end(), cs) != start.found.end()) continue;
        btScalar t = 0;
        const Swept r = SweepSphere(sh, xf, c, d, radius, t);
        if (r == Swept::Unsupported) {
          fallback = true;
        } else if (r == Swept::Hit && t < cb.m_closestHitFraction) {
          // Shrinks the reach for the remaining shapes and for Bullet's fallback sweep. An equal t
          // doesn't replace the hit, so ties go to the first object in the sorted order.
          cb.m_closestHitFraction = t;
          cb.best = cs;
          const btVector3 centre = c + d * t;
          const btVector3 onShape = ClosestOnShape(sh, xf, centre);
          btVector3 n = centre - onShape;
          // The normal points from the surface to the sphere's centre. If the two coincide there
          // is no direction to normalize, so the reverse of the motion is used.
          n = n.length2() > SIMD_EPSILON ? n.normalized() : -d.normalized();
          cb.point = onShape;
          cb.normal = n;
          cb.triangle = -1;
        }
      }
      // Sweeps the whole object again, including children already done; this does no harm, because
      // the callback takes only hits nearer than the best so far.
      if (fallback)
        btCollisionWorld::objectQuerySingle(&sphere, from, to, o, o->getCollisionShape(), o->getWorldTransform(), cb,
                                            0.0f);
    }
  } else {
    // Long sweeps use Bullet throughout. The contact test must come first, as the sweep reads its
    // results as the skip list.
    impl_->world->contactTest(&probe, start);
    impl_->world->convexSweepTest(&sphere, from, to, cb, 0.0f);
  }
  if (!cb.best) return false;
  hit.collider = cb.best->owner;
  // The distance the centre travels until contact, not the distance from the origin to the hit
  // point.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.point = FromBt(cb.point);
  hit.normal = SafeNormalize(FromBt(cb.normal));
  hit.triangleIndex = cb.triangle;
  MeshTexCoord(*cb.best, cb.triangle, hit);
  return true;
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, LayerMask layerMask,
                                QueryTriggers triggers) {
  // Emptied first, so a radius that isn't positive gives an empty list and 0.
  out.clear();
  if (!(radius > 0)) return 0;
  impl_->Flush();
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  TouchCallback cb(*impl_, &probe, layerMask.value, triggers == QueryTriggers::Collide);
  impl_->world->contactTest(&probe, cb);
  // Sorting by id puts repeated contacts of one collider side by side, which unique() needs, and
  // gives callers an order that doesn't depend on Bullet's traversal.
  std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->id < b->id; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  for (ColliderState* cs : cb.found) out.push_back(cs->owner);
  return static_cast<int>(out.size());
}

}  // namespace pt
