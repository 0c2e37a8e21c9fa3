#pragma once
// A light at its object's transform, shining along its forward axis. The first enabled
// directional light is the sun (the only one casting shadows); up to four point and spot
// lights add to it (headlights are spot lights).
#include "platform/data/Reflect.h"
#include "platform/render/Lighting.h"
#include "platform/scene/Component.h"

namespace pt {

class RenderSystem;

enum class LightKind { Directional, Point, Spot };

class Light : public Component {
 public:
  LightKind type = LightKind::Directional;
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 0.85f;
  float range = 10;      // point and spot lights, world units
  float spotAngle = 40;  // spot lights: the cone's full angle, degrees
  bool shadows = true;   // the sun only
  float shadowStrength = 0.6f;

  static void Reflect(Fields<Light>& f);
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  RenderSystem* system_ = nullptr;  // the system it is registered with
};

}  // namespace pt
