/*
 * Holds the side lengths of a box shape and hands them out as half extents. The setter stores the
 * new size first and then calls ShapeChanged(), so whoever asks for Shape() from there on reads
 * the new value.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Expect.h"
#include "platform/data/Reflect.h"

namespace pt {

void BoxCollider::Size(Vec3 s) {
  // The condition is negated so that a side of zero passes; a size of (-2, 1, 1) is stored as (2,
  // 1, 1).
  PT_EXPECT(!(s.x < 0 || s.y < 0 || s.z < 0), "BoxCollider.Size has a negative side; the sides' lengths are used");
  size_ = glm::abs(s);
  ShapeChanged();
}

Collider::ShapeDesc BoxCollider::Shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  // Half extents run from the centre to a face: size (2, 1, 4) gives (1, 0.5, 2).
  d.halfExtents = size_ * 0.5f;
  return d;
}

void BoxCollider::Reflect(Fields<BoxCollider>& f) {
  f.Property<Vec3>("center", &BoxCollider::Center, &BoxCollider::Center)
      .Within(kMaxScenePosition)
      .Property<Vec3>("size", &BoxCollider::Size, &BoxCollider::Size)
      .Within(kMaxSceneSize)
      .Property<bool>("isTrigger", &BoxCollider::IsTrigger, &BoxCollider::IsTrigger)
      .Property<float>("friction", &BoxCollider::Friction, &BoxCollider::Friction)
      .Property<float>("bounciness", &BoxCollider::Bounciness, &BoxCollider::Bounciness);
}

}  // namespace pt
