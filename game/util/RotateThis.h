#pragma once
// Spins its object every frame by the Euler angles direction x speed x frame time (degrees),
// about its own axes when isLocal, about the world axes otherwise.
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"

namespace pt {

class RotateThis : public Component {
 public:
  Vec3 direction{0, 0, 0};
  float speed = 0.0f;
  bool isLocal = false;

  static void Reflect(Fields<RotateThis>& f) {
    f.Field("direction", &RotateThis::direction)
        .Field("speed", &RotateThis::speed)
        .Field("isLocal", &RotateThis::isLocal);
  }
  void OnCreate() override;
  void OnUpdate() override;

 private:
  Transform* _transform = nullptr;
};

}  // namespace pt
