#pragma once
// On the depth camera under a snow area: the camera keeps a depth texture, and its image goes
// into its target through depthRenderMat, which turns what touches the snow surface into marks.
// The very first image is pure white (untouched snow), whatever the camera sees.
#include "platform/data/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace pt {

class RenderDepth : public Component {
 public:
  MaterialAsset depthRenderMat;

  static void Reflect(Fields<RenderDepth>& f);
  bool Cleared() const { return cleared_; }

  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  void RenderImage(Renderer& renderer, TextureHandle source, TextureHandle destination);
  Ref<Camera> camera_;
  bool cleared_ = false;
};

}  // namespace pt
