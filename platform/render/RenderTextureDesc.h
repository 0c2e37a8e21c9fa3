#pragma once
// What a render texture holds: its pixel size and format.

namespace pt {

enum class TextureFormat {
  RGBA8,  // 8-bit colour, optionally with a depth buffer
  Depth,  // a 24-bit depth texture only; sampled, its red channel is the depth in [0, 1]
};

struct RenderTextureDesc {
  int width = 256;
  int height = 256;
  TextureFormat format = TextureFormat::RGBA8;
  int depthBits = 0;  // RGBA8 only: 0 for none, else a 24-bit depth buffer (16 is promoted)
  bool operator==(const RenderTextureDesc&) const = default;
};

}  // namespace pt
