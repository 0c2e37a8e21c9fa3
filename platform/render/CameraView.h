#pragma once
// Projection maths of a camera. The camera looks along its rotation's +Z
// with +Y up and +X right (the world's axes); ViewMatrix and ProjectionMatrix turn that into
// GL's clip space, which nothing outside the renderer needs to know about.
#include "platform/core/Math.h"

namespace pt {

enum class Projection { Perspective, Orthographic };

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A camera's projection and pose. Screen points are pixels with x right, y up and the origin
// at the bottom-left corner.
struct CameraView {
  Projection projection = Projection::Perspective;
  float fieldOfView = 60;      // vertical, degrees
  float orthographicSize = 5;  // half the view height, world units
  float nearClip = 0.3f;
  float farClip = 1000;
  float aspect = 0;      // width / height; 0 follows the pixel size
  int pixelWidth = 720;  // size of the image, pixels
  int pixelHeight = 1280;
  Vec3 position{0};
  Quat rotation = kIdentity;

  float Aspect() const;
  Vec3 Forward() const { return rotation * kForward; }
  Vec3 Up() const { return rotation * kUp; }
  Vec3 Right() const { return rotation * kRight; }
  Mat4 ViewMatrix() const;        // world to GL eye space
  Mat4 ProjectionMatrix() const;  // GL eye space to GL clip space
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  // Screen pixels and z the distance in front of the camera along its forward axis in world
  // units (negative behind it).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // The inverse: the world point at screen (x, y) and depth z.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // The ray from the near plane through screen point (x, y); it passes through every world
  // point that WorldToScreenPoint maps to (x, y, z > 0).
  Ray ScreenPointToRay(const Vec2& screen) const;
};

}  // namespace pt
