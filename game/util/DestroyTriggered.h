#pragma once
// Destroys the object of every collider that enters its trigger, whatever its tag or layer.
#include "platform/scene/Component.h"

namespace pt {

class DestroyTriggered : public Component {
 public:
  void OnTriggerBegin(Collider& other) override;
};

}  // namespace pt
