/*
 * Forwards each call to the renderer of the RenderSystem that is running at that moment. The
 * system is looked up every time and nothing is kept here, so calls stay valid when a system comes
 * or goes between them, and callers need no check of their own.
 */
#include "platform/render/Graphics.h"

#include "platform/render/RenderSystem.h"

namespace pt {

void Graphics::Blit(TextureHandle src, TextureHandle dst, const Material* material) {
  if (RenderSystem* s = RenderSystem::Find()) s->renderer().Blit(src, dst, material);
}

void Graphics::CopyTexture(TextureHandle src, TextureHandle dst) {
  if (RenderSystem* s = RenderSystem::Find()) s->renderer().CopyTexture(src, dst);
}

TextureHandle Graphics::GetTemporary(const RenderTextureDesc& desc) {
  RenderSystem* s = RenderSystem::Find();
  return s ? s->renderer().GetTemporary(desc) : TextureHandle{};
}

void Graphics::ReleaseTemporary(TextureHandle texture) {
  if (RenderSystem* s = RenderSystem::Find()) s->renderer().ReleaseTemporary(texture);
}

TextureHandle Graphics::WhiteTexture() {
  RenderSystem* s = RenderSystem::Find();
  return s ? s->renderer().WhiteTexture() : TextureHandle{};
}

bool Graphics::Drawing() {
  RenderSystem* s = RenderSystem::Find();
  return s && !s->renderer().IsNull();
}

RenderTextureDesc Graphics::Describe(TextureHandle texture) {
  RenderSystem* s = RenderSystem::Find();
  // The renderer's description is copied out, so the caller never holds a pointer into the
  // renderer.
  const RenderTextureDesc* d = s ? s->renderer().Describe(texture) : nullptr;
  return d ? *d : RenderTextureDesc{};
}

}  // namespace pt
