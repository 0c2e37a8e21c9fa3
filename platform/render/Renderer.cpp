#include "platform/render/Renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/NullBackend.h"

namespace pt {

struct FrustumPlane {
  Vec3 n;  // inward
  float d;
};

namespace {

constexpr int kMaxTextureSize = 4096;

// The six frustum planes of a GL view-projection, pointing inward.
void FrustumPlanes(const Mat4& m, FrustumPlane out[6]) {
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(Vec3(p[i]));
    out[i] = {Vec3(p[i]) / len, p[i].w / len};
  }
}

bool SphereVisible(const FrustumPlane planes[6], const Vec3& c, float r) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(planes[i].n, c) + planes[i].d < -r) return false;
  return true;
}

Vec3 Rgb(const Color& c, float k = 1) { return Vec3(c.r, c.g, c.b) * k; }

}  // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {
  static uint64_t serials = 0;
  serial_ = ++serials;
  assert(backend_);
  keepData_ = !backend_->IsNull();
  backend_->SetTextureResolver(&Renderer::ResolveTexture, this);
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = CreateTexture(1, 1, white);
  copyMaterial_ = std::make_unique<Material>(ShaderId::Blit);
}

Renderer::~Renderer() {
  textures_.ForEach([this](TextureHandle, TextureRecord& t) { DestroyRecord(t); });
  meshes_.ForEach([this](MeshHandle, MeshInfo& m) { backend_->DestroyMesh(m.backendId); });
  if (shadowTarget_) backend_->DestroyTarget(shadowTarget_);
  if (shadowTex_) backend_->DestroyTexture(shadowTex_);
}

uint32_t Renderer::ResolveTexture(void* self, uint32_t index, uint32_t generation) {
  auto* r = static_cast<Renderer*>(self);
  const TextureRecord* t = r->textures_.Get(TextureHandle{index, generation});
  return t ? t->color : 0;
}

MeshHandle Renderer::CreateMesh(const MeshData& data) {
  MeshInfo info;
  info.backendId = backend_->CreateMesh(data);
  info.indexCount = static_cast<int>(data.indices.size());
  info.bounds = data.ComputeBounds();
  if (keepData_) info.data = std::make_shared<const MeshData>(data);
  return meshes_.Add(info);
}

void Renderer::DestroyMesh(MeshHandle mesh) {
  if (MeshInfo* m = meshes_.Get(mesh)) {
    backend_->DestroyMesh(m->backendId);
    meshes_.Remove(mesh);
    for (auto& p : primitives_)
      if (p == mesh) p = MeshHandle{};
  }
}

MeshHandle Renderer::Primitive(PrimitiveType type) {
  MeshHandle& h = primitives_[static_cast<int>(type)];
  if (!meshes_.Get(h)) h = CreateMesh(BuildPrimitive(type));
  return h;
}

Bounds Renderer::WorldBounds(MeshHandle mesh, const Mat4& world) const {
  const MeshInfo* m = meshes_.Get(mesh);
  Bounds local = m ? m->bounds : Bounds{};
  return local.Transformed(world);
}

TextureHandle Renderer::CreateTexture(int width, int height, const uint8_t* pixels, int channels) {
  TextureRecord t;
  t.width = std::clamp(width, 1, kMaxTextureSize);
  t.height = std::clamp(height, 1, kMaxTextureSize);
  t.channels = channels == 1 ? 1 : 4;
  t.color = backend_->CreateTexture(t.width, t.height, pixels, t.channels);
  if (keepData_ && pixels) t.pixels.assign(pixels, pixels + static_cast<size_t>(t.width) * t.height * t.channels);
  return textures_.Add(t);
}

TextureHandle Renderer::CreateRenderTexture(const RenderTextureDesc& d) {
  TextureRecord t;
  t.renderTexture = true;
  t.desc = d;
  t.desc.width = std::clamp(d.width, 1, kMaxTextureSize);
  t.desc.height = std::clamp(d.height, 1, kMaxTextureSize);
  if (t.desc.depthBits > 0) t.desc.depthBits = 24;
  t.width = t.desc.width;
  t.height = t.desc.height;
  MakeRenderTarget(t);
  return textures_.Add(t);
}

void Renderer::MakeRenderTarget(TextureRecord& t) {
  if (t.desc.format == TextureFormat::Depth) {
    t.depth = backend_->CreateDepthTexture(t.width, t.height, false);
    t.color = t.depth;  // sampled, its red channel is the depth
    t.target = backend_->CreateTarget(0, t.depth);
  } else {
    t.color = backend_->CreateTexture(t.width, t.height, nullptr, 4);
    if (t.desc.depthBits > 0) t.depth = backend_->CreateDepthTexture(t.width, t.height, false);
    t.target = backend_->CreateTarget(t.color, t.depth);
  }
}

void Renderer::ReleaseGpu(bool readable) {
  if (backend_->IsNull()) return;  // headless, or released already
  textures_.ForEach([&](TextureHandle, TextureRecord& t) {
    if (!t.renderTexture) return;  // image textures keep their pixels all along
    const bool keep = readable && !t.temporary && t.desc.format != TextureFormat::Depth;
    if (!keep || !backend_->ReadPixels(t.target, t.width, t.height, t.pixels)) t.pixels.clear();
  });
  // The backend deletes what it made when its context is still current; the ids go either way.
  textures_.ForEach([](TextureHandle, TextureRecord& t) { t.color = t.depth = t.target = 0; });
  meshes_.ForEach([](MeshHandle, MeshInfo& m) { m.backendId = 0; });
  if (!readable) backend_->Abandon();
  shadowTex_ = shadowTarget_ = 0;
  shadowSize_ = 0;
  currentDepth_ = 0;
  backend_ = std::make_unique<NullBackend>();
  backend_->SetTextureResolver(&Renderer::ResolveTexture, this);
}

void Renderer::RestoreGpu(std::unique_ptr<RenderBackend> backend) {
  assert(backend);
  ReleaseGpu(true);  // a no-op after a loss; a live backend's context is the current one
  backend_ = std::move(backend);
  backend_->SetTextureResolver(&Renderer::ResolveTexture, this);
  meshes_.ForEach([this](MeshHandle, MeshInfo& m) {
    static const MeshData kEmpty;
    m.backendId = backend_->CreateMesh(m.data ? *m.data : kEmpty);
  });
  textures_.ForEach([this](TextureHandle, TextureRecord& t) {
    if (t.renderTexture) {
      MakeRenderTarget(t);
      backend_->BindTarget(t.target, t.width, t.height);
      backend_->Clear(true, Color{1, 1, 1, 1}, true);
      if (t.pixels.size() == static_cast<size_t>(t.width) * t.height * 4)
        backend_->UpdateTexture(t.color, 0, t.width, t.height, 4, t.pixels.data());
      t.pixels.clear();
    } else {
      t.color = backend_->CreateTexture(t.width, t.height, t.pixels.empty() ? nullptr : t.pixels.data(), t.channels);
    }
  });
  backend_->BindTarget(0, frameWidth_, frameHeight_);
}

void Renderer::DestroyRecord(TextureRecord& t) {
  if (t.target) backend_->DestroyTarget(t.target);
  if (t.depth && t.depth != t.color) backend_->DestroyTexture(t.depth);
  if (t.color) backend_->DestroyTexture(t.color);
  t = TextureRecord{};
}

void Renderer::DestroyTexture(TextureHandle texture) {
  if (texture == white_) return;  // the built-in texture lives as long as the renderer
  TextureRecord* t = textures_.Get(texture);
  if (!t) return;
  DestroyRecord(*t);
  textures_.Remove(texture);
  std::erase(temporaries_, texture);
}

uint64_t Renderer::NativeTexture(TextureHandle texture) const {
  const TextureRecord* t = textures_.Get(texture);
  return t ? backend_->NativeTexture(t->color) : 0;
}

void Renderer::UpdateTexture(TextureHandle texture, const uint8_t* pixels) {
  const TextureRecord* t = textures_.Get(texture);
  if (t) UpdateTextureRows(texture, 0, t->height, pixels);
}

void Renderer::UpdateTextureRows(TextureHandle texture, int firstRow, int rowCount, const uint8_t* rows) {
  TextureRecord* t = textures_.Get(texture);
  if (!t || t->renderTexture || texture == white_ || !rows || firstRow < 0 || rowCount <= 0 ||
      firstRow + rowCount > t->height)
    return;
  backend_->UpdateTexture(t->color, firstRow, t->width, rowCount, t->channels, rows);
  // The kept copy (for a context lost and made again) follows.
  const size_t row = static_cast<size_t>(t->width) * t->channels;
  if (keepData_) {
    t->pixels.resize(row * t->height);
    std::copy(rows, rows + row * rowCount, t->pixels.begin() + static_cast<std::ptrdiff_t>(row * firstRow));
  }
}

void Renderer::DrawScreen(const std::vector<ScreenVertex>& vertices, const std::vector<uint32_t>& indices,
                          TextureHandle texture) {
  if (vertices.empty() || indices.empty()) return;
  const TextureRecord* t = textures_.Get(texture);
  // Drawn at the window's full size, over the scene scaled up from a reduced frame.
  ResolveFrame();
  backend_->BindTarget(0, frameWidth_, frameHeight_);
  backend_->DrawScreen(vertices, indices, t ? t->color : 0, frameWidth_, frameHeight_);
  ++stats_.drawCalls;
  stats_.triangles += static_cast<int>(indices.size() / 3);
}

const RenderTextureDesc* Renderer::Describe(TextureHandle texture) const {
  const TextureRecord* t = textures_.Get(texture);
  return t && t->renderTexture ? &t->desc : nullptr;
}

TextureHandle Renderer::GetTemporary(const RenderTextureDesc& desc) {
  RenderTextureDesc d = desc;
  d.width = std::clamp(d.width, 1, kMaxTextureSize);
  d.height = std::clamp(d.height, 1, kMaxTextureSize);
  if (d.depthBits > 0) d.depthBits = 24;
  for (TextureHandle h : temporaries_) {
    TextureRecord* t = textures_.Get(h);
    if (t && !t->inUse && t->desc == d) {
      t->inUse = true;
      return h;
    }
  }
  TextureHandle h = CreateRenderTexture(d);
  TextureRecord* t = textures_.Get(h);
  t->temporary = true;
  t->inUse = true;
  temporaries_.push_back(h);
  return h;
}

void Renderer::ReleaseTemporary(TextureHandle texture) {
  TextureRecord* t = textures_.Get(texture);
  if (t && t->temporary) t->inUse = false;
}

int Renderer::TemporaryPoolSize() const { return static_cast<int>(temporaries_.size()); }

int Renderer::TemporariesInUse() const {
  int n = 0;
  for (TextureHandle h : temporaries_)
    if (const TextureRecord* t = textures_.Get(h); t && t->inUse) ++n;
  return n;
}

void Renderer::BindTexture(TextureHandle t) {
  if (t.IsNull()) {
    if (const TextureRecord* f = textures_.Get(frameTarget_))
      backend_->BindTarget(f->target, f->width, f->height);
    else
      backend_->BindTarget(0, frameWidth_, frameHeight_);
    return;
  }
  const TextureRecord* r = textures_.Get(t);
  if (r && r->renderTexture) backend_->BindTarget(r->target, r->width, r->height);
}

void Renderer::Blit(TextureHandle src, TextureHandle dst, const Material* material) {
  if (!src.IsNull() && src == dst) {
    const RenderTextureDesc* d = Describe(dst);
    if (!d) return;
    // Drawn into a temporary of the same description, which then trades its storage with
    // dst: no copy back (a whole pass, and on the software GL a wait for the draw).
    TextureHandle tmp = GetTemporary(*d);
    Blit(src, tmp, material);
    TextureRecord* a = textures_.Get(tmp);
    TextureRecord* b = textures_.Get(dst);
    if (a && b) {
      std::swap(a->color, b->color);
      std::swap(a->depth, b->depth);
      std::swap(a->target, b->target);
      std::swap(a->pixels, b->pixels);
    }
    ReleaseTemporary(tmp);
    return;
  }
  if (!dst.IsNull() && !Describe(dst)) return;  // not a render texture (or gone)
  const TextureRecord* s = textures_.Get(src.IsNull() ? white_ : src);
  if (!s) s = textures_.Get(white_);
  BindTexture(dst);
  backend_->DrawFullScreen(material ? *material : *copyMaterial_, s->color, currentDepth_, currentCamera_);
  ++stats_.blits;
  ++stats_.drawCalls;
}

void Renderer::CopyTexture(TextureHandle src, TextureHandle dst) {
  const TextureRecord* s = textures_.Get(src);
  const TextureRecord* d = textures_.Get(dst);
  if (!s || !d || !s->renderTexture || !d->renderTexture || src == dst) return;
  backend_->CopyTarget(s->target, s->width, s->height, d->target, d->width, d->height);
  ++stats_.blits;
}

void Renderer::BeginFrame(int width, int height) {
  frameWidth_ = std::max(width, 1);
  frameHeight_ = std::max(height, 1);
  resolved_ = false;
  float scale = std::clamp(settings_.resolutionScale, 0.1f, 1.0f);
  if (scale < 0.999f) {
    RenderTextureDesc d;
    d.width = std::max(1, static_cast<int>(std::lround(frameWidth_ * scale)));
    d.height = std::max(1, static_cast<int>(std::lround(frameHeight_ * scale)));
    d.depthBits = 24;
    const RenderTextureDesc* cur = Describe(frameTarget_);
    if (!cur || !(*cur == d)) {
      DestroyTexture(frameTarget_);
      frameTarget_ = CreateRenderTexture(d);
    }
  } else if (!frameTarget_.IsNull()) {
    DestroyTexture(frameTarget_);
    frameTarget_ = TextureHandle{};
  }
}

void Renderer::ResolveFrame() {
  if (resolved_) return;
  resolved_ = true;
  if (const TextureRecord* f = textures_.Get(frameTarget_)) {
    // Drawn as a filtered full-screen triangle rather than a framebuffer blit: the same pixels,
    // the HUD shares the draw's pass, and the software GL spends less on it than on a blit.
    backend_->BindTarget(0, frameWidth_, frameHeight_);
    backend_->DrawFullScreen(*copyMaterial_, f->color, 0, currentCamera_);
    ++stats_.blits;
  }
}

void Renderer::EndFrame() {
  ResolveFrame();
  // Temporaries are released within their frame; one still held is reclaimed here.
  for (TextureHandle h : temporaries_)
    if (TextureRecord* t = textures_.Get(h)) t->inUse = false;
  last_ = stats_;
  stats_ = FrameStats{};  // blits made between frames count toward the next one
}

void Renderer::RenderCamera(const CameraPass& passIn, const std::vector<DrawItem>& items, const Lighting& lighting,
                            const DebugDraw* debug) {
  ++stats_.cameras;
  CameraPass pass = passIn;
  int w = frameWidth_, h = frameHeight_;
  if (!pass.target.IsNull()) {
    const TextureRecord* t = textures_.Get(pass.target);
    if (!t || !t->renderTexture) return;  // the target is gone
    w = t->width;
    h = t->height;
  } else if (const TextureRecord* f = textures_.Get(frameTarget_)) {
    w = f->width;
    h = f->height;
  }
  // The pass draws at the target's size; the view's own pixel size only sets its shape.
  if (pass.view.aspect <= 0) pass.view.aspect = static_cast<float>(w) / static_cast<float>(h);
  pass.view.pixelWidth = w;
  pass.view.pixelHeight = h;

  // With an image effect or a depth texture the camera draws into a temporary first.
  bool viaTemporary = pass.imageEffect || pass.depthTexture;
  TextureHandle drawTarget = pass.target;
  if (viaTemporary) {
    RenderTextureDesc d;
    d.width = w;
    d.height = h;
    d.depthBits = 24;
    drawTarget = GetTemporary(d);
  }

  PassUniforms u;
  const Mat4 viewProj = pass.view.ViewProjection();
  u.viewProj = viewProj;
  u.cameraPos = pass.view.position;
  u.cameraForward = pass.view.Forward();
  const DirectionalLight& sun = lighting.sun;
  u.sunDir = SafeNormalize(-sun.direction);
  if (u.sunDir == Vec3(0)) u.sunDir = kUp;
  u.sunColor = sun.enabled ? Rgb(sun.color, sun.intensity) : Vec3(0);
  u.ambientSky = Rgb(lighting.ambientSky);
  u.ambientGround = Rgb(lighting.ambientGround);
  u.fogColor = Rgb(lighting.fogColor);
  u.fogParams = Vec3(lighting.fogStart, lighting.fogEnd, lighting.fog ? 1.0f : 0.0f);
  // The low setting pays for at most two lamps a pixel.
  const int maxLights = settings_.qualityLevel > 0 ? kMaxLocalLights : std::min(kMaxLocalLights, 2);
  for (const LocalLight& l : lighting.localLights) {
    if (!l.enabled || u.lightCount >= maxLights) continue;
    int i = u.lightCount++;
    u.lightPos[i] = Vec4(l.position, std::max(l.range, 1e-3f));
    float half = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
    bool spot = l.type == LightType::Spot;
    u.lightDir[i] = Vec4(SafeNormalize(l.direction), spot ? std::cos(half) : -2.0f);
    u.lightColor[i] = Vec4(Rgb(l.color, l.intensity), spot ? std::cos(half * 0.75f) : 1.0f);
  }
  // Cull by layer and frustum, then order: opaque first, by queue, shader, material, mesh.
  FrustumPlane planes[6];
  FrustumPlanes(viewProj, planes);
  visible_.clear();
  spheres_.resize(items.size());
  for (uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    const MeshInfo* m = meshes_.Get(it.mesh);
    if (!m || !it.material || !(pass.cullingMask & (1u << (it.layer & 31u)))) {
      ++stats_.itemsCulled;
      continue;
    }
    Vec4 sph = it.sphere;
    if (sph.w < 0) {
      Bounds b = m->bounds.Transformed(it.world);
      sph = Vec4(b.Center(), glm::length(b.Extents()));
    }
    spheres_[i] = sph;
    if (it.cull && !SphereVisible(planes, Vec3(sph), sph.w)) {
      ++stats_.itemsCulled;
      continue;
    }
    visible_.push_back(i);
  }
  stats_.itemsDrawn += static_cast<int>(visible_.size());

  // Only frame cameras get sun shadows: cameras into render textures (depth images, maps)
  // would pay a shadow pass each for nothing.
  if (pass.shadows && pass.target.IsNull() && sun.enabled && sun.shadows && settings_.qualityLevel > 0)
    RenderShadowMap(pass, items, lighting, u, planes);

  BindTexture(drawTarget);
  switch (pass.clear) {
    case ClearMode::Sky: backend_->Clear(true, lighting.skyColor, true); break;
    case ClearMode::Color: backend_->Clear(true, pass.background, true); break;
    case ClearMode::Depth: backend_->Clear(false, {}, true); break;
    case ClearMode::None: break;
  }
  backend_->SetPass(u);
  // Order by one key: opaque first, then queue, shader, material and mesh; ties keep the
  // submission order. Opaque draws of a queue then go nearest first (by their farthest
  // instance's far side, so the wide ground and roads come after what stands on them): the
  // depth test spares the shading of what they cover.
  keyed_.clear();
  depths_.clear();
  const Vec3 forward = pass.view.Forward();
  for (uint32_t i : visible_) {
    depths_.push_back(glm::dot(Vec3(spheres_[i]) - pass.view.position, forward) + spheres_[i].w);
    const DrawItem& x = items[i];
    const Material& mat = *x.material;
    uint64_t key = (mat.Blend() != BlendMode::Opaque ? 1ull << 63 : 0) |
                   (static_cast<uint64_t>(std::clamp(mat.RenderQueue(), 0, 0x7FFF)) << 48) |
                   (static_cast<uint64_t>(mat.Shader()) << 44) | ((mat.Id() & 0xFFFFFFull) << 20) |
                   (x.mesh.index & 0xFFFFFu);
    keyed_.push_back({key, i});
  }
  OrderByKey(&depths_);
  DrawBatches(items, order_, false, false, &u);

  if (debug && pass.drawDebug && !debug->Vertices().empty()) {
    backend_->DrawLines(debug->Vertices(), viewProj);
    ++stats_.drawCalls;
    stats_.debugLines += debug->LineCount();
  }

  if (viaTemporary) {
    const TextureRecord* t = textures_.Get(drawTarget);
    currentDepth_ = t ? t->depth : 0;
    currentCamera_ =
        Vec4(pass.view.nearClip, pass.view.farClip, pass.view.projection == Projection::Orthographic ? 1.0f : 0.0f, 0);
    if (pass.imageEffect)
      pass.imageEffect(*this, drawTarget, pass.target);
    else
      Blit(drawTarget, pass.target);
    currentDepth_ = 0;
    ReleaseTemporary(drawTarget);
  }
}

void Renderer::OrderByKey(const std::vector<float>* depths) {
  // A stable bucket sort: a frame has thousands of items but only a few dozen distinct keys,
  // and runs of equal keys are common (renderers come in the order they registered).
  buckets_.clear();
  bucketIndex_.clear();
  bucketDepth_.clear();
  bucketOf_.resize(keyed_.size());
  uint64_t lastKey = 0;
  uint32_t last = UINT32_MAX;
  for (size_t i = 0; i < keyed_.size(); ++i) {
    uint64_t key = keyed_[i].first;
    if (last == UINT32_MAX || key != lastKey) {
      auto [it, added] = bucketIndex_.try_emplace(key, static_cast<uint32_t>(buckets_.size()));
      if (added) {
        buckets_.push_back({key, 0});
        bucketDepth_.resize(buckets_.size());
        bucketDepth_.back() = -1e30f;
      }
      last = it->second;
      lastKey = key;
    }
    ++buckets_[last].second;
    bucketOf_[i] = last;
    if (depths) bucketDepth_[last] = std::max(bucketDepth_[last], (*depths)[i]);
  }
  bucketOrder_.resize(buckets_.size());
  for (uint32_t b = 0; b < buckets_.size(); ++b) bucketOrder_[b] = b;
  std::sort(bucketOrder_.begin(), bucketOrder_.end(), [&](uint32_t a, uint32_t b) {
    const uint64_t ka = buckets_[a].first, kb = buckets_[b].first;
    // The blend bit and the queue: opaque runs of one queue order by depth.
    if (depths && (ka >> 48) == (kb >> 48) && !(ka >> 63) && bucketDepth_[a] != bucketDepth_[b])
      return bucketDepth_[a] < bucketDepth_[b];
    return ka < kb;
  });
  uint32_t offset = 0;
  for (uint32_t b : bucketOrder_) {
    uint32_t n = buckets_[b].second;
    buckets_[b].second = offset;
    offset += n;
  }
  order_.resize(keyed_.size());
  for (size_t i = 0; i < keyed_.size(); ++i) order_[buckets_[bucketOf_[i]].second++] = keyed_[i].second;
}

void Renderer::DrawBatches(const std::vector<DrawItem>& items, const std::vector<uint32_t>& order, bool depthOnly,
                           bool shadowPass, const PassUniforms* lights) {
  size_t i = 0;
  while (i < order.size()) {
    const DrawItem& first = items[order[i]];
    const MeshInfo* m = meshes_.Get(first.mesh);
    instances_.clear();
    size_t j = i;
    for (; j < order.size(); ++j) {
      const DrawItem& it = items[order[j]];
      if (!(it.mesh == first.mesh) || (!depthOnly && it.material != first.material)) break;
      instances_.push_back({it.world, it.tint});
    }
    // The local lights whose range reaches some instance; the rest cost the draw nothing.
    uint32_t lightMask = 0;
    if (lights)
      for (int l = 0; l < lights->lightCount; ++l)
        for (size_t k = i; k < j; ++k) {
          const Vec4& s = spheres_[order[k]];
          const Vec4& lp = lights->lightPos[l];
          if (glm::length(Vec3(s) - Vec3(lp)) < s.w + lp.w) {
            lightMask |= 1u << l;
            break;
          }
        }
    MeshDraw d;
    d.mesh = m->backendId;
    d.indexCount = m->indexCount;
    d.material = first.material;
    d.instances = instances_.data();
    d.instanceCount = static_cast<int>(instances_.size());
    d.depthOnly = depthOnly;
    d.lightMask = lightMask;
    backend_->Draw(d);
    ++stats_.drawCalls;
    if (shadowPass) ++stats_.shadowDrawCalls;
    stats_.triangles += m->indexCount / 3 * d.instanceCount;
    i = j;
  }
}

void Renderer::RenderShadowMap(const CameraPass& pass, const std::vector<DrawItem>& items, const Lighting& lighting,
                               PassUniforms& u, const FrustumPlane view[6]) {
  // Sized for a phone: 1024 at high quality, 512 at medium (low has no shadows).
  int size = settings_.qualityLevel >= 2 ? 1024 : 512;
  if (size != shadowSize_) {
    if (shadowTarget_) backend_->DestroyTarget(shadowTarget_);
    if (shadowTex_) backend_->DestroyTexture(shadowTex_);
    shadowTex_ = backend_->CreateDepthTexture(size, size, true);
    shadowTarget_ = backend_->CreateTarget(0, shadowTex_);
    shadowSize_ = size;
  }
  // An orthographic view from the sun over a sphere in front of the camera.
  float radius = std::max(lighting.shadowDistance, 1.0f) * 0.6f;
  Vec3 centre = pass.view.position + pass.view.Forward() * (lighting.shadowDistance * 0.5f);
  Vec3 dir = SafeNormalize(lighting.sun.direction);
  if (dir == Vec3(0)) dir = -kUp;
  CameraView lv;
  lv.projection = Projection::Orthographic;
  lv.orthographicSize = radius;
  lv.aspect = 1;
  lv.nearClip = 0.1f;
  lv.farClip = radius * 6;
  lv.rotation = LookRotation(dir, std::abs(dir.y) > 0.99f ? kForward : kUp);
  // Snap the centre to whole texels so the shadows do not crawl as the camera moves.
  float texel = 2 * radius / static_cast<float>(size);
  Vec3 ls = glm::inverse(lv.rotation) * centre;
  ls.x = std::floor(ls.x / texel) * texel;
  ls.y = std::floor(ls.y / texel) * texel;
  centre = lv.rotation * ls;
  lv.position = centre - dir * (radius * 3);
  Mat4 lightViewProj = lv.ViewProjection();

  backend_->BindTarget(shadowTarget_, size, size);
  backend_->Clear(false, {}, true);
  PassUniforms su;
  su.viewProj = lightViewProj;
  backend_->SetPass(su);
  // A shadow falls along the light onto what the camera sees, and nothing it sees lies below
  // the lowest visible box: a caster counts only if its sphere, swept along the light down to
  // that floor, reaches the camera's frustum. The margin covers the receivers' normal offset
  // and the filtered lookup's neighbouring texels, so what is left out never shades a pixel.
  const float margin = 0.1f + 2 * texel;
  float floorY = std::numeric_limits<float>::max();
  for (uint32_t i : visible_)  // blended draws are lit and shadowed too
    floorY = std::min(floorY, meshes_.Get(items[i].mesh)->bounds.Transformed(items[i].world).min.y);
  floorY -= margin;
  const bool sweep = -dir.y > 0.05f;  // a low sun's shadows run too far to bound
  // Casters inside the light's box, grouped by mesh.
  FrustumPlane planes[6];
  FrustumPlanes(lightViewProj, planes);
  keyed_.clear();
  for (uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (!it.castShadows || !it.material || it.material->Blend() != BlendMode::Opaque) continue;
    const MeshInfo* m = meshes_.Get(it.mesh);
    if (!m) continue;
    Vec4 sph = it.sphere;
    if (sph.w < 0) {
      Bounds b = m->bounds.Transformed(it.world);
      sph = Vec4(b.Center(), glm::length(b.Extents()));
    }
    if (!SphereVisible(planes, Vec3(sph), sph.w)) continue;
    if (sweep && !visible_.empty()) {
      const Vec3 from(sph);
      const float r = sph.w + margin;
      if (from.y + r < floorY) continue;                              // wholly under everything visible
      const Vec3 to = from + dir * ((from.y + r - floorY) / -dir.y);  // the sphere just under the floor
      bool reaches = true;
      for (int k = 0; k < 6 && reaches; ++k)
        reaches = std::max(glm::dot(view[k].n, from), glm::dot(view[k].n, to)) + view[k].d >= -r;
      if (!reaches) continue;
    }
    keyed_.push_back({it.mesh.index, i});
  }
  OrderByKey();
  DrawBatches(items, order_, true, true);

  const Mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
  u.shadowMatrix = bias * lightViewProj;
  u.shadowParams = Vec3(std::clamp(lighting.sun.shadowStrength, 0.0f, 1.0f), 1.0f / static_cast<float>(size), 1);
  u.shadowMap = shadowTex_;
}

namespace {
void FlipRows(std::vector<uint8_t>& px, int w, int h) {
  size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = px.data() + static_cast<size_t>(y) * row;
    uint8_t* b = px.data() + static_cast<size_t>(h - 1 - y) * row;
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
}
}  // namespace

bool Renderer::ReadFrame(RgbaImage& out) {
  if (!backend_->ReadPixels(0, frameWidth_, frameHeight_, out.pixels)) return false;
  out.width = frameWidth_;
  out.height = frameHeight_;
  FlipRows(out.pixels, out.width, out.height);
  return true;
}

bool Renderer::ReadTexture(TextureHandle texture, RgbaImage& out) {
  const TextureRecord* t = textures_.Get(texture);
  if (!t || !t->renderTexture) return false;
  if (!backend_->ReadPixels(t->target, t->width, t->height, out.pixels)) return false;
  out.width = t->width;
  out.height = t->height;
  FlipRows(out.pixels, out.width, out.height);
  return true;
}

}  // namespace pt
