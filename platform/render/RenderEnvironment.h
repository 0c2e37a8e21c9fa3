#pragma once
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"

namespace pt {

class RenderSystem;

// The scene's sky, ambient light and fog (one per scene; the newest enabled one wins). With
// one in the scene, the sun is only what the scene's directional Light gives (none at night).
class RenderEnvironment : public Component {
 public:
  Color skyColor{0.55f, 0.72f, 0.9f, 1};
  Color ambientSkyColor{0.5f, 0.56f, 0.66f, 1};
  Color ambientGroundColor{0.32f, 0.3f, 0.3f, 1};
  bool fog = true;
  Color fogColor{0.72f, 0.8f, 0.9f, 1};
  float fogStart = 60;
  float fogEnd = 250;
  float shadowDistance = 80;

  static void Reflect(Fields<RenderEnvironment>& f);
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  RenderSystem* system_ = nullptr;  // the system it is registered with
};

}  // namespace pt
