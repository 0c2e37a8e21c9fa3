#pragma once
// Private to the physics layer: the Bullet objects behind PhysicsWorld, Collider and Rigidbody.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/MassProperties.h"

namespace pt::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeTransform(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// btCollisionObject::getUserIndex() tells what the object is; getUserIndex2() is the owning
// body's id (0 for static colliders), used by the pair filter; getUserPointer() is the state.
enum ObjectKind : int { kStaticCollider = 1, kBodyCompound = 2, kBodyTrigger = 3 };
// getUserIndex3(): role bits for the pair filter. A pair is worth testing only when one side is a
// trigger (an event) or a dynamic body (a contact to solve).
enum RoleBits : int { kRoleTrigger = 1, kRoleDynamic = 2 };

struct BodyState;

struct ColliderState {
  Collider* owner = nullptr;
  uint32_t id = 0;
  BodyState* body = nullptr;  // attached body, or nullptr for a static collider
  int childIndex = -1;        // index in the body's compound for solid colliders on a body
  bool pending = false;       // waiting for the next flush to enter Bullet
  bool inBullet = false;      // its own object (static or body trigger) is in the Bullet world
  bool trigger = false;
  int layer = 0;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers on bodies
  btCollisionShape* shape = nullptr;          // shared from the world's cache or ownedShape
  std::unique_ptr<btCollisionShape> ownedShape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btVector3> meshVertices;  // scaled copy Bullet points into
  std::vector<int> meshIndices;
  std::shared_ptr<const CollisionMesh> mesh;
  Vec3 shapeScale{1};  // object scale the shape was built with
  btTransform rel;     // on a body: pose in the body's centre-of-mass frame
  Vec3 objRelPos{0};   // on a body: collider object's pose relative to the body object
  Quat objRelRot{kIdentity};
  float volume = 0;
  size_t staticSlot = SIZE_MAX;
  const Transform* groupParent = nullptr;  // static: the parent group it is in
  size_t groupSlot = SIZE_MAX;
  bool watched = false;            // static: its transform reports to the world
  unsigned long long version = 0;  // static, not watched: version last synced
};

struct BodyState {
  Rigidbody* owner = nullptr;
  uint32_t id = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderState*> solids;    // attached solid colliders
  std::vector<ColliderState*> children;  // compound child i is children[i] (nullptr once detached)
  std::vector<ColliderState*> triggers;  // attached triggers: objects of their own that follow the body
  bool dirty = true;
  bool inBullet = false;
  bool direct = false;  // the body uses its one child's shape itself, no compound
  Vec3 comBody{0};      // centre of mass from the object origin along the object's axes, world units
  unsigned long long writtenVersion = 0;
  bool hasMovePos = false, hasMoveRot = false;
  Vec3 movePos{0};
  Quat moveRot{kIdentity};
};

struct TriggerPair {
  uint32_t a = 0, b = 0;   // collider ids, a < b
  bool announced = false;  // its Begin has gone out
  bool operator<(const TriggerPair& o) const { return a != o.a ? a < o.a : b < o.b; }
};

enum class TriggerKind { Begin, Stay, End };
struct TriggerEvent {
  TriggerKind kind;
  uint32_t a, b;
  bool done = false;
};

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct WorldImpl final : TransformWatcher {
  explicit WorldImpl(PhysicsWorld& owner);
  ~WorldImpl();
  void OnTransformChanged(Transform& t) override;

  PhysicsWorld& self;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  PairFilter filter;

  uint32_t layerMasks[32];
  uint32_t nextId = 1;
  std::unordered_map<uint32_t, ColliderState*> colliders;
  // Static colliders live in the broadphase only, not in Bullet's object list: the world's
  // per-object passes (boxes, islands, kinematic state) then never visit thousands of snow cells.
  // A static is refreshed only when it moves: its own transform is watched, and the few distinct
  // parents of statics (a snow field's object) are compared by version once a step.
  struct ParentGroup {
    unsigned long long version = 0;
    std::vector<ColliderState*> members;
  };
  std::vector<ColliderState*> statics;
  std::unordered_map<const Transform*, int> watchCount;
  std::vector<Transform*> dirtyTransforms;
  std::map<const Transform*, ParentGroup> parentGroups;
  std::vector<ColliderState*> scanned;  // statics whose transform another watcher holds
  std::vector<BodyState*> bodies;       // in id order
  std::vector<ColliderState*> pendingColliders;
  bool anyDirtyBody = false;

  std::vector<TriggerPair> pairs;  // current touching pairs, sorted
  std::vector<TriggerPair> scratchPairs;
  std::vector<TriggerEvent> events;  // being delivered
  size_t eventCursor = 0;
  bool delivering = false;
  int lastBegins = 0, lastEnds = 0;
  long long sphereCasts = 0;
  const Scene* unloading = nullptr;
  // Bulk additions (a level's snow cells) leave the broadphase tree lopsided; it is rebuilt once
  // they have settled into its static set a few steps later.
  int newStatics = 0;
  int optimizeIn = -1;  // its objects get no more trigger events

  std::map<float, std::unique_ptr<btSphereShape>> sphereShapes;
  std::map<std::tuple<float, float, float>, std::unique_ptr<btBoxShape>> boxShapes;
  std::map<std::tuple<float, float, int>, std::unique_ptr<btCapsuleShape>> capsuleShapes;
  btSphereShape placeholderShape{0.01f};

  // Registration from the components.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c, bool sendEvents);
  void ReAddCollider(ColliderState& cs);  // silently rebuilds it at the next flush
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void MarkDirty(BodyState& b);

  void Flush();
  void Step(float dt);

  // Internals.
  void Detach(ColliderState& cs);  // out of Bullet and off its body; keeps the registration
  BodyState* FindBody(Collider& c) const;
  btCollisionShape* BuildShape(ColliderState& cs, const Vec3& scale, float* volume);  // Shapes.cpp
  int GroupOf(int layer) const { return static_cast<int>(1u << (layer & 31)); }
  int MaskOf(int layer) const { return static_cast<int>(layerMasks[layer & 31]); }
  void ReAddAll();

  // Static colliders (StaticColliders.cpp).
  bool RealizeStatic(ColliderState& cs);
  void SyncStatic(ColliderState& cs);
  void AddStaticProxy(btCollisionObject& obj, int group, int mask);
  void RemoveStaticProxy(btCollisionObject& obj);
  void WatchStatic(ColliderState& cs);
  void UnwatchStatic(ColliderState& cs);
  void SyncMovedStatics();

  // Bodies (Bodies.cpp).
  void Rebuild(BodyState& b);
  void RemoveBodyFromBullet(BodyState& b);
  void SyncBeforeStep(float dt);
  void SyncAfterStep();
  btTransform BodyWorldTransform(const BodyState& b, const Vec3& pos, const Quat& rot) const;
  // The steps of a rebuild.
  struct CarriedVelocity {
    bool had = false;  // there was a body before
    btVector3 linear{0, 0, 0}, angular{0, 0, 0};
  };
  struct BodyFrame {  // the body object's pose when the rebuild starts
    const GameObject* object = nullptr;
    Vec3 pos{0};
    Quat rot{kIdentity}, inv{kIdentity};
    Vec3 scale{1};
  };
  struct PlacedSolid {
    ColliderState* cs;
    Vec3 at;  // centre in the body object's frame
    Quat rot;
    btCollisionShape* shape;
    float volume;
  };
  struct PlacedSolids {
    std::vector<PlacedSolid> kids;  // compound child i is kids[i]
    int groups = 0, masks = 0;      // the layers' filter bits, together
  };
  CarriedVelocity TakeOutOfBullet(BodyState& b);
  static BodyFrame FrameOf(Rigidbody& rb);
  static void PlaceOnBody(ColliderState& cs, const BodyFrame& f, Vec3& at, Quat& q);
  PlacedSolids PlaceSolids(BodyState& b, const BodyFrame& f);
  static MassInput MassInputFor(const Rigidbody& rb, const BodyFrame& f, const PlacedSolids& solids);
  static void BuildCompound(BodyState& b, const PlacedSolids& solids);
  void CreateRigidBody(BodyState& b, const BodyFrame& f, const PlacedSolids& solids, const MassProperties& mass,
                       const CarriedVelocity& carried);
  void AddBodyTriggers(BodyState& b, const BodyFrame& f);

  // Trigger events (TriggerEvents.cpp).
  void CollectTriggers();
  void DeliverEvents();
  void Deliver(TriggerKind kind, uint32_t a, uint32_t b);
  void SendTo(GameObject& obj, TriggerKind kind, Collider& other);
  ColliderState* Resolve(const btCollisionObject* obj, int index) const;
  // A stable sort key for Bullet objects: the id of their collider or body.
  static uint32_t ObjectOrder(const btCollisionObject* obj) {
    if (obj->getUserIndex() == kBodyCompound) return static_cast<const BodyState*>(obj->getUserPointer())->id;
    if (obj->getUserIndex() == kStaticCollider || obj->getUserIndex() == kBodyTrigger)
      return static_cast<const ColliderState*>(obj->getUserPointer())->id;
    return 0;
  }
};

}  // namespace pt::physics_detail
