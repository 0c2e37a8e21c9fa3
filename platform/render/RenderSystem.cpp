/*
 * Turns the registered scene components into one frame of draw calls. The late update poses the
 * virtual cameras and then steps the brains. OnRender builds the lighting, flattens mesh renderers
 * and particles into one item list shared by the camera passes, runs the cameras by depth, draws
 * the screen layers, ends the frame and then writes pending screenshots. The registration lists
 * hold bare pointers, so a component must be removed before it dies. As observer of its GL
 * context, the system passes loss and return on to the renderer, which keeps the GPU objects.
 */
#include "platform/render/RenderSystem.h"

#include <stb_image_write.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SafeFile.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/GameObject.h"

namespace pt {
namespace {

// Components register once (they remember the system), so adding needs no search.
template <class T>
void AddUnique(std::vector<T*>& v, T* p) {
  v.push_back(p);
}
// Searches from the back and keeps the order of the rest, on which the choice of sun, environment
// and equal-depth cameras depends. base() of a reverse iterator points one past its element, hence
// the std::next: for the last entry, next(rbegin).base() is end - 1. A pointer that is not in the
// list is ignored.
template <class T>
void RemoveOne(std::vector<T*>& v, T* p) {
  auto it = std::find(v.rbegin(), v.rend(), p);
  if (it != v.rend()) v.erase(std::next(it).base());
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend, GpuContext* context, int screenWidth,
                           int screenHeight)
    : context_(context),
      renderer_(std::make_unique<Renderer>(std::move(backend))),
      screenWidth_(std::max(screenWidth, 1)),
      screenHeight_(std::max(screenHeight, 1)) {
  defaultMaterial_ = std::make_unique<Material>(ShaderId::Standard);
  defaultMaterial_->name = "Default";
  particleMaterial_ = std::make_unique<Material>(ShaderId::Unlit);
  particleMaterial_->name = "Default-Particle";
  particleMaterial_->Blend(BlendMode::Alpha);
  // Particle quads are turned to the main camera only; with both sides drawn, a camera looking
  // from behind still sees them.
  particleMaterial_->DoubleSided(true);
  particleMaterial_->RenderQueue(3000);
  if (context_) context_->AddObserver(this);
}

RenderSystem::~RenderSystem() {
  if (context_) context_->RemoveObserver(this);
}

void RenderSystem::ContextLost(bool readable) { renderer_->ReleaseGpu(readable); }

void RenderSystem::ContextDestroyed() {
  renderer_->ReleaseGpu(false);  // the objects go with the context
  // Null from here on, so the destructor does not call into a dead context and the screen size
  // falls back on the fixed one.
  context_ = nullptr;
}

void RenderSystem::ContextRestored() {
  // Made before the renderer is touched: on failure it stays on the null backend that ContextLost
  // left it with, and the game runs on without a picture.
  std::unique_ptr<RenderBackend> backend = CreateGlBackend();
  if (!backend) {
    log::Error("the renderer cannot start on the new GL context; frames are not drawn");
    return;
  }
  renderer_->RestoreGpu(std::move(backend));
  log::Info("the renderer's GPU objects are made again");
}

RenderSystem* RenderSystem::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<RenderSystem>() : nullptr;
}

int RenderSystem::ScreenWidth() const {
  return context_ && !context_->IsNull() ? context_->DrawableWidth() : screenWidth_;
}
int RenderSystem::ScreenHeight() const {
  return context_ && !context_->IsNull() ? context_->DrawableHeight() : screenHeight_;
}

void RenderSystem::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(width, 1);
  screenHeight_ = std::max(height, 1);
}

void RenderSystem::CaptureScreenshot(const std::string& path) { captures_.push_back(path); }

bool RenderSystem::CaptureNow(const std::string& path, std::string& error) {
  RgbaImage img;
  if (!renderer_->ReadFrame(img)) {
    error = "no frame to read (headless runs draw nothing)";
    return false;
  }
  // Encoded in memory, then written as any output is: complete and checked, or not at all.
  OutputFile out;
  if (!out.Open(path, error)) return false;
  // stb passes the encoded bytes to this callback in pieces, with out as its context pointer. The
  // stride given below is width * 4 because the rows have no padding: 2880 bytes for 720 pixels.
  auto put = [](void* f, void* data, int n) { static_cast<OutputFile*>(f)->Write(data, static_cast<size_t>(n)); };
  if (!stbi_write_png_to_func(put, &out, img.width, img.height, 4, img.pixels.data(), img.width * 4)) {
    error = path + ": the image could not be encoded";
    return false;
  }
  return out.Commit(error);
}

std::shared_ptr<Material> RenderSystem::MaterialAsset(const std::string& key) const {
  auto it = materials_.find(key);
  return it == materials_.end() ? nullptr : it->second;
}

RenderTextureRef RenderSystem::RenderTextureAsset(const std::string& name, const RenderTextureDesc& desc) {
  // The first request for a name decides the description. A later one with another size or format
  // gets the existing texture unchanged, since desc is read only when the slot is empty.
  auto& slot = renderTextures_[name];
  if (!slot) slot = std::make_shared<RenderTexture>(name, desc);
  return slot;
}

void RenderSystem::Add(MeshRenderer* r) { AddUnique(renderers_, r); }
void RenderSystem::Remove(MeshRenderer* r) { RemoveOne(renderers_, r); }
void RenderSystem::Add(Camera* c) { AddUnique(cameras_, c); }
void RenderSystem::Remove(Camera* c) { RemoveOne(cameras_, c); }
void RenderSystem::Add(Light* l) { AddUnique(lights_, l); }
void RenderSystem::Remove(Light* l) { RemoveOne(lights_, l); }
void RenderSystem::Add(ParticleSystem* p) { AddUnique(particles_, p); }
void RenderSystem::Remove(ParticleSystem* p) { RemoveOne(particles_, p); }
void RenderSystem::Add(VirtualCamera* v) { AddUnique(vcams_, v); }
void RenderSystem::Remove(VirtualCamera* v) { RemoveOne(vcams_, v); }
void RenderSystem::Add(RenderEnvironment* e) { AddUnique(environments_, e); }
void RenderSystem::Remove(RenderEnvironment* e) { RemoveOne(environments_, e); }

int RenderSystem::AddScreenLayer(std::function<void(ScreenBatch&)> fill) {
  // Layers and debug panels draw their ids from the same counter, so a layer and a panel do not
  // share a number.
  layers_.push_back({nextPanel_, std::move(fill), {}});
  return nextPanel_++;
}

void RenderSystem::RemoveScreenLayer(int id) {
  std::erase_if(layers_, [id](const ScreenLayer& l) { return l.id == id; });
}

int RenderSystem::AddDebugPanel(std::string name, std::function<void()> draw) {
  panels_.push_back({nextPanel_, std::move(name), std::move(draw)});
  return nextPanel_++;
}

void RenderSystem::RemoveDebugPanel(int id) {
  std::erase_if(panels_, [id](const DebugPanel& p) { return p.id == id; });
}

MeshHandle RenderSystem::QuadMesh() {
  // Built on first use, and again whenever the handle no longer resolves to a mesh.
  if (!renderer_->Mesh(quad_)) {
    MeshData m;
    m.AddQuad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
    quad_ = renderer_->CreateMesh(m);
  }
  return quad_;
}

void RenderSystem::OnLateUpdate(Engine& engine) {
  float dt = engine.clock().DeltaTime();
  // All poses are updated before the first brain steps, so a brain finds this frame's poses
  // whatever the registration order. Both loops walk the live lists: UpdatePose must not add or
  // remove virtual cameras, nor Step cameras, or the iterators become invalid.
  for (VirtualCamera* v : vcams_) v->UpdatePose(dt);
  for (Camera* c : cameras_)
    if (auto* brain = c->gameObject().GetComponent<CameraBrain>(); brain && brain->IsActiveAndEnabled())
      brain->Step(dt);
}

void RenderSystem::BuildLighting() {
  // Works on a copy, so what one frame's environment and lights set does not leak into the next
  // frame or into the defaults.
  Lighting l = defaultLighting_;
  if (!environments_.empty()) {
    const RenderEnvironment& e = *environments_.back();
    l.skyColor = e.skyColor;
    l.ambientSky = e.ambientSkyColor;
    l.ambientGround = e.ambientGroundColor;
    l.fog = e.fog;
    l.fogColor = e.fogColor;
    l.fogStart = e.fogStart;
    l.fogEnd = e.fogEnd;
    l.shadowDistance = e.shadowDistance;
  }
  bool sunFound = false;
  // Local lights in the defaults are dropped even in a bare scene; the list holds just what the
  // registered lights give.
  l.localLights.clear();
  for (const Light* light : lights_) {
    const Transform& t = light->transform();
    if (light->type == LightKind::Directional) {
      // The list is in registration order, so the directional light registered first is the sun.
      // Further ones are left out altogether and do not become local lights.
      if (sunFound) continue;
      sunFound = true;
      l.sun.enabled = true;
      l.sun.direction = t.Forward();
      l.sun.color = light->color;
      l.sun.intensity = light->intensity;
      l.sun.shadows = light->shadows;
      l.sun.shadowStrength = light->shadowStrength;
    } else {
      LocalLight ll;
      ll.type = light->type == LightKind::Spot ? LightType::Spot : LightType::Point;
      ll.position = t.Position();
      ll.direction = t.Forward();
      ll.color = light->color;
      ll.intensity = light->intensity;
      ll.range = light->range;
      ll.spotAngle = light->spotAngle;
      l.localLights.push_back(ll);
    }
  }
  // A scene that sets its environment lights itself: without a directional light it has no
  // sun (night). Only a bare scene gets the default sun.
  if (!sunFound && !environments_.empty()) l.sun.enabled = false;
  frameLighting_ = l;
}

void RenderSystem::CollectItems(const Camera* main) {
  items_.clear();
  // Colours per instance headless too (a table lookup per renderer, no GPU work), so the null
  // renderer counts the draw calls a GPU frame would make.
  if (batching_.Entries() > 16384) batching_.Clear();  // materials of levels long gone
  for (const MeshRenderer* r : renderers_) {
    const MeshRenderer::DrawState& st = r->Current();
    // A renderer without a mesh gives no item, so the item count can be lower than the number of
    // renderers.
    if (st.mesh.IsNull()) continue;
    DrawItem it;
    it.mesh = st.mesh;
    it.tint = Vec4(r->tint.r, r->tint.g, r->tint.b, r->tint.a);
    it.material = batching_.Resolve(r->DrawMaterial(), it.tint);
    it.world = st.world;
    it.sphere = st.sphere;
    it.layer = static_cast<uint32_t>(r->gameObject().Layer());
    it.castShadows = r->castShadows;
    items_.push_back(it);
  }
  // One rotation serves all passes: the quads face the main camera, and other cameras see them at
  // that same angle. Without a main camera they stay in the XY plane.
  Quat facing = main ? main->transform().Rotation() : kIdentity;
  Mat4 rot = glm::mat4_cast(facing);
  MeshHandle quad = particles_.empty() ? MeshHandle{} : QuadMesh();
  for (const ParticleSystem* ps : particles_) {
    const Material* mat = ps->DrawMaterial();
    // World-space particles are already placed, so they take the identity. For the others just the
    // position goes through the transform; its rotation and scale do not turn or resize the quad.
    Mat4 local = ps->worldSpace ? Mat4(1) : ps->transform().LocalToWorld();
    uint32_t layer = static_cast<uint32_t>(ps->gameObject().Layer());
    for (const auto& p : ps->Particles()) {
      DrawItem it;
      it.mesh = quad;
      it.material = mat;
      Vec3 pos = Vec3(local * Vec4(p.position, 1));
      float s = ps->SizeOf(p);
      // Read from right to left: scale, turn, then move. With size 2, position (0, 5, 0) and no
      // rotation, the corner (-0.5, -0.5, 0) becomes (-1, -1, 0) and then (-1, 4, 0).
      it.world = glm::translate(Mat4(1), pos) * rot * glm::scale(Mat4(1), Vec3(s));
      Color c = ps->ColorOf(p);
      it.tint = Vec4(c.r, c.g, c.b, c.a);
      it.layer = layer;
      it.castShadows = false;
      items_.push_back(it);
    }
  }
}

void RenderSystem::OnRender(Engine&) {
  // Asked before the counter moves, so the first frame is number 0. On the null backend with
  // nullDrawEvery_ at 3, frames 0, 3 and 6 are prepared and the others return early.
  lastDrawn_ = DrawsThisFrame();
  ++frame_;
  if (!lastDrawn_) {
    WriteCaptures();  // refused without a GPU, with a warning
    return;
  }
  renderer_->BeginFrame(ScreenWidth(), ScreenHeight());
  BuildLighting();
  Camera* main = Camera::Main();
  CollectItems(main);
  std::vector<Camera*> order;
  for (Camera* c : cameras_)
    if (c->IsActiveAndEnabled()) order.push_back(c);
  // Lower depth renders first, so a higher one lands on top. The sort is stable and works on a
  // copy of the list: cameras of depth 1, 0, 1 run as second, first, third, and the registration
  // order stays as it was.
  std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  bool frameDrawn = false;
  for (Camera* c : order) {
    CameraPass p;
    p.view = c->View();
    p.clear = c->clearFlags;
    p.background = c->backgroundColor;
    p.cullingMask = static_cast<uint32_t>(c->cullingMask);
    p.target = c->targetTexture ? c->targetTexture->Handle() : TextureHandle{};
    p.depthTexture = c->depthTextureMode == DepthTextureMode::Depth;
    p.shadows = c->shadows;
    // Debug lines go to passes that draw the frame itself, not to those that fill a render
    // texture.
    p.drawDebug = p.target.IsNull() && debug_.enabled;
    p.imageEffect = c->imageEffect;
    if (p.target.IsNull()) frameDrawn = true;
    renderer_->RenderCamera(p, items_, frameLighting_, &debug_);
  }
  if (!frameDrawn) {
    // No camera draws the frame: show the sky rather than whatever the buffer held.
    CameraPass p;
    p.shadows = false;
    static const std::vector<DrawItem> none;
    renderer_->RenderCamera(p, none, frameLighting_);
  }
  for (size_t i = 0; i < layers_.size(); ++i) {
    ScreenBatch& b = layers_[i].batch;
    // clear() keeps the capacity, so a layer of steady size reuses its buffers from frame to
    // frame.
    b.vertices.clear();
    b.indices.clear();
    b.texture = {};
    layers_[i].fill(b);
    renderer_->DrawScreen(layers_[i].batch.vertices, layers_[i].batch.indices, layers_[i].batch.texture);
  }
  renderer_->EndFrame();
  // Has to follow EndFrame, which at reduced resolution may be what first brings the scene into
  // the window's buffer, the one CaptureNow reads.
  WriteCaptures();
}

void RenderSystem::WriteCaptures() {
  for (const std::string& path : captures_) {
    std::string err;
    if (CaptureNow(path, err))
      log::Info("screenshot written: " + path);
    else
      log::Warning("screenshot " + path + " not written: " + err);
  }
  // Emptied whether or not the writes worked: a failed screenshot is logged once and not tried
  // again on the next frame.
  captures_.clear();
}

// Cleared here and not in OnRender, which returns early on frames left out; their lines would
// otherwise pile up until the next drawn frame.
void RenderSystem::OnEndOfFrame(Engine&) { debug_.Clear(); }

}  // namespace pt
