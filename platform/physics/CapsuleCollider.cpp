/*
 * Describes a capsule to the collider base by radius, height and axis. Each setter brings its
 * value into range, stores it and then calls ShapeChanged, so Shape reads values already
 * corrected.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

#include "platform/data/Reflect.h"

namespace pt {

void CapsuleCollider::Radius(float r) {
  radius_ = std::fabs(r);
  ShapeChanged();
}

void CapsuleCollider::Height(float h) {
  height_ = std::fabs(h);
  ShapeChanged();
}

void CapsuleCollider::Direction(int axis) {
  // Clamped to the three axis indices: -1 becomes 0 and 5 becomes 2.
  direction_ = axis < 0 ? 0 : axis > 2 ? 2 : axis;
  ShapeChanged();
}

Collider::ShapeDesc CapsuleCollider::Shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  // Radius and height pass as stored, neither checked against the other, so their setters can run
  // in any order.
  d.radius = radius_;
  d.height = height_;
  d.direction = direction_;
  return d;
}

void CapsuleCollider::Reflect(Fields<CapsuleCollider>& f) {
  f.Property<Vec3>("center", &CapsuleCollider::Center, &CapsuleCollider::Center)
      .Within(kMaxScenePosition)
      .Property<float>("radius", &CapsuleCollider::Radius, &CapsuleCollider::Radius)
      .Within(kMaxSceneSize)
      .Property<float>("height", &CapsuleCollider::Height, &CapsuleCollider::Height)
      .Within(kMaxSceneSize)
      .Property<int32_t>("direction", &CapsuleCollider::Direction, &CapsuleCollider::Direction)
      .Property<bool>("isTrigger", &CapsuleCollider::IsTrigger, &CapsuleCollider::IsTrigger)
      .Property<float>("friction", &CapsuleCollider::Friction, &CapsuleCollider::Friction)
      .Property<float>("bounciness", &CapsuleCollider::Bounciness, &CapsuleCollider::Bounciness);
}

}  // namespace pt
