/*
 * Describes a sphere to the collider base by its radius and lists the properties that data can
 * set; a new radius is announced through ShapeChanged().
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

#include "platform/core/Expect.h"
#include "platform/data/Reflect.h"

namespace pt {

// A negative radius is reported and loses its sign, so -2 becomes 2; zero passes without a report.
void SphereCollider::Radius(float r) {
  PT_EXPECT(!(r < 0), "SphereCollider.Radius " + std::to_string(r) + " is negative; its size is used");
  radius_ = std::fabs(r);
  ShapeChanged();
}

// Gives the radius as set, without applying the object's scale or the centre.
Collider::ShapeDesc SphereCollider::Shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.radius = radius_;
  return d;
}

void SphereCollider::Reflect(Fields<SphereCollider>& f) {
  f.Property<Vec3>("center", &SphereCollider::Center, &SphereCollider::Center)
      .Within(kMaxScenePosition)
      .Property<float>("radius", &SphereCollider::Radius, &SphereCollider::Radius)
      .Within(kMaxSceneSize)
      .Property<bool>("isTrigger", &SphereCollider::IsTrigger, &SphereCollider::IsTrigger)
      .Property<float>("friction", &SphereCollider::Friction, &SphereCollider::Friction)
      .Property<float>("bounciness", &SphereCollider::Bounciness, &SphereCollider::Bounciness);
}

}  // namespace pt
