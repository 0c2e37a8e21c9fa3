// Bodies: putting one together from its colliders (Rebuild) and keeping Bullet's copy and the
// transforms in step before and after each physics step.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/physics/internal/MassProperties.h"
#include "platform/physics/internal/WorldImpl.h"
#include "platform/scene/GameObject.h"

namespace pt::physics_detail {
namespace {

// Per-step damping factor that makes Bullet's pow(1 - d, dt) equal max(0, 1 - dt * drag).
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  float keep = 1.0f - dt * drag;
  if (keep <= 0) return 1;
  return std::clamp(1.0f - Pow(keep, 1.0f / dt), 0.0f, 1.0f);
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

// A single collider this close to the centre of mass (and not turned) is the body's shape
// itself, without a compound around it.
constexpr float kOnCentre = 1e-6f;

// Where a body is to be: a pending MovePosition / MoveRotation, else its transform's pose.
std::pair<Vec3, Quat> WantedPose(const BodyState& b, const Transform& t) {
  return {b.hasMovePos ? b.movePos : t.Position(), b.hasMoveRot ? b.moveRot : t.Rotation()};
}

}  // namespace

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

// A rebuild puts a body together again from its colliders, in this order: the old body's
// velocity is kept aside, the solids are placed on the body, its mass properties worked out,
// the compound built, the Bullet body made (mass, flags, pose, velocity) and its triggers added.
void WorldImpl::Rebuild(BodyState& b) {
  const CarriedVelocity carried = TakeOutOfBullet(b);
  const BodyFrame frame = FrameOf(*b.owner);
  const PlacedSolids solids = PlaceSolids(b, frame);
  const MassProperties mass = ComputeMassProperties(MassInputFor(*b.owner, frame, solids));
  b.comBody = mass.centre;
  BuildCompound(b, solids);
  CreateRigidBody(b, frame, solids, mass, carried);
  AddBodyTriggers(b, frame);
  b.writtenVersion = b.owner->transform().Version();
  b.dirty = false;
}

WorldImpl::CarriedVelocity WorldImpl::TakeOutOfBullet(BodyState& b) {
  CarriedVelocity v;
  v.had = b.body != nullptr;
  if (v.had) {
    v.linear = b.body->getLinearVelocity();
    v.angular = b.body->getAngularVelocity();
  }
  RemoveBodyFromBullet(b);
  return v;
}

WorldImpl::BodyFrame WorldImpl::FrameOf(Rigidbody& rb) {
  Transform& t = rb.transform();
  BodyFrame f;
  f.object = &rb.gameObject();
  f.pos = t.Position();
  f.rot = t.Rotation();
  f.inv = glm::inverse(f.rot);
  f.scale = t.LossyScale();
  return f;
}

void WorldImpl::PlaceOnBody(ColliderState& cs, const BodyFrame& f, Vec3& at, Quat& q) {
  Transform& ct = cs.owner->transform();
  bool same = &cs.owner->gameObject() == f.object;
  cs.objRelPos = same ? Vec3(0) : f.inv * (ct.Position() - f.pos);
  cs.objRelRot = same ? kIdentity : glm::normalize(f.inv * ct.Rotation());
  at = cs.objRelPos + cs.objRelRot * (ct.LossyScale() * cs.owner->center_);
  q = cs.objRelRot;
}

WorldImpl::PlacedSolids WorldImpl::PlaceSolids(BodyState& b, const BodyFrame& f) {
  PlacedSolids out;
  b.children.clear();
  for (ColliderState* cs : b.solids) {
    cs->childIndex = -1;
    if (cs->owner->Shape().kind == Collider::ShapeKind::Mesh) {
      log::Warning("MeshCollider on \"" + cs->owner->gameObject().Name() +
                   "\" moves with a Rigidbody; mesh colliders are static only, so it is ignored");
      continue;
    }
    PlacedSolid k{cs, Vec3(0), kIdentity, nullptr, 0};
    PlaceOnBody(*cs, f, k.at, k.rot);
    k.shape = BuildShape(*cs, cs->owner->transform().LossyScale(), &k.volume);
    if (!k.shape) continue;
    cs->volume = k.volume;
    out.kids.push_back(k);
    out.groups |= GroupOf(cs->layer);
    out.masks |= MaskOf(cs->layer);
  }
  return out;
}

MassInput WorldImpl::MassInputFor(const Rigidbody& rb, const BodyFrame& f, const PlacedSolids& solids) {
  MassInput in;
  for (const PlacedSolid& k : solids.kids) {
    btCollisionShape* shape = k.shape;
    in.children.push_back({k.at, k.rot, k.volume, [shape](float m) {
                             btVector3 li;
                             shape->calculateLocalInertia(m, li);
                             return FromBt(li);
                           }});
  }
  in.mass = rb.mass_;
  in.kinematic = rb.isKinematic_;
  if (rb.explicitCom_) in.explicitCentre = f.scale * rb.com_;
  return in;
}

void WorldImpl::BuildCompound(BodyState& b, const PlacedSolids& solids) {
  b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(solids.kids.size()));
  for (const PlacedSolid& k : solids.kids) {
    k.cs->rel = MakeTransform(k.at - b.comBody, k.rot);
    k.cs->childIndex = static_cast<int>(b.children.size());
    b.children.push_back(k.cs);
    b.compound->addChildShape(k.cs->rel, k.shape);
  }
}

void WorldImpl::CreateRigidBody(BodyState& b, const BodyFrame& f, const PlacedSolids& solids,
                                const MassProperties& mass, const CarriedVelocity& carried) {
  Rigidbody& rb = *b.owner;
  const std::vector<PlacedSolid>& kids = solids.kids;
  const bool kinematic = rb.isKinematic_;
  // One collider centred on the centre of mass needs no compound around it.
  btCollisionShape* bodyShape = kids.empty() ? static_cast<btCollisionShape*>(&placeholderShape) : b.compound.get();
  b.direct = kids.size() == 1 && glm::length(kids[0].at - b.comBody) < kOnCentre && NearlyEqual(kids[0].rot, kIdentity);
  if (b.direct) bodyShape = kids[0].shape;
  btRigidBody::btRigidBodyConstructionInfo info(mass.mass, nullptr, bodyShape, ToBt(mass.inertia));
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
  btTransform wt = BodyWorldTransform(b, f.pos, f.rot);
  body.setWorldTransform(wt);
  body.setInterpolationWorldTransform(wt);
  if (carried.had && !kinematic) {  // a rebuilt body keeps moving as it did
    body.setLinearVelocity(carried.linear);
    body.setAngularVelocity(carried.angular);
  }
  int c = rb.constraints_;
  body.setLinearFactor(
      btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
  body.setAngularFactor(
      btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
  body.setUserIndex(kBodyCompound);
  body.setUserIndex2(static_cast<int>(b.id));
  body.setUserIndex3(kinematic ? 0 : kRoleDynamic);
  body.setUserPointer(&b);
  if (!rb.useGravity_) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Without solids the body meets nothing.
  world->addRigidBody(&body, kids.empty() ? 0 : solids.groups, kids.empty() ? 0 : solids.masks);
  if (!rb.useGravity_) body.setGravity(btVector3(0, 0, 0));
  b.inBullet = true;
}

// Triggers on a body are objects of their own that follow it; they never touch its mass.
void WorldImpl::AddBodyTriggers(BodyState& b, const BodyFrame& f) {
  const btTransform wt = BodyWorldTransform(b, f.pos, f.rot);
  for (ColliderState* cs : b.triggers) {
    Vec3 at;
    Quat q;
    PlaceOnBody(*cs, f, at, q);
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
}

void WorldImpl::SyncBeforeStep(float dt) {
  for (BodyState* b : bodies) {
    if (!b->body || !b->inBullet) continue;
    Rigidbody& rb = *b->owner;
    Transform& t = rb.transform();
    btRigidBody& body = *b->body;
    if (rb.isKinematic_) {
      const auto [pos, rot] = WantedPose(*b, t);
      const btTransform want = BodyWorldTransform(*b, pos, rot);
      if (!SamePose(want, body.getWorldTransform())) {
        body.setWorldTransform(want);
        body.activate(true);
      }
    } else {
      if (b->hasMovePos || b->hasMoveRot || t.Version() != b->writtenVersion) {
        const auto [pos, rot] = WantedPose(*b, t);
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
        if (b->direct)
          MarkDirty(*b);  // off the centre now: it needs the compound
        else
          b->compound->updateChildTransform(cs->childIndex, cs->rel, false);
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
        const auto [pos, rot] = WantedPose(*b, t);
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

}  // namespace pt::physics_detail
