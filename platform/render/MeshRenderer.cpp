/*
 * Works out what a renderer draws: its mesh, material, world matrix and bounding sphere. The
 * public material field is the source for the slot, which is brought into line before each use.
 * Matrix and sphere are cached in state_ and rebuilt by Current when the transform's version or
 * the mesh handle changes.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/Registration.h"
#include "platform/render/RenderCodecs.h"
#include "platform/scene/GameObject.h"

namespace pt {

void MeshRenderer::Reflect(Fields<MeshRenderer>& f) {
  f.Field("mesh", &MeshRenderer::mesh);
  f.Field("material", &MeshRenderer::material);
  f.Field("castShadows", &MeshRenderer::castShadows);
  f.Field("tint", &MeshRenderer::tint);
}

// Picks the tint that turns the material's main colour into c when the two are multiplied: wanting
// 0.5 over a base of 0.25 gives 2. A channel with a base near zero cannot be scaled to a target,
// so its tint stays 1.
void MeshRenderer::InstanceColor(const Color& c) {
  const Color base = DrawMaterial().MainColor();
  auto ratio = [](float want, float have) { return have > 1e-4f ? want / have : 1.0f; };
  tint = Color(ratio(c.r, base.r), ratio(c.g, base.g), ratio(c.b, base.b), ratio(c.a, base.a));
}

void MeshRenderer::OnEnable() { detail::RegisterWithRenderer(this, system_); }
void MeshRenderer::OnDisable() { detail::UnregisterFromRenderer(this, system_); }
void MeshRenderer::OnDestroy() { detail::UnregisterFromRenderer(this, system_); }

void MeshRenderer::SyncSlot() const {
  // The field may be replaced by the loader or by code; the slot follows it.
  if (slot_.Shared() != material) slot_.Shared(material);
}

const Material& MeshRenderer::DrawMaterial() const {
  SyncSlot();
  if (const Material* m = slot_.Get()) return *m;
  static const Material fallback(ShaderId::Standard);
  // An empty slot draws with the running system's default material; the static one serves when
  // there is no system.
  if (RenderSystem* sys = RenderSystem::Find()) return sys->DefaultMaterial();
  return fallback;
}

Material& MeshRenderer::MaterialInstance() {
  SyncSlot();
  return slot_.Instance();
}

void MeshRenderer::SharedMaterial(MaterialAsset m) {
  material = std::move(m);
  // Drops any instance even when m is the material already in use.
  slot_.Shared(material);
}

MeshHandle MeshRenderer::DrawMesh() const {
  RenderSystem* sys = system_ ? system_ : RenderSystem::Find();
  if (!sys) return {};
  // A custom mesh wins over the primitive named by the mesh field.
  if (!custom_.IsNull()) return custom_;
  return sys->renderer().Primitive(mesh);
}

void MeshRenderer::Refresh(unsigned long long version, MeshHandle mesh) const {
  version_ = version;
  state_.mesh = mesh;
  // Must be set before WorldBounds is called: version_ already matches the transform, so
  // WorldBounds takes this matrix instead of computing it.
  state_.world = gameObject().transform().LocalToWorld();
  Bounds b = WorldBounds();
  state_.sphere = Vec4(b.Center(), glm::length(b.Extents()));
}

const MeshRenderer::DrawState& MeshRenderer::Current() const {
  // Called for every drawn renderer every frame: a renderer whose transform and mesh have not
  // changed keeps its matrix and bounds.
  const unsigned long long v = gameObject().transform().Version();
  const MeshHandle mesh = DrawMesh();
  // The handle is compared as well, since swapping the mesh changes the bounds without touching
  // the transform's version.
  if (v != version_ || mesh != state_.mesh) Refresh(v, mesh);
  return state_;
}

Bounds MeshRenderer::WorldBounds() const {
  const Transform& t = gameObject().transform();
  // The cached matrix is used only while its version is current, so a call between a move and the
  // next Current still gives up-to-date bounds.
  Mat4 world = version_ == t.Version() ? state_.world : t.LocalToWorld();
  if (RenderSystem* sys = system_ ? system_ : RenderSystem::Find())
    return sys->renderer().WorldBounds(DrawMesh(), world);
  // No renderer: the primitive's unit box.
  return Bounds{Vec3(-0.5f), Vec3(0.5f)}.Transformed(world);
}

}  // namespace pt
