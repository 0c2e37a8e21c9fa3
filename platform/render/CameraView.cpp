/*
 * Converts between world space, GL matrices and screen pixels for one camera. The point and ray
 * functions work in the left-handed camera space through ViewHalfSize, without the matrices, so a
 * change of projection has to be made in both places.
 */
#include "platform/render/CameraView.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace pt {
namespace {

// Eye-space offset on the plane one unit in front (perspective) or the view plane (ortho)
// of normalised device (x, y) in [-1, 1].
Vec2 ViewHalfSize(const CameraView& c) {
  if (c.projection == Projection::Orthographic) return {c.orthographicSize * c.Aspect(), c.orthographicSize};
  // A 60 degree field gives t = 0.577; at 720 by 1280 the half width is 0.577 * 0.5625 = 0.325.
  float t = std::tan(c.fieldOfView * 0.5f * kDeg2Rad);
  return {t * c.Aspect(), t};
}

}  // namespace

float CameraView::Aspect() const {
  if (aspect > 0) return aspect;
  return pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1.0f;
}

Mat4 CameraView::ViewMatrix() const {
  // Our camera space is left-handed (+Z forward); GL's eye space looks down -Z.
  Mat4 world = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
  Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
  // The flip comes last because it negates z in camera space, not in the world.
  return flip * glm::inverse(world);
}

Mat4 CameraView::ProjectionMatrix() const {
  if (projection == Projection::Orthographic) {
    Vec2 h = ViewHalfSize(*this);
    return glm::ortho(-h.x, h.x, -h.y, h.y, nearClip, farClip);
  }
  return glm::perspective(fieldOfView * kDeg2Rad, Aspect(), nearClip, farClip);
}

Vec3 CameraView::WorldToScreenPoint(const Vec3& world) const {
  Vec3 local = glm::inverse(rotation) * (world - position);  // x right, y up, z forward
  Vec2 h = ViewHalfSize(*this);
  Vec2 ndc;
  if (projection == Projection::Orthographic) {
    ndc = {local.x / h.x, local.y / h.y};
  } else {
    // Keeps a point in the camera's own plane from dividing by zero; the returned depth is still
    // the unchanged local.z.
    float z = std::abs(local.z) < 1e-12f ? 1e-12f : local.z;
    ndc = {local.x / (z * h.x), local.y / (z * h.y)};
  }
  float w = static_cast<float>(pixelWidth), hgt = static_cast<float>(pixelHeight);
  return {(ndc.x * 0.5f + 0.5f) * w, (ndc.y * 0.5f + 0.5f) * hgt, local.z};
}

Vec3 CameraView::ScreenToWorldPoint(const Vec3& screen) const {
  // Pixels to [-1, 1]: x = 180 of 720 gives -0.5.
  Vec2 ndc{screen.x / static_cast<float>(pixelWidth) * 2.0f - 1.0f,
           screen.y / static_cast<float>(pixelHeight) * 2.0f - 1.0f};
  Vec2 h = ViewHalfSize(*this);
  Vec3 local;
  if (projection == Projection::Orthographic)
    local = {ndc.x * h.x, ndc.y * h.y, screen.z};
  else
    local = {ndc.x * h.x * screen.z, ndc.y * h.y * screen.z, screen.z};
  return position + rotation * local;
}

Ray CameraView::ScreenPointToRay(const Vec2& screen) const {
  Vec3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClip});
  if (projection == Projection::Orthographic) return {origin, glm::normalize(Forward())};
  // Perspective rays fan out from the eye, so nearClip must be above zero; at zero the origin is
  // the eye and the direction has no length.
  return {origin, glm::normalize(origin - position)};
}

}  // namespace pt
