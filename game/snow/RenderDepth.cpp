#include "game/snow/RenderDepth.h"

#include "platform/render/Graphics.h"
#include "platform/render/RenderCodecs.h"
#include "platform/scene/GameObject.h"

namespace pt {

void RenderDepth::Reflect(Fields<RenderDepth>& f) { f.Field("depthRenderMat", &RenderDepth::depthRenderMat); }

void RenderDepth::OnEnable() {
  camera_ = gameObject().GetComponent<Camera>();
  if (Camera* cam = camera_.Get())
    cam->imageEffect = [this](Renderer& r, TextureHandle src, TextureHandle dst) { RenderImage(r, src, dst); };
}

void RenderDepth::OnStart() {
  Camera* cam = camera_.Get();
  if (!cam) return;
  cam->depthTextureMode = DepthTextureMode::Depth;
  // Headless nothing is drawn: the depth camera's pass would only cost time.
  if (!Graphics::Drawing()) cam->Enabled(false);
}

void RenderDepth::OnDisable() {
  // The camera must not call back into a component that is gone.
  if (Camera* cam = camera_.Get()) cam->imageEffect = nullptr;
}

void RenderDepth::RenderImage(Renderer& renderer, TextureHandle source, TextureHandle destination) {
  if (!cleared_) {
    renderer.Blit(renderer.WhiteTexture(), destination);
    cleared_ = true;
    return;
  }
  renderer.Blit(source, destination, depthRenderMat.get());
}

}  // namespace pt
