#pragma once
// Render-texture operations of the running engine's renderer, for game code (textures
// drawn by passes of its own). Without a render system they do nothing and hand out null handles.
#include "platform/render/Handles.h"
#include "platform/render/RenderTextureDesc.h"

namespace pt {

class Material;

class Graphics {
 public:
  // Draws src (null: white) over all of dst (null: the frame) through the material (null: a copy).
  static void Blit(TextureHandle src, TextureHandle dst, const Material* material = nullptr);
  static void CopyTexture(TextureHandle src, TextureHandle dst);
  // A pooled render texture; release it in the same frame.
  static TextureHandle GetTemporary(const RenderTextureDesc& desc);
  static void ReleaseTemporary(TextureHandle texture);
  // The built-in white texture.
  static TextureHandle WhiteTexture();
  // Whether a renderer really draws (a GPU backend); false headless and without a render system,
  // where a game may skip its per-frame passes.
  static bool Drawing();
  // The description of a render texture (a default one for anything else).
  static RenderTextureDesc Describe(TextureHandle texture);
};

}  // namespace pt
