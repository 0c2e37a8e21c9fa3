/*
 * Ties a named render texture to a handle in the running renderer, made on demand and remade when
 * the description or the renderer changes.
 */
#include "platform/render/RenderTexture.h"

#include "platform/render/RenderSystem.h"

namespace pt {

TextureHandle RenderTexture::Handle() {
  RenderSystem* sys = RenderSystem::Find();
  if (!sys) return {};
  Renderer& r = sys->renderer();
  // A handle means something only to the renderer that made it, so the serial is compared before
  // destroying an outdated texture.
  if (owner_ == r.Serial() && r.IsValid(handle_) && !(made_ == desc_)) r.DestroyTexture(handle_);
  if (owner_ != r.Serial() || !r.IsValid(handle_)) {
    handle_ = r.CreateRenderTexture(desc_);
    owner_ = r.Serial();
    made_ = desc_;
  }
  return handle_;
}

bool RenderTexture::Define(const RenderTextureDesc& desc, std::string& error) {
  if (defined_ && !(desc == desc_)) {
    error = "render texture \"" + name_ + "\" is defined twice with different sizes or formats";
    return false;
  }
  desc_ = desc;
  defined_ = true;
  return true;
}

void RenderTexture::Adopt(Renderer& renderer, TextureHandle handle) {
  handle_ = handle;
  owner_ = renderer.Serial();
  if (const RenderTextureDesc* d = renderer.Describe(handle)) desc_ = *d;
  // Keeps Handle() from seeing a changed description and replacing the adopted texture.
  made_ = desc_;
}

}  // namespace pt
