/*
 * Keeps a body's settings in fields and drives the Bullet body that the physics world holds for
 * it. Enabling hands the component to the world and disabling takes it out again; world_ and
 * state_ are the link between the two. Mass, the kinematic switch and the centre of mass only mark
 * the body dirty for the next flush, while gravity use, friction, bounciness and constraints go
 * straight to a live body. Calls that push or move the body go through Realized(), which flushes
 * first, so they act on current settings.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Expect.h"
#include "platform/data/Reflect.h"
#include "platform/physics/internal/WorldImpl.h"

namespace pt {

using physics_detail::BodyState;
using physics_detail::FromBt;
using physics_detail::ToBt;

// Covers a component destroyed while still registered, so the world does not keep a pointer to it.
Rigidbody::~Rigidbody() {
  if (world_ && state_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  // A body that is already registered is not added a second time.
  if (state_) return;
  if (PhysicsWorld* w = PhysicsWorld::CurrentOrNull()) w->Impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_ && state_) world_->RemoveBody(*this);
}

BodyState* Rigidbody::Realized() const {
  if (!world_ || !state_) return nullptr;
  world_->Flush();
  // state_ is read again because the flush may have changed it or only now created the Bullet
  // body.
  return state_ && state_->body ? state_ : nullptr;
}

void Rigidbody::Changed() {
  if (world_ && state_) world_->MarkDirty(*state_);
}

void Rigidbody::Mass(float kg) {
  PT_EXPECT(kg > 0, "Rigidbody.Mass " + std::to_string(kg) + " is not above 0; 0.0001 is used");
  mass_ = std::max(kg, 1e-4f);
  Changed();
}

// The early return spares a rebuild when nothing changes.
void Rigidbody::IsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  Changed();
}

void Rigidbody::UseGravity(bool on) {
  useGravity_ = on;
  if (!world_ || !state_ || !state_->body) return;
  btRigidBody& b = *state_->body;
  if (on) {
    // The flag decides whether Bullet gives this body the world's gravity, so it changes together
    // with the body's own gravity vector; otherwise a later world gravity change could undo the
    // setting.
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(world_->world->getGravity());
  } else {
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  // A sleeping body is not integrated and would hang in place after gravity comes back on.
  b.activate(true);
}

void Rigidbody::Drag(float d) {
  PT_EXPECT(d >= 0, "Rigidbody.Drag " + std::to_string(d) + " is negative; 0 is used");
  drag_ = std::max(0.0f, d);
}
void Rigidbody::AngularDrag(float d) {
  PT_EXPECT(d >= 0, "Rigidbody.AngularDrag " + std::to_string(d) + " is negative; 0 is used");
  angularDrag_ = std::max(0.0f, d);
}

// Stored for a body built later and also written to a live one, with no flush or rebuild.
void Rigidbody::Friction(float f) {
  friction_ = f;
  if (state_ && state_->body) state_->body->setFriction(f);
}

void Rigidbody::Bounciness(float b) {
  bounciness_ = b;
  if (state_ && state_->body) state_->body->setRestitution(b);
}

void Rigidbody::Constraints(int32_t bits) {
  constraints_ = bits;
  if (!state_ || !state_->body) return;
  int c = bits;
  // A factor of 0 cancels motion along that world axis and 1 leaves it free: freezing X and Z
  // gives (0, 1, 0), so the body can only move up and down.
  state_->body->setLinearFactor(
      btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
  state_->body->setAngularFactor(
      btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
}

Vec3 Rigidbody::CenterOfMass() const {
  if (explicitCom_) return com_;
  if (BodyState* s = Realized()) {
    Vec3 sc = transform().LossyScale();
    // comBody includes the object's scale, so dividing returns object-local units: 2 at scale 4
    // reads as 0.5. An axis scaled to zero reads as 0 rather than dividing by zero.
    return Vec3(sc.x ? s->comBody.x / sc.x : 0, sc.y ? s->comBody.y / sc.y : 0, sc.z ? s->comBody.z / sc.z : 0);
  }
  return com_;
}

void Rigidbody::CenterOfMass(Vec3 local) {
  com_ = local;
  explicitCom_ = true;
  Changed();
}

void Rigidbody::ResetCenterOfMass() {
  explicitCom_ = false;
  com_ = Vec3(0);
  Changed();
}

Vec3 Rigidbody::WorldCenterOfMass() const {
  if (BodyState* s = Realized()) return FromBt(s->body->getCenterOfMassPosition());
  return transform().TransformPoint(com_);
}

Vec3 Rigidbody::Velocity() const {
  BodyState* s = Realized();
  return s ? FromBt(s->body->getLinearVelocity()) : Vec3(0);
}

Vec3 Rigidbody::VelocityAsHeld() const {
  return state_ && state_->body ? FromBt(state_->body->getLinearVelocity()) : Vec3(0);
}

// Without a live body the value is dropped, not remembered for later.
void Rigidbody::Velocity(Vec3 v) {
  if (BodyState* s = Realized()) {
    s->body->setLinearVelocity(ToBt(v));
    s->body->activate(true);
  }
}

Vec3 Rigidbody::AngularVelocity() const {
  BodyState* s = Realized();
  return s ? FromBt(s->body->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::AngularVelocity(Vec3 w) {
  if (BodyState* s = Realized()) {
    s->body->setAngularVelocity(ToBt(w));
    s->body->activate(true);
  }
}

Vec3 Rigidbody::Position() const { return transform().Position(); }
Quat Rigidbody::Rotation() const { return transform().Rotation(); }

namespace {
// The same rotation to within about 3e-6 radians, so a pitch and yaw read back and written
// again counts as unchanged. Measured by the quaternions' difference, which is linear in the
// angle (a dot product of float quaternions is off by more than a small angle's 1 - cos).
bool SameRotation(const Quat& a, const Quat& b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z, dw = double(a.w) - b.w;
  const double sx = double(a.x) + b.x, sy = double(a.y) + b.y, sz = double(a.z) + b.z, sw = double(a.w) + b.w;
  const double minus = dx * dx + dy * dy + dz * dz + dw * dw, plus = sx * sx + sy * sy + sz * sz + sw * sw;
  // Both signs are tried because q and -q are the same rotation. For unit quaternions the
  // difference is about half the angle, so 3e-6 radians gives 1.5e-6, whose square is 2.25e-12.
  return std::min(minus, plus) < 2.25e-12;
}
}  // namespace

void Rigidbody::Position(Vec3 p) {
  // Setting the pose a body already has changes nothing: a resting body stays asleep.
  if (p == transform().Position()) return;
  transform().Position(p);
  if (BodyState* s = Realized()) {
    // Bullet's transform sits at the centre of mass, so the object's pose is converted first.
    btTransform wt = world_->BodyWorldTransform(*s, p, transform().Rotation());
    s->body->setWorldTransform(wt);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
    // setting both keeps a teleport from counting as motion.
    s->body->setInterpolationWorldTransform(wt);
    s->body->activate(true);
    // Drops a pending MovePosition target, which would otherwise pull the body away from the pose
    // just set.
    s->hasMovePos = false;
    s->writtenVersion = transform().Version();
  }
}

void Rigidbody::Rotation(Quat q) {
  // SameRotation compares by difference, which needs unit length.
  q = glm::normalize(q);
  if (SameRotation(q, transform().Rotation())) return;
  transform().Rotation(q);
  if (BodyState* s = Realized()) {
    btTransform wt = world_->BodyWorldTransform(*s, transform().Position(), q);
    s->body->setWorldTransform(wt);
    s->body->setInterpolationWorldTransform(wt);
    s->body->activate(true);
    s->hasMoveRot = false;
    s->writtenVersion = transform().Version();
  }
}

// Only records the target, so the last call before a step wins. Without a live body the transform
// moves at once.
void Rigidbody::MovePosition(Vec3 p) {
  if (BodyState* s = Realized()) {
    s->hasMovePos = true;
    s->movePos = p;
  } else {
    transform().Position(p);
  }
}

void Rigidbody::MoveRotation(Quat q) {
  if (BodyState* s = Realized()) {
    s->hasMoveRot = true;
    s->moveRot = glm::normalize(q);
  } else {
    transform().Rotation(q);
  }
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  BodyState* s = isKinematic_ ? nullptr : Realized();
  if (!s) return;
  btRigidBody& b = *s->body;
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(ToBt(f)); break;
    // Bullet divides by mass, so multiplying first cancels it: 3 on a mass of 2 applies 6 and
    // accelerates by 3.
    case ForceMode::Acceleration: b.applyCentralForce(ToBt(f * mass_)); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(f)); break;
    // Setting a velocity bypasses the frozen axes that the force calls respect, so the linear
    // factor is applied by hand.
    case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + ToBt(f) * b.getLinearFactor()); break;
  }
  b.activate(true);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
  BodyState* s = isKinematic_ ? nullptr : Realized();
  if (!s) return;
  btRigidBody& b = *s->body;
  switch (mode) {
    case ForceMode::Force: b.applyTorque(ToBt(t)); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Scale by the world inertia so the mass distribution does not matter.
      btMatrix3x3 rot = b.getWorldTransform().getBasis();
      btVector3 inv = b.getInvInertiaDiagLocal();
      btVector3 local = rot.transpose() * ToBt(t);
      // Inertia is diagonal only in the body's local axes, hence the turn into them and back. With
      // an inverse inertia of 0.5, a request of 3 becomes a torque of 6, which Bullet turns back
      // into 3. An axis with zero inverse inertia cannot spin and gets 0.
      for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
      btVector3 world = rot * local;
      if (mode == ForceMode::Acceleration)
        b.applyTorque(world);
      else
        b.applyTorqueImpulse(world);
      break;
    }
  }
  b.activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode) {
  BodyState* s = isKinematic_ ? nullptr : Realized();
  if (!s) return;
  btRigidBody& b = *s->body;
  // Bullet takes the offset from the centre of mass in world axes, not a world point.
  btVector3 rel = ToBt(worldPoint) - b.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: b.applyForce(ToBt(f), rel); break;
    case ForceMode::Acceleration: b.applyForce(ToBt(f * mass_), rel); break;
    case ForceMode::Impulse: b.applyImpulse(ToBt(f), rel); break;
    // The mass cancels for the linear part only; the spin still depends on the inertia.
    case ForceMode::VelocityChange: b.applyImpulse(ToBt(f * mass_), rel); break;
  }
  b.activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier, ForceMode mode) {
  BodyState* s = isKinematic_ ? nullptr : Realized();
  if (!s) return;
  btRigidBody& b = *s->body;
  btVector3 mn, mx;
  b.getAabb(mn, mx);
  // A centre inside the bounds clamps to itself, giving distance 0 and full strength.
  Vec3 closest = glm::clamp(center, FromBt(mn), FromBt(mx));
  float dist = glm::length(closest - center);
  if (radius > 0 && dist > radius) return;
  // With force 100, radius 10 and distance 4 the strength is 60. Distance uses the true centre;
  // the lowered one below only tilts the direction.
  float strength = radius > 0 ? force * (1.0f - dist / radius) : force;
  Vec3 from = center - Vec3(0, upwardsModifier, 0);
  Vec3 dir = closest - from;
  // With the centre inside the bounds and no upwards modifier there is no direction, so the push
  // goes towards the centre of mass, or straight up if that coincides too.
  if (glm::dot(dir, dir) < 1e-12f) dir = FromBt(b.getCenterOfMassPosition()) - from;
  dir = glm::dot(dir, dir) < 1e-12f ? kUp : glm::normalize(dir);
  AddForceAtPosition(dir * strength, closest, mode);
}

// A body that is merely about to fall asleep does not count, nor does one without a live Bullet
// body.
bool Rigidbody::IsSleeping() const {
  BodyState* s = Realized();
  return s && s->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (BodyState* s = Realized()) s->body->activate(true);
}

void Rigidbody::Sleep() {
  if (BodyState* s = Realized(); s && !isKinematic_) {
    // Velocities are cleared first so that waking the body later does not resume its old motion.
    s->body->setLinearVelocity(btVector3(0, 0, 0));
    s->body->setAngularVelocity(btVector3(0, 0, 0));
    s->body->setActivationState(ISLAND_SLEEPING);
  }
}

// Values pass through the setters, so loaded data gets the same clamping and updates as calls from
// code. Writing centerOfMass, even as zero, turns off the automatic centre.
void Rigidbody::Reflect(Fields<Rigidbody>& f) {
  f.Property<float>("mass", &Rigidbody::Mass, &Rigidbody::Mass)
      .Property<bool>("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::IsKinematic)
      .Property<bool>("useGravity", &Rigidbody::UseGravity, &Rigidbody::UseGravity)
      .Property<float>("drag", &Rigidbody::Drag, &Rigidbody::Drag)
      .Property<float>("angularDrag", &Rigidbody::AngularDrag, &Rigidbody::AngularDrag)
      .Property<float>("friction", &Rigidbody::Friction, &Rigidbody::Friction)
      .Property<float>("bounciness", &Rigidbody::Bounciness, &Rigidbody::Bounciness)
      .Property<int32_t>("constraints", &Rigidbody::Constraints, &Rigidbody::Constraints)
      .Property<Vec3>("centerOfMass", &Rigidbody::CenterOfMass, &Rigidbody::CenterOfMass);
}

}  // namespace pt
