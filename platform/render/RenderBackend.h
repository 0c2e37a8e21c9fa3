#pragma once
// The drawing interface under the Renderer: the GL backend draws, the null backend only
// counts. Resource ids are the backend's own; 0 is "none", and target 0 is the frame.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Lighting.h"
#include "platform/render/ShaderLibrary.h"

namespace pt {

class Material;
struct MeshData;

// Values every lit shader reads, for one camera pass.
struct PassUniforms {
  Mat4 viewProj{1};
  Vec3 cameraPos{0};
  Vec3 cameraForward{0, 0, 1};  // the fog grows with the depth along it
  Vec3 sunDir{0, 1, 0};         // toward the sun
  Vec3 sunColor{0};             // colour times intensity, zero when off
  Vec3 ambientSky{0};
  Vec3 ambientGround{0};
  Vec3 fogColor{0};
  Vec3 fogParams{0};     // start, end, 1 if on
  Mat4 shadowMatrix{1};  // world to shadow-map texture space (x, y, depth in [0, 1])
  Vec3 shadowParams{0};  // strength, texel size, 1 if on
  uint32_t shadowMap = 0;
  int lightCount = 0;
  Vec4 lightPos[kMaxLocalLights]{};  // position, range
  Vec4
      lightDir[kMaxLocalLights]{};  // axis the light shines along, cosine of the outer half-angle (-2 for point lights)
  Vec4 lightColor[kMaxLocalLights]{};  // colour times intensity, cosine of the inner half-angle
};

// A vertex of screen-space triangles (the UI): pixels with the origin at the bottom left,
// texture coordinates with (0, 0) at the first pixel of the texture's data, a colour.
struct ScreenVertex {
  Vec2 position{0};
  Vec2 uv{0};
  Color color;
};

// Per-instance data of an instanced draw: the object-to-world matrix and a tint.
struct InstanceData {
  Mat4 world{1};
  Vec4 color{1};
};

struct MeshDraw {
  uint32_t mesh = 0;
  int indexCount = 0;
  const Material* material = nullptr;
  const InstanceData* instances = nullptr;
  int instanceCount = 0;
  bool depthOnly = false;    // shadow pass: position only into the bound depth target
  uint32_t lightMask = ~0u;  // which of the pass's local lights reach the draw (bit i: light i)
};

// A texture the backend resolves for material texture properties.
using TextureResolver = uint32_t (*)(void* user, uint32_t index, uint32_t generation);

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool IsNull() const = 0;

  void SetTextureResolver(TextureResolver r, void* user) {
    resolver_ = r;
    resolverUser_ = user;
  }

  virtual uint32_t CreateMesh(const MeshData& data) = 0;
  virtual void DestroyMesh(uint32_t mesh) = 0;
  // RGBA8 (channels 4) or a single 8-bit red channel (channels 1) from `pixels` (width * height
  // * channels bytes, rows bottom first; null leaves it black).
  virtual uint32_t CreateTexture(int width, int height, const uint8_t* pixels, int channels) = 0;
  // A depth texture; compare: sampled with depth comparison (shadow maps).
  virtual uint32_t CreateDepthTexture(int width, int height, bool compare) = 0;
  virtual void DestroyTexture(uint32_t texture) = 0;
  // Replaces rows firstRow .. firstRow + rows - 1 of a texture made by CreateTexture (width
  // pixels of `channels` bytes a row, as it was made); `pixels` holds those rows only.
  virtual void UpdateTexture(uint32_t texture, int firstRow, int width, int rows, int channels,
                             const uint8_t* pixels) = 0;
  // A framebuffer over colour and/or depth textures (either may be 0).
  virtual uint32_t CreateTarget(uint32_t color, uint32_t depth) = 0;
  virtual void DestroyTarget(uint32_t target) = 0;

  virtual void BindTarget(uint32_t target, int width, int height) = 0;
  virtual void Clear(bool color, const Color& c, bool depth) = 0;
  virtual void SetPass(const PassUniforms& pass) = 0;
  virtual void Draw(const MeshDraw& draw) = 0;
  // Full-screen quad into the bound target: `source` is bound as "_MainTex" and `depth` (may
  // be 0) as "_CameraDepthTexture"; the material supplies the other properties. cameraParams:
  // near, far, 1 if orthographic, of the camera whose depth it is.
  virtual void DrawFullScreen(const Material& material, uint32_t source, uint32_t depth, const Vec4& cameraParams) = 0;
  // Alpha-blended triangles in screen pixels over the bound target of width x height, no depth.
  virtual void DrawScreen(const std::vector<ScreenVertex>& vertices, const std::vector<uint32_t>& indices,
                          uint32_t texture, int width, int height) = 0;
  virtual void DrawLines(const std::vector<LineVertex>& vertices, const Mat4& viewProj) = 0;
  // Copies (and scales) the colour of one target into another.
  virtual void CopyTarget(uint32_t src, int sw, int sh, uint32_t dst, int dw, int dh) = 0;
  // RGBA8 rows, bottom row first. False when nothing can be read.
  virtual bool ReadPixels(uint32_t target, int width, int height, std::vector<uint8_t>& out) = 0;

  // The GPU context was found gone: the objects went with it, so the destructor must not
  // delete them (their names may already belong to a new context).
  virtual void Abandon() {}

  // The API's own texture name (the GL texture), 0 in null mode; for the debug overlay.
  virtual uint64_t NativeTexture(uint32_t texture) const { return 0; }

  // Backend calls made so far (draws, binds, uploads).
  uint64_t Calls() const { return calls_; }

 protected:
  TextureResolver resolver_ = nullptr;
  void* resolverUser_ = nullptr;
  uint64_t calls_ = 0;
};

}  // namespace pt
