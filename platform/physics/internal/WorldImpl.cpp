// The world's core: Bullet's set-up, colliders and bodies coming and going, the flush that
// brings pending ones into Bullet, and the step. Static colliders are in StaticColliders.cpp,
// bodies in Bodies.cpp, shapes in Shapes.cpp, trigger events in TriggerEvents.cpp.
#include "platform/physics/internal/WorldImpl.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/internal/SphereBoxAlgorithm.h"
#include "platform/scene/GameObject.h"

namespace pt::physics_detail {

// Manages what is in the Bullet world and advances it. AddCollider and AddBody just register state
// and queue work; Flush later attaches each pending collider to the nearest body above it or makes
// it static, then rebuilds dirty bodies. Detach is the common way out for removal and rebuilding,
// and leaves the registration alone. Step flushes, simulates and hands out trigger events last, so
// that handlers act on a finished step. The pair filter decides beforehand which proxies may meet.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Both sides must agree: if layer 3's mask lacks layer 5, the pair is dropped even when layer
  // 5's mask includes layer 3.
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  int b0 = o0->getUserIndex2(), b1 = o1->getUserIndex2();
  if (b0 == 0 && b1 == 0) return false;  // two static colliders never meet
  if (b0 == b1) return false;            // nor do two colliders of the same body
  return ((o0->getUserIndex3() | o1->getUserIndex3()) & (kRoleTrigger | kRoleDynamic)) != 0;
}

WorldImpl::WorldImpl(PhysicsWorld& owner) : self(owner) {
  SphereBoxAlgorithm::Register(dispatcher);
  world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
  world->setGravity(btVector3(0, -9.81f, 0));
  // Bullet then refreshes the boxes of active objects alone instead of all of them in every step.
  world->setForceUpdateAllAabbs(false);
  world->getDispatchInfo().m_deterministicOverlappingPairs = true;
  world->getDispatchInfo().m_allowedCcdPenetration = 0;
  world->getPairCache()->setOverlapFilterCallback(&filter);
  for (auto& m : layerMasks) m = 0xffffffffu;
}

WorldImpl::~WorldImpl() {
  // Released first, so no transform is left pointing at a destroyed watcher.
  for (auto& [t, n] : watchCount)
    if (t->Watcher() == this) const_cast<Transform*>(t)->SetWatcher(nullptr);
  // Components may outlive the world (a scene torn down without hooks): cut them loose.
  for (auto& [id, cs] : colliders) {
    if (cs->object && cs->inBullet) {
      if (cs->body)
        world->removeCollisionObject(cs->object.get());
      else
        RemoveStaticProxy(*cs->object);
    }
    cs->owner->state_ = nullptr;
    cs->owner->world_ = nullptr;
    delete cs;
  }
  colliders.clear();
  for (BodyState* b : bodies) {
    if (b->inBullet) world->removeRigidBody(b->body.get());
    b->owner->state_ = nullptr;
    b->owner->world_ = nullptr;
    delete b;
  }
  bodies.clear();
  world.reset();
}

// ---------------------------------------------------------------- registration

void WorldImpl::AddCollider(Collider& c) {
  assert(!c.state_);
  auto* cs = new ColliderState;
  cs->owner = &c;
  cs->id = nextId++;
  cs->pending = true;
  c.state_ = cs;
  c.world_ = this;
  colliders.emplace(cs->id, cs);
  pendingColliders.push_back(cs);
}

// Takes the collider out at once and, if asked, sends End to both sides of its announced pairs.
// The state is deleted before any handler runs, so the id and the body's object are saved up
// front.
void WorldImpl::RemoveCollider(Collider& c, bool sendEvents) {
  ColliderState* cs = c.state_;
  if (!cs) return;
  uint32_t id = cs->id;
  GameObject* bodyObj = cs->body ? &cs->body->owner->gameObject() : nullptr;
  Detach(*cs);
  colliders.erase(id);
  c.state_ = nullptr;
  c.world_ = nullptr;
  delete cs;

  // The pairs it was in end now; so do the ends of this step not yet handed out.
  std::vector<uint32_t> others;
  // Pairs whose Begin was not delivered are dropped without an End, so handlers see no End lacking
  // a Begin.
  std::erase_if(pairs, [&](const TriggerPair& p) {
    if (p.a != id && p.b != id) return false;
    if (p.announced) others.push_back(p.a == id ? p.b : p.a);
    return true;
  });
  // Pairs that ended in this step have already left the pairs list, so their Ends are taken from
  // the queue. Begins and Stays still waiting for this collider are cancelled.
  for (size_t i = eventCursor; delivering && i < events.size(); ++i) {
    TriggerEvent& e = events[i];
    if (e.done || (e.a != id && e.b != id)) continue;
    e.done = true;
    if (e.kind == TriggerKind::End) others.push_back(e.a == id ? e.b : e.a);
  }
  if (!sendEvents) return;
  lastEnds += static_cast<int>(others.size());
  // A collider on the body's own object would otherwise be told twice.
  if (&c.gameObject() == bodyObj) bodyObj = nullptr;
  for (uint32_t o : others) {
    auto it = colliders.find(o);
    if (it == colliders.end()) continue;
    Collider& other = *it->second->owner;
    // Looked up before the first send, since a handler may remove the other collider and free its
    // state.
    GameObject* otherBodyObj = it->second->body ? &it->second->body->owner->gameObject() : nullptr;
    if (otherBodyObj == &other.gameObject()) otherBodyObj = nullptr;
    SendTo(other.gameObject(), TriggerKind::End, c);
    if (otherBodyObj) SendTo(*otherBodyObj, TriggerKind::End, c);
    if (!colliders.count(o)) continue;  // a handler removed it
    SendTo(c.gameObject(), TriggerKind::End, other);
    if (bodyObj && colliders.count(o)) SendTo(*bodyObj, TriggerKind::End, other);
  }
}

// The id survives, so pairs still match after the rebuild and contact that continues does not
// begin anew. Detach clears any earlier pending entry, which keeps the collider from being queued
// twice.
void WorldImpl::ReAddCollider(ColliderState& cs) {
  Detach(cs);
  cs.pending = true;
  pendingColliders.push_back(&cs);
}

void WorldImpl::AddBody(Rigidbody& rb) {
  assert(!rb.state_);
  auto* b = new BodyState;
  b->owner = &rb;
  b->id = nextId++;
  rb.state_ = b;
  rb.world_ = this;
  bodies.push_back(b);
  MarkDirty(*b);
  // Colliders already in the world below this body now move with it.
  std::vector<Collider*> cols;
  rb.gameObject().GetComponentsInChildren<Collider>(cols, false);
  // Pending colliders are skipped because the next Flush looks up their body anyway.
  for (Collider* c : cols)
    if (c->state_ && c->world_ == this && !c->state_->pending) ReAddCollider(*c->state_);
}

// The body's colliders are queued again; as rb.state_ is cleared, FindBody passes this body over
// and they join one further up or become static.
void WorldImpl::RemoveBody(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  RemoveBodyFromBullet(*b);
  std::vector<ColliderState*> attached = b->solids;
  attached.insert(attached.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderState* cs : attached) {
    cs->body = nullptr;
    cs->childIndex = -1;
    cs->object.reset();
    cs->inBullet = false;
    cs->shape = nullptr;
    cs->pending = true;
    pendingColliders.push_back(cs);
  }
  std::erase(bodies, b);
  rb.state_ = nullptr;
  rb.world_ = nullptr;
  delete b;
}

void WorldImpl::MarkDirty(BodyState& b) {
  b.dirty = true;
  anyDirtyBody = true;
}

// Also fit for a collider that is pending or was left out for lack of a shape: the steps that do
// not apply are skipped.
void WorldImpl::Detach(ColliderState& cs) {
  if (cs.pending) {
    cs.pending = false;
    std::erase(pendingColliders, &cs);
  }
  if (cs.body) {
    BodyState& b = *cs.body;
    if (cs.object && cs.inBullet) world->removeCollisionObject(cs.object.get());
    std::erase(b.solids, &cs);
    std::erase(b.triggers, &cs);
    // Nulled rather than erased, because contact indices and the compound still count children by
    // their old positions until the rebuild.
    for (auto& ch : b.children)
      if (ch == &cs) ch = nullptr;
    MarkDirty(b);
    cs.body = nullptr;
  } else if (cs.inBullet) {
    RemoveStaticProxy(*cs.object);
    UnwatchStatic(cs);
    // Swap removal: taking A out of [A, B, C] leaves [C, B], and C's slot becomes 0.
    if (cs.staticSlot < statics.size()) {
      ColliderState* last = statics.back();
      statics[cs.staticSlot] = last;
      last->staticSlot = cs.staticSlot;
      statics.pop_back();
    }
  }
  cs.staticSlot = SIZE_MAX;
  cs.inBullet = false;
  cs.childIndex = -1;
  // The order follows who points at whom: the object uses the shape, the shape reads the mesh
  // array, and the array points into the vertex and index vectors.
  cs.object.reset();
  cs.shape = nullptr;
  cs.ownedShape.reset();
  cs.meshArray.reset();
  cs.meshVertices.clear();
  cs.meshIndices.clear();
}

// Starts at the collider's own object, so the nearest registered body wins; a Rigidbody that is
// not in this world is passed over.
BodyState* WorldImpl::FindBody(Collider& c) const {
  for (GameObject* o = &c.gameObject(); o; o = o->Parent())
    for (auto& comp : o->Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->state_ && rb->world_ == this) return rb->state_;
  return nullptr;
}
void WorldImpl::Flush() {
  if (pendingColliders.empty() && !anyDirtyBody) return;
  std::vector<ColliderState*> list;
  list.swap(pendingColliders);
  for (ColliderState* cs : list) {
    if (!cs->pending) continue;
    cs->pending = false;
    // Trigger flag and layer are copied here, so a later change to either needs a ReAddCollider to
    // take effect.
    cs->trigger = cs->owner->isTrigger_;
    cs->layer = cs->owner->gameObject().Layer() & 31;
    if (BodyState* b = FindBody(*cs->owner)) {
      cs->body = b;
      (cs->trigger ? b->triggers : b->solids).push_back(cs);
      MarkDirty(*b);
    } else {
      RealizeStatic(*cs);
    }
  }
  if (anyDirtyBody) {
    // Cleared before the loop, so a body marked dirty during a rebuild is not forgotten.
    anyDirtyBody = false;
    for (BodyState* b : bodies)
      if (b->dirty) Rebuild(*b);
  }
  // The count covers a single flush. A bulk addition arriving during a countdown starts it again
  // at 4.
  if (newStatics >= 256) optimizeIn = 4;
  newStatics = 0;
}

void WorldImpl::ReAddAll() {
  std::vector<ColliderState*> all;
  for (auto& [id, cs] : colliders) all.push_back(cs);
  // The hash map's order is unspecified; sorting by id makes colliders enter Bullet in the same
  // order each time.
  std::sort(all.begin(), all.end(), [](auto* x, auto* y) { return x->id < y->id; });
  for (ColliderState* cs : all)
    if (!cs->pending) ReAddCollider(*cs);
  for (BodyState* b : bodies) MarkDirty(*b);
}

void WorldImpl::Step(float dt) {
  unloading = nullptr;
  Flush();
  SyncBeforeStep(dt);
  // Zero substeps makes Bullet advance by exactly dt in one go, without accumulating or
  // interpolating time.
  world->stepSimulation(dt, 0, dt);
  // Set to 4 by this step's Flush, it reads 4, 3, 2, 1, 0 and the tree is rebuilt four steps
  // later; it then rests at -1, which means off.
  if (optimizeIn >= 0 && optimizeIn-- == 0) broadphase.optimize();
  SyncAfterStep();
  // Must follow the simulation, whose manifolds it reads, and precede delivery, which works on the
  // queue it fills. Colliders added by handlers wait for a later Flush.
  CollectTriggers();
  DeliverEvents();
}

}  // namespace pt::physics_detail
