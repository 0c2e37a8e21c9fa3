/*
 * Holds a camera's settings, keeps it registered with the renderer while enabled, and condenses it
 * into a CameraView for drawing and coordinate conversion. The image size comes from the target
 * texture if there is one, else from the render system's screen, and View combines it with the
 * lens settings and the transform's pose.
 */
#include "platform/render/Camera.h"

#include "platform/render/Registration.h"
#include "platform/render/RenderCodecs.h"
#include "platform/scene/GameObject.h"

namespace pt {

template <>
struct EnumNames<ClearMode> {
  static const std::vector<std::string_view>& Get() {
    static const std::vector<std::string_view> n = {"Sky", "Color", "Depth", "None"};
    return n;
  }
};
template <>
struct EnumNames<DepthTextureMode> {
  static const std::vector<std::string_view>& Get() {
    static const std::vector<std::string_view> n = {"None", "Depth"};
    return n;
  }
};

void Camera::Reflect(Fields<Camera>& f) {
  f.Field("fieldOfView", &Camera::fieldOfView);
  f.Field("nearClipPlane", &Camera::nearClipPlane);
  f.Field("farClipPlane", &Camera::farClipPlane);
  f.Field("orthographic", &Camera::orthographic);
  f.Field("orthographicSize", &Camera::orthographicSize);
  f.Field("depth", &Camera::depth);
  f.Field("clearFlags", &Camera::clearFlags);
  f.Field("backgroundColor", &Camera::backgroundColor);
  f.Field("cullingMask", &Camera::cullingMask);
  f.Field("targetTexture", &Camera::targetTexture);
  f.Field("depthTextureMode", &Camera::depthTextureMode);
  f.Field("shadows", &Camera::shadows);
}

void Camera::OnEnable() { detail::RegisterWithRenderer(this, system_); }
void Camera::OnDisable() { detail::UnregisterFromRenderer(this, system_); }
void Camera::OnDestroy() { detail::UnregisterFromRenderer(this, system_); }

// Searches afresh on each call, in the order the render system lists its cameras, so the result
// can change as cameras are enabled or disabled.
Camera* Camera::Main() {
  RenderSystem* sys = RenderSystem::Find();
  if (!sys) return nullptr;
  for (Camera* c : sys->Cameras())
    if (c->IsActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

int Camera::PixelWidth() const {
  if (targetTexture) return targetTexture->Width();
  RenderSystem* sys = RenderSystem::Find();
  // Without a render system the size falls back to 720 by 1280, so a view can still be built with
  // a portrait aspect of 0.5625.
  return sys ? sys->ScreenWidth() : 720;
}

int Camera::PixelHeight() const {
  if (targetTexture) return targetTexture->Height();
  RenderSystem* sys = RenderSystem::Find();
  return sys ? sys->ScreenHeight() : 1280;
}

// Returns a snapshot: later changes to the camera or its transform don't reach it, so take a new
// one after moving the camera.
CameraView Camera::View() const {
  CameraView v;
  v.projection = orthographic ? Projection::Orthographic : Projection::Perspective;
  v.fieldOfView = fieldOfView;
  v.orthographicSize = orthographicSize;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.pixelWidth = PixelWidth();
  v.pixelHeight = PixelHeight();
  v.position = transform().Position();
  v.rotation = transform().Rotation();
  return v;
}

}  // namespace pt
