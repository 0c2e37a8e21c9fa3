// A camera pass: the frame's items culled by layer and frustum, ordered by one key and drawn
// in instanced batches.
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/FrustumPlanes.h"
#include "platform/render/Material.h"

namespace pt {

namespace {

Vec3 Rgb(const Color& c, float k = 1) { return Vec3(c.r, c.g, c.b) * k; }

}  // namespace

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

}  // namespace pt
