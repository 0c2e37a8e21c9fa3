#pragma once
// A perspective (or orthographic) camera at its object's transform. Draws into the frame or
// into a target render texture; with depthTextureMode Depth or an image effect it renders
// into a temporary first and hands that to the effect.
#include "platform/data/Reflect.h"
#include "platform/render/CameraView.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"

namespace pt {

class RenderSystem;

enum class DepthTextureMode { None, Depth };

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;
  float depth = 0;  // cameras draw in increasing depth
  ClearMode clearFlags = ClearMode::Sky;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  int32_t cullingMask = -1;  // bit n draws layer n
  RenderTextureRef targetTexture;
  DepthTextureMode depthTextureMode = DepthTextureMode::None;
  bool shadows = true;  // the sun's shadows (cameras drawing into the frame only)

  static void Reflect(Fields<Camera>& f);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The first enabled camera tagged "MainCamera", else null.
  static Camera* Main();

  // The image effect run after this camera renders (see ImageEffect); empty for none.
  ImageEffect imageEffect;

  // Pixel size of the image: the target texture's, or the screen's.
  int PixelWidth() const;
  int PixelHeight() const;
  // The projection at this moment: pose from the transform, size from PixelWidth/Height.
  CameraView View() const;
  // Screen pixels (origin bottom-left) and z the distance in front of the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const { return View().WorldToScreenPoint(world); }
  Vec3 ScreenToWorldPoint(const Vec3& screen) const { return View().ScreenToWorldPoint(screen); }
  Ray ScreenPointToRay(const Vec2& screen) const { return View().ScreenPointToRay(screen); }

 private:
  RenderSystem* system_ = nullptr;  // the system it is registered with
};

}  // namespace pt
