/*
 * Keeps the radius, length and axis of a capsule and describes them as a shape. Each setter first
 * brings its value into range, then stores it and calls ShapeChanged(), so the stored fields are
 * already current when Shape() is next read.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

#include "platform/core/Expect.h"
#include "platform/data/Reflect.h"

namespace pt {

void CapsuleCollider::Radius(float r) {
  PT_EXPECT(!(r < 0), "CapsuleCollider.Radius " + std::to_string(r) + " is negative; its size is used");
  radius_ = std::fabs(r);
  ShapeChanged();
}

// Height is not compared with the radius here, so the two can be set in either order.
void CapsuleCollider::Height(float h) {
  PT_EXPECT(!(h < 0), "CapsuleCollider.Height " + std::to_string(h) + " is negative; its size is used");
  height_ = std::fabs(h);
  ShapeChanged();
}

void CapsuleCollider::Direction(int axis) {
  PT_EXPECT(axis >= 0 && axis <= 2,
            "CapsuleCollider.Direction " + std::to_string(axis) + " is no axis (0 x, 1 y, 2 z); the nearest is used");
  // Clamps to the axis range, so -1 becomes 0 (x) and 7 becomes 2 (z); the stored value is a
  // usable axis index after any call.
  direction_ = axis < 0 ? 0 : axis > 2 ? 2 : axis;
  ShapeChanged();
}

Collider::ShapeDesc CapsuleCollider::Shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  // Radius and height go out exactly as set, in local units.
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
