#pragma once
// A capsule collider: Height() end to end (at least twice the radius) along Direction()
// (0 = x, 1 = y, 2 = z) of the object.
#include "platform/physics/Collider.h"

namespace pt {

class CapsuleCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  void Radius(float r);
  float Height() const { return height_; }
  void Height(float h);
  int Direction() const { return direction_; }
  void Direction(int axis);
  ShapeDesc Shape() const override;
  static void Reflect(Fields<CapsuleCollider>& f);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace pt
