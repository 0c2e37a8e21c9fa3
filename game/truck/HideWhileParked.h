#pragma once
// Hides what its object draws while the truck stands parked for a sale or in the shop, when the
// sale and shop cameras look at the truck from close by (the guidance arrow hovering over the
// truck would fill their view); shows it again once the truck drives.
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pt {

class PlayerCarController;

class HideWhileParked : public Component {
 public:
  Ref<GameObject> truck;

  static void Reflect(Fields<HideWhileParked>& f) { f.Field("truck", &HideWhileParked::truck); }
  void OnUpdate() override;

 private:
  bool hidden_ = false;
};

}  // namespace pt
