#pragma once
// A sphere collider. The world radius is Radius() times the largest axis of the object's scale.
// Spheres of the same world radius share one shape, so thousands of snow cells cost one shape.
#include "platform/physics/Collider.h"

namespace pt {

class SphereCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  void Radius(float r);
  ShapeDesc Shape() const override;
  static void Reflect(Fields<SphereCollider>& f);

 private:
  float radius_ = 0.5f;
};

}  // namespace pt
