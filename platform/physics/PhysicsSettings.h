#pragma once
// World settings from scene data, applied to the physics world when the component is enabled:
//   {"type": "PhysicsSettings", "fields": {"gravity": [0, -9.81, 0],
//     "ignoreLayerCollisions": [["NPCVehicle", "NPCVehicle"], ["Debris", "Player"]],
//     "onlyLayerCollisions": [["VehicleExit", "NPCVehicle"]]}}
// A pair in onlyLayerCollisions lets its first layer meet the second and no layer it is not paired
// with there (applied after the ignore list).
// The settings stay with the world after the component goes.
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Codec.h"
#include "platform/scene/Component.h"

namespace pt {

// Two layers by name, e.g. ["Player", "SnowTrigger"].
struct LayerPair {
  int a = 0, b = 0;
};

template <>
struct Codec<LayerPair> {
  static bool Read(const Json& j, LayerPair& v, LoadContext&, std::string& err);
  static Json Write(const LayerPair& v);
  static const char* TypeName() { return "layer pair"; }
};

class PhysicsSettings : public Component {
 public:
  Vec3 gravity{0, -9.81f, 0};
  std::vector<LayerPair> ignoreLayerCollisions;
  std::vector<LayerPair> onlyLayerCollisions;

  void OnEnable() override;
  static void Reflect(Fields<PhysicsSettings>& f);
};

}  // namespace pt
