/*
 * Carries a collider's life cycle and setting changes over to the physics world. Enabling hands
 * the collider to the current world, and the world_ and state_ pointers then tell the other
 * methods whether there is anything to update. Trigger and centre changes re-add the collider,
 * while friction and bounciness go straight to a static collider's object. Readers flush a pending
 * add before they look at the state.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/internal/WorldImpl.h"
#include "platform/scene/Engine.h"

namespace pt {

using physics_detail::FromBt;

Collider::~Collider() {
  if (world_ && state_) world_->RemoveCollider(*this, false);
}

void Collider::OnEnable() {
  if (state_) return;
  PhysicsWorld* w = PhysicsWorld::CurrentOrNull();
  if (!w) return;
  w->Impl().AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_ && state_) world_->RemoveCollider(*this, true);
}

void Collider::ShapeChanged() {
  // A pending collider is skipped because its add has yet to run.
  if (world_ && state_ && !state_->pending) world_->ReAddCollider(*state_);
}

void Collider::Refresh() { ShapeChanged(); }

void Collider::IsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  ShapeChanged();
}

void Collider::Center(Vec3 c) {
  center_ = c;
  ShapeChanged();
}

void Collider::Friction(float f) {
  friction_ = f;
  if (state_ && state_->object && !state_->body) state_->object->setFriction(f);
}

void Collider::Bounciness(float b) {
  bounciness_ = b;
  if (state_ && state_->object && !state_->body) state_->object->setRestitution(b);
}

Rigidbody* Collider::AttachedRigidbody() const {
  if (world_ && state_ && state_->pending) world_->Flush();
  return state_ && state_->body ? state_->body->owner : nullptr;
}

Bounds Collider::WorldBounds() const {
  if (world_ && state_ && state_->pending) world_->Flush();
  Bounds out;
  if (!state_ || !state_->shape) return out;
  btTransform t;
  if (state_->object) {
    t = state_->object->getWorldTransform();
  } else if (state_->body && state_->body->body) {
    // Shapes on a body have no object of their own, so the body's transform is combined with the
    // collider's offset from it.
    t = state_->body->body->getWorldTransform() * state_->rel;
  } else {
    return out;
  }
  btVector3 mn, mx;
  state_->shape->getAabb(t, mn, mx);
  out.min = FromBt(mn);
  out.max = FromBt(mx);
  return out;
}

}  // namespace pt
