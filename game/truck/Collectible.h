#pragma once
// A pick-up lying in the level: a speed boost, a plow-size boost or a gold crate. When the truck
// touches it, it tells the scene's pick-up manager, leaves its effect and sound behind and removes
// itself.
#include <string>
#include <vector>

#include "platform/data/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectTemplate.h"

namespace pt {

enum class CollectibleType : int32_t { speed = 0, plowSize = 1, goldCrate = 2 };
template <>
struct EnumNames<CollectibleType> {
  static const std::vector<std::string>& Get() {
    static const std::vector<std::string> n = {"speed", "plowSize", "goldCrate"};
    return n;
  }
};

class Collectible : public Component {
 public:
  CollectibleType collectibleType = CollectibleType::speed;
  TemplateRef consumedFX;     // optional effect left where the pick-up was
  std::string consumedAudio;  // optional clip played there

  static void Reflect(Fields<Collectible>& f);
  void OnTriggerBegin(Collider& other) override;

 private:
  bool taken_ = false;  // one pick-up per pick-up, even if two of the truck's colliders touch it
};

}  // namespace pt
