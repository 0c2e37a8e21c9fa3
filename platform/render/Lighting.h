#pragma once
// The lighting of a scene: one sun with shadows, hemisphere ambient, linear distance fog, the
// sky colour, and a few point and spot lights.
#include <vector>

#include "platform/core/Math.h"

namespace pt {

inline constexpr int kMaxLocalLights = 4;  // further enabled lights are ignored

struct DirectionalLight {
  bool enabled = true;
  Vec3 direction{-0.35f, -0.8f, 0.45f};  // the way the light travels; need not be normalised
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 0.85f;
  bool shadows = true;
  float shadowStrength = 0.6f;  // 0 no darkening, 1 full shadow
};

enum class LightType { Point, Spot };

struct LocalLight {
  LightType type = LightType::Point;
  bool enabled = true;
  Vec3 position{0};
  Vec3 direction{0, 0, 1};  // spot lights: the cone's axis
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  float range = 10.0f;      // world units; the light fades to nothing there
  float spotAngle = 40.0f;  // spot lights: the cone's full angle, degrees
};

struct Lighting {
  DirectionalLight sun;
  Color ambientSky{0.5f, 0.56f, 0.66f, 1};
  Color ambientGround{0.32f, 0.3f, 0.3f, 1};
  Color skyColor{0.55f, 0.72f, 0.9f, 1};  // ClearMode::Sky
  bool fog = true;
  Color fogColor{0.72f, 0.8f, 0.9f, 1};
  float fogStart = 60.0f;  // distance from the camera, world units
  float fogEnd = 250.0f;
  float shadowDistance = 80.0f;  // shadows are drawn out to this distance from the camera
  std::vector<LocalLight> localLights;
};

}  // namespace pt
