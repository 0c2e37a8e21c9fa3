#pragma once
// A render texture as scene data names it: shared by every field that names it, made in the
// renderer when first asked for its handle.
#include <memory>
#include <string>

#include "platform/render/Handles.h"
#include "platform/render/RenderTextureDesc.h"

namespace pt {

class Renderer;

class RenderTexture {
 public:
  RenderTexture(std::string name, const RenderTextureDesc& desc) : name_(std::move(name)), desc_(desc) {}
  const std::string& Name() const { return name_; }
  const RenderTextureDesc& Desc() const { return desc_; }
  int Width() const { return desc_.width; }
  int Height() const { return desc_.height; }
  // The texture in the running engine's renderer (made on first call); null without one.
  TextureHandle Handle();
  // Binds the asset to a texture made elsewhere (tests, code-built scenes).
  void Adopt(Renderer& renderer, TextureHandle handle);
  // Sets the size and format from a definition in the data. A name met before its
  // definition takes it (the texture is remade); two definitions must agree.
  bool Define(const RenderTextureDesc& desc, std::string& error);
  bool Defined() const { return defined_; }

 private:
  std::string name_;
  RenderTextureDesc desc_;
  TextureHandle handle_;
  RenderTextureDesc made_;  // the description handle_ was made with
  bool defined_ = false;
  uint64_t owner_ = 0;  // serial of the renderer the handle belongs to
};

using RenderTextureRef = std::shared_ptr<RenderTexture>;

}  // namespace pt
