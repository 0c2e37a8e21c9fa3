#pragma once
// The per-engine rendering service: owns the renderer, knows the scene's renderers, cameras,
// lights and particle systems (they register themselves while enabled), runs the camera rig
// after the other late updates, renders every frame and writes requested screenshots. With
// the null backend (headless) everything runs the same and no GL call is made.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/ColorBatching.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/GpuContext.h"
#include "platform/render/Lighting.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace pt {

class MeshRenderer;
class Camera;
class Light;
class ParticleSystem;
class CameraBrain;
class VirtualCamera;
class RenderEnvironment;

class RenderSystem final : public System, public GpuContextObserver {
 public:
  // backend: GL or null; context: the window or offscreen context it draws into (null for the
  // null backend). screenWidth and screenHeight: the frame size without a context.
  RenderSystem(std::unique_ptr<RenderBackend> backend, GpuContext* context, int screenWidth, int screenHeight);
  ~RenderSystem() override;

  // The running engine's render system, or null.
  static RenderSystem* Find();

  Renderer& renderer() { return *renderer_; }
  DebugDraw& Debug() { return debug_; }
  // The lighting used when the scene has no RenderEnvironment and no lights. The sun is the
  // first enabled directional Light; a scene with a RenderEnvironment and no such light has
  // none.
  Lighting& DefaultLighting() { return defaultLighting_; }
  // The lighting of the last rendered frame.
  const Lighting& FrameLighting() const { return frameLighting_; }

  // Screen size in pixels: the window's drawable size, or the fixed size without one.
  int ScreenWidth() const;
  int ScreenHeight() const;
  void SetScreenSize(int width, int height);

  // Writes the next finished frame to a PNG file. Without a GPU nothing can be read: the
  // request is dropped with a warning.
  void CaptureScreenshot(const std::string& path);
  // Writes the frame just rendered; false with a message when it cannot.
  bool CaptureNow(const std::string& path, std::string& error);
  // Called with (width, height) when game code asks for another resolution.
  std::function<void(int, int)> onResolutionRequest;

  // Named assets of the scene data, shared by every field that names them.
  std::shared_ptr<Material> MaterialAsset(const std::string& key) const;
  void AddMaterialAsset(const std::string& key, std::shared_ptr<Material> m) { materials_[key] = std::move(m); }
  RenderTextureRef RenderTextureAsset(const std::string& name, const RenderTextureDesc& desc);

  // Registration by the components (while enabled).
  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  void Add(VirtualCamera* v);
  void Remove(VirtualCamera* v);
  void Add(RenderEnvironment* e);
  void Remove(RenderEnvironment* e);
  const std::vector<Camera*>& Cameras() const { return cameras_; }
  const std::vector<VirtualCamera*>& VirtualCameras() const { return vcams_; }
  // Next activation stamp (ties between virtual cameras of equal priority go to the newest).
  unsigned long long NextStamp() { return ++stamp_; }

  // Screen-space layers over the scene (the UI): each frame, after the cameras, fill is called
  // with an emptied batch and what it adds is drawn, layer by layer in the order added.
  struct ScreenBatch {
    std::vector<ScreenVertex> vertices;
    std::vector<uint32_t> indices;
    TextureHandle texture;  // null: white
  };
  int AddScreenLayer(std::function<void(ScreenBatch&)> fill);
  void RemoveScreenLayer(int id);

  // Debug panels drawn by the overlay (F1) with DebugUi widgets; the id removes one.
  int AddDebugPanel(std::string name, std::function<void()> draw);
  void RemoveDebugPanel(int id);
  struct DebugPanel {
    int id;
    std::string name;
    std::function<void()> draw;
  };
  const std::vector<DebugPanel>& DebugPanels() const { return panels_; }

  // With the null backend nothing is seen: a run may prepare (collect, cull, sweep shadow
  // casters, batch, sort) and count only one frame in `every` (1, the default: every frame; 0:
  // none), so a headless run pays for no draws but still reports the draw figures of the frames
  // it prepares. With a GPU every frame is drawn whatever the setting.
  void NullDrawEvery(int every) { nullDrawEvery_ = every; }
  int NullDrawEvery() const { return renderer_->IsNull() ? nullDrawEvery_ : 1; }
  // Whether the coming (or running) frame is prepared and drawn; work done only for the picture
  // (the HUD's marker placement) may be left out when it is not.
  bool DrawsThisFrame() const {
    return !renderer_->IsNull() || nullDrawEvery_ == 1 || (nullDrawEvery_ > 0 && frame_ % nullDrawEvery_ == 0);
  }
  // Whether the last frame was prepared and drawn (its renderer figures are the frame's).
  bool LastFrameDrawn() const { return lastDrawn_; }

  // The items drawn in the last frame (tests, debug overlay).
  const std::vector<DrawItem>& LastItems() const { return items_; }
  // Shared quad (unit square in XY facing -Z) used for particles.
  MeshHandle QuadMesh();
  const Material& DefaultMaterial() const { return *defaultMaterial_; }
  const Material& DefaultParticleMaterial() const { return *particleMaterial_; }

  // The GL context went and came back (a phone reclaims it in the background): the renderer
  // drops its GPU objects and makes them again in the new context (Renderer::ReleaseGpu).
  void ContextLost(bool readable) override;
  void ContextRestored() override;
  // The window closed first: the renderer counts on a null backend from now on.
  void ContextDestroyed() override;

  void OnLateUpdate(Engine& engine) override;
  void OnRender(Engine& engine) override;
  void OnEndOfFrame(Engine& engine) override;

 private:
  void BuildLighting();
  void CollectItems(const Camera* main);
  void WriteCaptures();

  GpuContext* context_;
  std::unique_ptr<Renderer> renderer_;
  int screenWidth_, screenHeight_;
  DebugDraw debug_;
  Lighting defaultLighting_, frameLighting_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particles_;
  std::vector<VirtualCamera*> vcams_;
  std::vector<RenderEnvironment*> environments_;
  std::vector<DrawItem> items_;
  ColorBatching batching_;
  std::vector<std::string> captures_;
  std::unordered_map<std::string, std::shared_ptr<Material>> materials_;
  std::unordered_map<std::string, RenderTextureRef> renderTextures_;
  std::unique_ptr<Material> defaultMaterial_, particleMaterial_;
  MeshHandle quad_;
  unsigned long long stamp_ = 0;
  std::vector<DebugPanel> panels_;
  struct ScreenLayer {
    int id;
    std::function<void(ScreenBatch&)> fill;
    ScreenBatch batch;
  };
  std::vector<ScreenLayer> layers_;
  int nextPanel_ = 1;
  int nullDrawEvery_ = 1;
  long long frame_ = 0;  // frames rendered or left out
  bool lastDrawn_ = false;
};

}  // namespace pt
