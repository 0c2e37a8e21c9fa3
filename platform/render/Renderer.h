#pragma once
// The forward renderer over a backend (GL or null): meshes, textures and render textures
// behind generation-checked handles, a pool of temporary render textures, blits, and camera
// passes with one shadow-casting sun, hemisphere ambient, local lights and fog. It knows no
// scene objects: the RenderSystem feeds it draw items each frame.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/CameraView.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/DrawList.h"
#include "platform/render/HandleTable.h"
#include "platform/render/Handles.h"
#include "platform/render/Lighting.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTextureDesc.h"

namespace pt {

struct FrustumPlane;

class Material;
class Renderer;

enum class ClearMode {
  Sky,    // the lighting's sky colour
  Color,  // the camera's background colour
  Depth,  // depth only, keeps the colour
  None,
};

// Called after a camera rendered into `source` (a temporary render texture); it must write
// the final image into `destination` (a render texture, or null for the frame), usually with
// Renderer::Blit. While it runs the camera's depth is bound as "_CameraDepthTexture".
using ImageEffect = std::function<void(Renderer&, TextureHandle source, TextureHandle destination)>;

// One camera's pass over the frame's items.
struct CameraPass {
  CameraView view;
  ClearMode clear = ClearMode::Sky;
  Color background{0.2f, 0.3f, 0.45f, 1};
  uint32_t cullingMask = 0xFFFFFFFFu;  // bit n draws items of layer n
  TextureHandle target;                // null: the frame
  bool depthTexture = false;           // keep a depth texture for the image effect
  bool shadows = true;
  bool drawDebug = false;
  ImageEffect imageEffect;
};

struct MeshInfo {
  uint32_t backendId = 0;
  int indexCount = 0;
  Bounds bounds;
  std::shared_ptr<const MeshData> data;  // kept with a GPU backend, to make it again
};

// An RGBA8 image, rows top first (as image files store them).
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

class Renderer {
 public:
  explicit Renderer(std::unique_ptr<RenderBackend> backend);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool IsNull() const { return backend_->IsNull(); }
  // Unique per renderer made in this process (handles of another renderer do not apply).
  uint64_t Serial() const { return serial_; }
  RenderBackend& Backend() { return *backend_; }
  RenderSettings& Settings() { return settings_; }
  const RenderSettings& Settings() const { return settings_; }

  MeshHandle CreateMesh(const MeshData& data);
  void DestroyMesh(MeshHandle mesh);
  // The shared mesh of a primitive, made on first use.
  MeshHandle Primitive(PrimitiveType type);
  const MeshInfo* Mesh(MeshHandle mesh) const { return meshes_.Get(mesh); }

  // An RGBA8 image texture, or with channels 1 a single 8-bit red channel (rows bottom first;
  // null pixels: black).
  TextureHandle CreateTexture(int width, int height, const uint8_t* pixels, int channels = 4);
  // A render texture; width and height are clamped to [1, 4096].
  TextureHandle CreateRenderTexture(const RenderTextureDesc& desc);
  void DestroyTexture(TextureHandle texture);
  // Replaces the pixels of an image texture of the same size (width * height * channels bytes).
  void UpdateTexture(TextureHandle texture, const uint8_t* pixels);
  // Replaces rows firstRow .. firstRow + rowCount - 1 only; `rows` holds just those rows.
  void UpdateTextureRows(TextureHandle texture, int firstRow, int rowCount, const uint8_t* rows);
  bool IsValid(TextureHandle texture) const { return textures_.Get(texture) != nullptr; }
  // The description of a render texture, or null for image textures and stale handles.
  const RenderTextureDesc* Describe(TextureHandle texture) const;
  // The backend's own texture name (GL texture), 0 in null mode or for a stale handle.
  uint64_t NativeTexture(TextureHandle texture) const;
  // The built-in 1 x 1 white texture.
  TextureHandle WhiteTexture() const { return white_; }

  // A render texture from the pool of temporaries, made when none of that description is
  // free. Release it in the same frame; the pool keeps it for reuse.
  TextureHandle GetTemporary(const RenderTextureDesc& desc);
  void ReleaseTemporary(TextureHandle texture);
  int TemporaryPoolSize() const;
  int TemporariesInUse() const;

  // Draws src (null: the white texture) over the whole of dst (null: the frame) through the
  // material (null: a plain copy). A blit from a texture into itself draws into a temporary
  // that then trades storage with it (same size and format, so no copy).
  void Blit(TextureHandle src, TextureHandle dst, const Material* material = nullptr);
  // Copies the pixels of one render texture into another (scaled if the sizes differ).
  void CopyTexture(TextureHandle src, TextureHandle dst);

  // A frame of width x height pixels (the window's drawable size).
  void BeginFrame(int width, int height);
  void RenderCamera(const CameraPass& pass, const std::vector<DrawItem>& items, const Lighting& lighting,
                    const DebugDraw* debug = nullptr);
  // Draws screen-space triangles over the frame (after every camera: the UI), in order,
  // alpha-blended, textured (null: white), at the window's full resolution. Positions are
  // screen pixels.
  void DrawScreen(const std::vector<ScreenVertex>& vertices, const std::vector<uint32_t>& indices,
                  TextureHandle texture);
  // Finishes the frame (scales a reduced-resolution frame up to the window).
  void EndFrame();
  int FrameWidth() const { return frameWidth_; }
  int FrameHeight() const { return frameHeight_; }
  // Reads the finished frame; false in null mode.
  bool ReadFrame(RgbaImage& out);
  // Reads a render texture's colour; false in null mode or for a stale handle.
  bool ReadTexture(TextureHandle texture, RgbaImage& out);

  // Figures of the frame being drawn, and of the last finished one.
  const FrameStats& Stats() const { return stats_; }
  const FrameStats& LastFrame() const { return last_; }

  // World bounds of a mesh under a transform.
  Bounds WorldBounds(MeshHandle mesh, const Mat4& world) const;

  // The GPU context is gone or going: every backend object is dropped (deleted while the
  // context is still current, forgotten otherwise) and a null backend counts until
  // RestoreGpu. Handles stay valid throughout. readable: the old context is still current, so
  // the render textures' pixels (drawn by the GPU, kept nowhere else) are read back first.
  void ReleaseGpu(bool readable);
  // Draws on `backend` (made in the new context) from now on: every mesh and image texture is
  // made again from the data the renderer keeps, every render texture from its description
  // with the pixels read back at the loss, or cleared to white (nothing drawn or marked) when
  // none could be read.
  void RestoreGpu(std::unique_ptr<RenderBackend> backend);
  // Whether the renderer keeps the data to make its GPU objects again (a GPU backend).
  bool KeepsGpuData() const { return keepData_; }

 private:
  struct TextureRecord {
    int width = 1, height = 1;
    int channels = 4;                           // image textures: 4 RGBA8, 1 red only
    uint32_t color = 0, depth = 0, target = 0;  // backend ids
    bool renderTexture = false;
    bool temporary = false;
    bool inUse = false;
    RenderTextureDesc desc;
    // An image texture's, kept with a GPU backend; a render texture's, read back at a loss.
    std::vector<uint8_t> pixels;
  };
  static uint32_t ResolveTexture(void* self, uint32_t index, uint32_t generation);
  void DestroyRecord(TextureRecord& t);
  void MakeRenderTarget(TextureRecord& t);  // the backend objects of a render texture
  void BindTexture(TextureHandle t);        // binds a texture's target (null: the frame)
  void RenderShadowMap(const CameraPass& pass, const std::vector<DrawItem>& items, const Lighting& lighting,
                       PassUniforms& uniforms, const FrustumPlane view[6]);
  void ResolveFrame();  // scales a reduced frame up into the window, once a frame
  // keyed_ into order_, by key, stable; with depths (one per keyed_ entry) opaque runs of the
  // same queue go nearest first.
  void OrderByKey(const std::vector<float>* depths = nullptr);
  void DrawBatches(const std::vector<DrawItem>& items, const std::vector<uint32_t>& order, bool depthOnly,
                   bool shadowPass, const PassUniforms* lights = nullptr);

  std::unique_ptr<RenderBackend> backend_;
  uint64_t serial_;
  bool keepData_ = false;
  RenderSettings settings_;
  HandleTable<MeshInfo, MeshHandle> meshes_;
  HandleTable<TextureRecord, TextureHandle> textures_;
  MeshHandle primitives_[kPrimitiveTypeCount]{};
  TextureHandle white_;
  std::vector<TextureHandle> temporaries_;
  TextureHandle frameTarget_;                  // reduced-resolution frame, when the scale is below 1
  uint32_t shadowTex_ = 0, shadowTarget_ = 0;  // backend ids of the sun's shadow map
  int shadowSize_ = 0;
  int frameWidth_ = 1, frameHeight_ = 1;
  bool resolved_ = false;
  uint32_t currentDepth_ = 0;  // "_CameraDepthTexture" during an image effect
  Vec4 currentCamera_{0.3f, 1000, 0, 0};
  std::unique_ptr<Material> copyMaterial_;
  std::vector<InstanceData> instances_;
  std::vector<uint32_t> order_;
  std::vector<uint32_t> visible_;                     // items the current camera pass draws
  std::vector<std::pair<uint64_t, uint32_t>> keyed_;  // sort key, item index
  std::vector<Vec4> spheres_;                         // per item: world bounding sphere
  std::vector<float> depths_, bucketDepth_;
  std::vector<std::pair<uint64_t, uint32_t>> buckets_;
  std::unordered_map<uint64_t, uint32_t> bucketIndex_;
  std::vector<uint32_t> bucketOf_, bucketOrder_;
  FrameStats stats_, last_;
};

}  // namespace pt
