#pragma once
// A box collider: size in the object's local units, centred at Center().
#include "platform/physics/Collider.h"

namespace pt {

class BoxCollider : public Collider {
 public:
  Vec3 Size() const { return size_; }
  void Size(Vec3 s);
  ShapeDesc Shape() const override;
  static void Reflect(Fields<BoxCollider>& f);

 private:
  Vec3 size_{1};
};

}  // namespace pt
