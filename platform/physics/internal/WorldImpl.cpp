#include "platform/physics/internal/WorldImpl.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/internal/SphereBoxAlgorithm.h"
#include "platform/scene/GameObject.h"

namespace pt::physics_detail {
namespace {

float MaxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Per-step damping factor that makes Bullet's pow(1 - d, dt) equal max(0, 1 - dt * drag).
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  float keep = 1.0f - dt * drag;
  if (keep <= 0) return 1;
  return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

bool NearlyEqual(const Vec3& a, const Vec3& b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(1e-6f))); }
bool NearlyEqual(const Quat& a, const Quat& b) { return std::fabs(glm::dot(a, b)) > 1.0f - 1e-7f; }

// Poses closer than a micrometre and a few microradians: a kinematic body that "moves" by less
// is left where it is (and may sleep); the difference never builds up, as the next target is
// compared with the body's own pose.
bool SamePose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-12)) return false;
  // The bases' difference: linear in the angle, unlike a dot product of float quaternions.
  for (int r = 0; r < 3; ++r)
    if ((a.getBasis()[r] - b.getBasis()[r]).length2() > btScalar(1e-11)) return false;
  return true;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  int b0 = o0->getUserIndex2(), b1 = o1->getUserIndex2();
  if (b0 == 0 && b1 == 0) return false;  // two static colliders never meet
  if (b0 == b1) return false;             // nor do two colliders of the same body
  return ((o0->getUserIndex3() | o1->getUserIndex3()) & (kRoleTrigger | kRoleDynamic)) != 0;
}

WorldImpl::WorldImpl(PhysicsWorld& owner) : self(owner) {
  SphereBoxAlgorithm::Register(dispatcher);
  world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
  world->setGravity(btVector3(0, -9.81f, 0));
  world->setForceUpdateAllAabbs(false);
  world->getDispatchInfo().m_deterministicOverlappingPairs = true;
  world->getDispatchInfo().m_allowedCcdPenetration = 0;
  world->getPairCache()->setOverlapFilterCallback(&filter);
  for (auto& m : layerMasks) m = 0xffffffffu;
}

WorldImpl::~WorldImpl() {
  for (auto& [t, n] : watchCount)
    if (t->Watcher() == this) const_cast<Transform*>(t)->SetWatcher(nullptr);
  // Components may outlive the world (a scene torn down without hooks): cut them loose.
  for (auto& [id, cs] : colliders) {
    if (cs->object && cs->inBullet) {
      if (cs->body) world->removeCollisionObject(cs->object.get());
      else RemoveStaticProxy(*cs->object);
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
  std::erase_if(pairs, [&](const TriggerPair& p) {
    if (p.a != id && p.b != id) return false;
    if (p.announced) others.push_back(p.a == id ? p.b : p.a);
    return true;
  });
  for (size_t i = eventCursor; delivering && i < events.size(); ++i) {
    TriggerEvent& e = events[i];
    if (e.done || (e.a != id && e.b != id)) continue;
    e.done = true;
    if (e.kind == TriggerKind::End) others.push_back(e.a == id ? e.b : e.a);
  }
  if (!sendEvents) return;
  lastEnds += static_cast<int>(others.size());
  if (&c.gameObject() == bodyObj) bodyObj = nullptr;
  for (uint32_t o : others) {
    auto it = colliders.find(o);
    if (it == colliders.end()) continue;
    Collider& other = *it->second->owner;
    GameObject* otherBodyObj = it->second->body ? &it->second->body->owner->gameObject() : nullptr;
    if (otherBodyObj == &other.gameObject()) otherBodyObj = nullptr;
    SendTo(other.gameObject(), TriggerKind::End, c);
    if (otherBodyObj) SendTo(*otherBodyObj, TriggerKind::End, c);
    if (!colliders.count(o)) continue;  // a handler removed it
    SendTo(c.gameObject(), TriggerKind::End, other);
    if (bodyObj && colliders.count(o)) SendTo(*bodyObj, TriggerKind::End, other);
  }
}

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
  for (Collider* c : cols)
    if (c->state_ && c->world_ == this && !c->state_->pending) ReAddCollider(*c->state_);
}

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
    for (auto& ch : b.children)
      if (ch == &cs) ch = nullptr;
    MarkDirty(b);
    cs.body = nullptr;
  } else if (cs.inBullet) {
    RemoveStaticProxy(*cs.object);
    UnwatchStatic(cs);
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
  cs.object.reset();
  cs.shape = nullptr;
  cs.ownedShape.reset();
  cs.meshArray.reset();
  cs.meshVertices.clear();
  cs.meshIndices.clear();
}

BodyState* WorldImpl::FindBody(Collider& c) const {
  for (GameObject* o = &c.gameObject(); o; o = o->Parent())
    for (auto& comp : o->Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->state_ && rb->world_ == this) return rb->state_;
  return nullptr;
}

// ---------------------------------------------------------------- shapes and objects

btCollisionShape* WorldImpl::BuildShape(ColliderState& cs, const Vec3& scale, float* volume) {
  Collider::ShapeDesc d = cs.owner->Shape();
  Vec3 as = glm::abs(scale);
  cs.shapeScale = scale;
  cs.ownedShape.reset();
  cs.meshArray.reset();
  btCollisionShape* shape = nullptr;
  float vol = 0;
  switch (d.kind) {
    case Collider::ShapeKind::Sphere: {
      float r = std::max(d.radius * MaxComponent(as), 1e-4f);
      auto& slot = sphereShapes[r];
      if (!slot) slot = std::make_unique<btSphereShape>(r);
      shape = slot.get();
      vol = 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case Collider::ShapeKind::Box: {
      Vec3 he = glm::max(d.halfExtents * as, Vec3(1e-4f));
      auto& slot = boxShapes[{he.x, he.y, he.z}];
      if (!slot) {
        slot = std::make_unique<btBoxShape>(ToBt(he));
        slot->setMargin(std::min(0.04f, 0.25f * std::min(he.x, std::min(he.y, he.z))));
      }
      shape = slot.get();
      vol = 8 * he.x * he.y * he.z;
      break;
    }
    case Collider::ShapeKind::Capsule: {
      int axis = std::clamp(d.direction, 0, 2);
      float across = std::max(as[(axis + 1) % 3], as[(axis + 2) % 3]);
      float r = std::max(d.radius * across, 1e-4f);
      float h = std::max(d.height * as[axis], 2 * r);
      float cyl = h - 2 * r;
      auto& slot = capsuleShapes[{r, cyl, axis}];
      if (!slot) {
        if (axis == 0) slot = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 2) slot = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else slot = std::make_unique<btCapsuleShape>(r, cyl);
      }
      shape = slot.get();
      vol = kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case Collider::ShapeKind::Mesh: {
      if (!d.mesh || d.mesh->triangles.size() < 3) return nullptr;
      cs.mesh = d.mesh;
      cs.meshVertices.clear();
      for (const Vec3& v : d.mesh->vertices) cs.meshVertices.push_back(ToBt(v * scale));
      cs.meshIndices.assign(d.mesh->triangles.begin(), d.mesh->triangles.end());
      cs.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(cs.meshIndices.size() / 3), cs.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(cs.meshVertices.size()), reinterpret_cast<btScalar*>(cs.meshVertices.data()),
          static_cast<int>(sizeof(btVector3)));
      cs.ownedShape = std::make_unique<btBvhTriangleMeshShape>(cs.meshArray.get(), true);
      shape = cs.ownedShape.get();
      break;
    }
  }
  cs.shape = shape;
  if (volume) *volume = vol;
  return shape;
}

void WorldImpl::AddStaticProxy(btCollisionObject& o, int group, int mask) {
  btVector3 mn, mx;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
  btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  o.setBroadphaseHandle(broadphase.createProxy(mn - pad, mx + pad, o.getCollisionShape()->getShapeType(), &o, group,
                                               mask, &dispatcher));
}

void WorldImpl::RemoveStaticProxy(btCollisionObject& o) {
  if (btBroadphaseProxy* h = o.getBroadphaseHandle()) {
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(h, &dispatcher);
    broadphase.destroyProxy(h, &dispatcher);
    o.setBroadphaseHandle(nullptr);
  }
}

void WorldImpl::OnTransformChanged(Transform& t) {
  dirtyTransforms.push_back(&t);
  if (dirtyTransforms.size() >= 1u << 16) {  // many moves without a step: keep the list bounded
    std::sort(dirtyTransforms.begin(), dirtyTransforms.end());
    dirtyTransforms.erase(std::unique(dirtyTransforms.begin(), dirtyTransforms.end()), dirtyTransforms.end());
  }
}

void WorldImpl::WatchStatic(ColliderState& cs) {
  Transform& t = cs.owner->transform();
  if (t.Watcher() && t.Watcher() != this) {
    cs.watched = false;
    cs.version = t.Version();
    scanned.push_back(&cs);
  } else {
    cs.watched = true;
    if (watchCount[&t]++ == 0) t.SetWatcher(this);
  }
  if (const Transform* p = t.Parent()) {
    ParentGroup& g = parentGroups[p];
    if (g.members.empty()) g.version = p->Version();
    cs.groupParent = p;
    cs.groupSlot = g.members.size();
    g.members.push_back(&cs);
  }
}

void WorldImpl::UnwatchStatic(ColliderState& cs) {
  Transform& t = cs.owner->transform();
  if (cs.watched) {
    auto it = watchCount.find(&t);
    if (it != watchCount.end() && --it->second == 0) {
      watchCount.erase(it);
      if (t.Watcher() == this) t.SetWatcher(nullptr);
    }
  } else {
    std::erase(scanned, &cs);
  }
  cs.watched = false;
  if (cs.groupParent) {
    auto it = parentGroups.find(cs.groupParent);
    if (it != parentGroups.end()) {
      auto& m = it->second.members;
      if (cs.groupSlot < m.size() && m[cs.groupSlot] == &cs) {
        m[cs.groupSlot] = m.back();
        m[cs.groupSlot]->groupSlot = cs.groupSlot;
        m.pop_back();
      }
      if (m.empty()) parentGroups.erase(it);
    }
    cs.groupParent = nullptr;
    cs.groupSlot = SIZE_MAX;
  }
}

void WorldImpl::SyncMovedStatics() {
  // Statics whose own transform changed (a reparenting shows up here too).
  if (!dirtyTransforms.empty()) {
    std::vector<Transform*> dirty;
    dirty.swap(dirtyTransforms);
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    std::vector<ColliderState*> hit;
    for (Transform* t : dirty) {
      if (!watchCount.count(t)) continue;  // no longer watched (its collider left the world)
      for (auto& comp : t->gameObject().Components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->state_ && c->world_ == this)
          if (ColliderState* cs = c->state_; cs->inBullet && !cs->body) hit.push_back(cs);
    }
    std::sort(hit.begin(), hit.end(), [](auto* x, auto* y) { return x->id < y->id; });  // same order every run
    for (ColliderState* cs : hit)
      if (cs->inBullet && !cs->body && !cs->pending) SyncStatic(*cs);
  }
  // Statics under a parent that moved.
  std::vector<ColliderState*> moved;
  for (auto& [parent, g] : parentGroups) {
    unsigned long long v = parent->Version();
    if (v == g.version) continue;
    g.version = v;
    moved.insert(moved.end(), g.members.begin(), g.members.end());
  }
  for (ColliderState* cs : scanned) {
    unsigned long long v = cs->owner->transform().Version();
    if (v != cs->version) {
      cs->version = v;
      moved.push_back(cs);
    }
  }
  std::sort(moved.begin(), moved.end(), [](auto* x, auto* y) { return x->id < y->id; });
  for (ColliderState* cs : moved)
    if (cs->inBullet && !cs->body && !cs->pending) SyncStatic(*cs);
  Flush();  // statics that changed size or parent are rebuilt
}

void WorldImpl::ApplyFilter(btCollisionObject& obj, int group, int mask) {
  if (auto* h = obj.getBroadphaseHandle()) {
    h->m_collisionFilterGroup = group;
    h->m_collisionFilterMask = mask;
  }
}

bool WorldImpl::RealizeStatic(ColliderState& cs) {
  Collider& c = *cs.owner;
  Transform& t = c.transform();
  Vec3 scale = t.LossyScale();
  if (!BuildShape(cs, scale, &cs.volume)) {
    log::Warning("collider on \"" + c.gameObject().Name() + "\" has no usable shape; it is left out of the physics world");
    return false;
  }
  cs.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *cs.object;
  o.setCollisionShape(cs.shape);
  o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (cs.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  o.setWorldTransform(MakeTransform(t.Position() + t.Rotation() * (scale * c.center_), t.Rotation()));
  o.setFriction(c.friction_);
  o.setRestitution(c.bounciness_);
  o.setUserIndex(kStaticCollider);
  o.setUserIndex2(0);
  o.setUserIndex3(cs.trigger ? kRoleTrigger : 0);
  o.setUserPointer(&cs);
  // Asleep, so the world never refreshes its box by itself; a move does (SyncStatic).
  o.setActivationState(ISLAND_SLEEPING);
  AddStaticProxy(o, GroupOf(cs.layer), MaskOf(cs.layer));
  cs.inBullet = true;
  cs.staticSlot = statics.size();
  statics.push_back(&cs);
  WatchStatic(cs);
  ++newStatics;
  return true;
}

void WorldImpl::SyncStatic(ColliderState& cs) {
  Collider& c = *cs.owner;
  Transform& t = c.transform();
  Vec3 scale = t.LossyScale();
  if (scale != cs.shapeScale || t.Parent() != cs.groupParent) {  // a new size needs a new shape: rebuild silently
    ReAddCollider(cs);
    return;
  }
  cs.object->setWorldTransform(MakeTransform(t.Position() + t.Rotation() * (scale * c.center_), t.Rotation()));
  world->updateSingleAabb(cs.object.get());
}

btTransform WorldImpl::BodyWorldTransform(const BodyState& b, const Vec3& pos, const Quat& rot) const {
  return MakeTransform(pos + rot * b.comBody, rot);
}

void WorldImpl::RemoveBodyFromBullet(BodyState& b) {
  for (ColliderState* cs : b.triggers)
    if (cs->object && cs->inBullet) {
      world->removeCollisionObject(cs->object.get());
      cs->inBullet = false;
    }
  if (b.inBullet) world->removeRigidBody(b.body.get());
  b.inBullet = false;
}

void WorldImpl::Rebuild(BodyState& b) {
  Rigidbody& rb = *b.owner;
  btVector3 oldV(0, 0, 0), oldW(0, 0, 0);
  bool hadBody = b.body != nullptr;
  if (hadBody) {
    oldV = b.body->getLinearVelocity();
    oldW = b.body->getAngularVelocity();
  }
  RemoveBodyFromBullet(b);

  Transform& t = rb.transform();
  Vec3 pos = t.Position();
  Quat rot = t.Rotation();
  Quat inv = glm::inverse(rot);
  Vec3 bodyScale = t.LossyScale();

  struct Child {
    ColliderState* cs;
    Vec3 at;
    Quat rot;
    btCollisionShape* shape;
    float volume;
  };
  auto placeOnBody = [&](ColliderState& cs, Vec3& at, Quat& q) {
    Transform& ct = cs.owner->transform();
    bool same = &cs.owner->gameObject() == &rb.gameObject();
    cs.objRelPos = same ? Vec3(0) : inv * (ct.Position() - pos);
    cs.objRelRot = same ? kIdentity : glm::normalize(inv * ct.Rotation());
    at = cs.objRelPos + cs.objRelRot * (ct.LossyScale() * cs.owner->center_);
    q = cs.objRelRot;
  };

  std::vector<Child> kids;
  b.children.clear();
  int groups = 0, masks = 0;
  for (ColliderState* cs : b.solids) {
    cs->childIndex = -1;
    if (cs->owner->Shape().kind == Collider::ShapeKind::Mesh) {
      log::Warning("MeshCollider on \"" + cs->owner->gameObject().Name() + "\" moves with a Rigidbody; mesh colliders are static only, so it is ignored");
      continue;
    }
    Child k{cs, Vec3(0), kIdentity, nullptr, 0};
    placeOnBody(*cs, k.at, k.rot);
    k.shape = BuildShape(*cs, cs->owner->transform().LossyScale(), &k.volume);
    if (!k.shape) continue;
    cs->volume = k.volume;
    kids.push_back(k);
    groups |= GroupOf(cs->layer);
    masks |= MaskOf(cs->layer);
  }

  // Centre of mass: explicit, or the volume-weighted centre of the solid colliders.
  float totalVol = 0;
  for (auto& k : kids) totalVol += k.volume;
  if (rb.explicitCom_) {
    b.comBody = bodyScale * rb.com_;
  } else {
    Vec3 c(0);
    if (!kids.empty()) {
      for (auto& k : kids) c += k.at * (totalVol > 0 ? k.volume / totalVol : 1.0f / kids.size());
    }
    b.comBody = c;
  }

  b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(kids.size()));
  for (auto& k : kids) {
    k.cs->rel = MakeTransform(k.at - b.comBody, k.rot);
    k.cs->childIndex = static_cast<int>(b.children.size());
    b.children.push_back(k.cs);
    b.compound->addChildShape(k.cs->rel, k.shape);
  }

  // Mass and a diagonal inertia from the children (parallel-axis about the centre of mass).
  bool kinematic = rb.isKinematic_;
  float mass = kinematic ? 0.0f : rb.mass_;
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (kids.empty()) {
      float i = 0.4f * mass * 0.25f;
      inertia = btVector3(i, i, i);
    } else {
      Vec3 sum(0);
      for (auto& k : kids) {
        float m = totalVol > 0 ? mass * k.volume / totalVol : mass / kids.size();
        btVector3 li;
        k.shape->calculateLocalInertia(m, li);
        glm::mat3 r = glm::mat3_cast(k.rot);
        Vec3 d = k.at - b.comBody;
        for (int axis = 0; axis < 3; ++axis) {
          float v = 0;
          for (int j = 0; j < 3; ++j) v += r[j][axis] * r[j][axis] * li[j];
          sum[axis] += v + m * (glm::dot(d, d) - d[axis] * d[axis]);
        }
      }
      sum = glm::max(sum, Vec3(1e-6f * mass));
      inertia = ToBt(sum);
    }
  }

  // One collider centred on the centre of mass needs no compound around it.
  btCollisionShape* bodyShape = kids.empty() ? static_cast<btCollisionShape*>(&placeholderShape) : b.compound.get();
  b.direct = kids.size() == 1 && glm::length(kids[0].at - b.comBody) < 1e-6f && NearlyEqual(kids[0].rot, kIdentity);
  if (b.direct) bodyShape = kids[0].shape;
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, bodyShape, inertia);
  info.m_friction = rb.friction_;
  info.m_restitution = rb.bounciness_;
  b.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body;
  if (kinematic) {
    // A kinematic body that stands still for Bullet's deactivation time falls asleep (no box
    // update, no pair tests against sleeping statics); SyncBeforeStep wakes it when it moves.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(ACTIVE_TAG);
  }
  btTransform wt = BodyWorldTransform(b, pos, rot);
  body.setWorldTransform(wt);
  body.setInterpolationWorldTransform(wt);
  if (hadBody && !kinematic) {
    body.setLinearVelocity(oldV);
    body.setAngularVelocity(oldW);
  }
  int c = rb.constraints_;
  body.setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
  body.setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
  body.setUserIndex(kBodyCompound);
  body.setUserIndex2(static_cast<int>(b.id));
  body.setUserIndex3(kinematic ? 0 : kRoleDynamic);
  body.setUserPointer(&b);
  if (!rb.useGravity_) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  world->addRigidBody(&body, kids.empty() ? 0 : groups, kids.empty() ? 0 : masks);
  if (!rb.useGravity_) body.setGravity(btVector3(0, 0, 0));
  b.inBullet = true;

  for (ColliderState* cs : b.triggers) {
    Vec3 at;
    Quat q;
    placeOnBody(*cs, at, q);
    if (!BuildShape(*cs, cs->owner->transform().LossyScale(), &cs->volume)) continue;
    cs->rel = MakeTransform(at - b.comBody, q);
    cs->object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *cs->object;
    o.setCollisionShape(cs->shape);
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o.forceActivationState(DISABLE_DEACTIVATION);
    o.setWorldTransform(wt * cs->rel);
    o.setUserIndex(kBodyTrigger);
    o.setUserIndex2(static_cast<int>(b.id));
    o.setUserIndex3(kRoleTrigger);
    o.setUserPointer(cs);
    world->addCollisionObject(&o, GroupOf(cs->layer), MaskOf(cs->layer));
    cs->inBullet = true;
  }
  b.writtenVersion = t.Version();
  b.dirty = false;
}

void WorldImpl::Flush() {
  if (pendingColliders.empty() && !anyDirtyBody) return;
  std::vector<ColliderState*> list;
  list.swap(pendingColliders);
  for (ColliderState* cs : list) {
    if (!cs->pending) continue;
    cs->pending = false;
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
    anyDirtyBody = false;
    for (BodyState* b : bodies)
      if (b->dirty) Rebuild(*b);
  }
  if (newStatics >= 256) optimizeIn = 4;
  newStatics = 0;
}

void WorldImpl::ReAddAll() {
  std::vector<ColliderState*> all;
  for (auto& [id, cs] : colliders) all.push_back(cs);
  std::sort(all.begin(), all.end(), [](auto* x, auto* y) { return x->id < y->id; });
  for (ColliderState* cs : all)
    if (!cs->pending) ReAddCollider(*cs);
  for (BodyState* b : bodies) MarkDirty(*b);
}

// ---------------------------------------------------------------- stepping

void WorldImpl::SyncBeforeStep(float dt) {
  for (BodyState* b : bodies) {
    if (!b->body || !b->inBullet) continue;
    Rigidbody& rb = *b->owner;
    Transform& t = rb.transform();
    btRigidBody& body = *b->body;
    if (rb.isKinematic_) {
      Vec3 pos = b->hasMovePos ? b->movePos : t.Position();
      Quat rot = b->hasMoveRot ? b->moveRot : t.Rotation();
      const btTransform want = BodyWorldTransform(*b, pos, rot);
      if (!SamePose(want, body.getWorldTransform())) {
        body.setWorldTransform(want);
        body.activate(true);
      }
    } else {
      if (b->hasMovePos || b->hasMoveRot || t.Version() != b->writtenVersion) {
        Vec3 pos = b->hasMovePos ? b->movePos : t.Position();
        Quat rot = b->hasMoveRot ? b->moveRot : t.Rotation();
        btTransform wt = BodyWorldTransform(*b, pos, rot);
        body.setWorldTransform(wt);
        body.setInterpolationWorldTransform(wt);
        body.activate(true);
        b->hasMovePos = b->hasMoveRot = false;
      }
      body.setDamping(DampingFor(rb.drag_, dt), DampingFor(rb.angularDrag_, dt));
    }
    // Colliders on child objects follow their own transforms relative to the body.
    Quat inv;
    bool haveInv = false;
    auto follow = [&](ColliderState* cs) {
      if (!cs || &cs->owner->gameObject() == &rb.gameObject()) return false;
      if (!haveInv) {
        inv = glm::inverse(t.Rotation());
        haveInv = true;
      }
      Transform& ct = cs->owner->transform();
      Vec3 rp = inv * (ct.Position() - t.Position());
      Quat rq = glm::normalize(inv * ct.Rotation());
      if (NearlyEqual(rp, cs->objRelPos) && NearlyEqual(rq, cs->objRelRot)) return false;
      cs->objRelPos = rp;
      cs->objRelRot = rq;
      cs->rel = MakeTransform(rp + rq * (ct.LossyScale() * cs->owner->center_) - b->comBody, rq);
      return true;
    };
    bool childMoved = false;
    for (ColliderState* cs : b->children)
      if (follow(cs)) {
        if (b->direct) MarkDirty(*b);  // off the centre now: it needs the compound
        else b->compound->updateChildTransform(cs->childIndex, cs->rel, false);
        childMoved = true;
      }
    if (childMoved && !b->direct) b->compound->recalculateLocalAabb();
    const btTransform& wt = body.getWorldTransform();
    for (ColliderState* cs : b->triggers) {
      follow(cs);
      if (cs->object) cs->object->setWorldTransform(wt * cs->rel);
    }
  }
  SyncMovedStatics();
}

void WorldImpl::SyncAfterStep() {
  for (BodyState* b : bodies) {
    if (!b->body || !b->inBullet) continue;
    Rigidbody& rb = *b->owner;
    Transform& t = rb.transform();
    btRigidBody& body = *b->body;
    if (rb.isKinematic_) {
      if (b->hasMovePos || b->hasMoveRot) {
        Vec3 pos = b->hasMovePos ? b->movePos : t.Position();
        Quat rot = b->hasMoveRot ? b->moveRot : t.Rotation();
        t.SetPose(pos, rot);
        b->hasMovePos = b->hasMoveRot = false;
      }
    } else if (body.isActive()) {
      const btTransform& wt = body.getWorldTransform();
      Quat rot = glm::normalize(FromBt(wt.getRotation()));
      t.SetPose(FromBt(wt.getOrigin()) - rot * b->comBody, rot);
    }
    b->writtenVersion = t.Version();
  }
}

void WorldImpl::Step(float dt) {
  unloading = nullptr;
  Flush();
  SyncBeforeStep(dt);
  world->stepSimulation(dt, 0, dt);
  if (optimizeIn >= 0 && optimizeIn-- == 0) broadphase.optimize();
  SyncAfterStep();
  CollectTriggers();
  DeliverEvents();
}

}  // namespace pt::physics_detail
