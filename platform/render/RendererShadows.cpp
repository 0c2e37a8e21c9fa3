// The sun's shadow map: an orthographic depth pass over the casters that can shade what the
// camera sees.
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/FrustumPlanes.h"
#include "platform/render/Material.h"

namespace pt {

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

}  // namespace pt
