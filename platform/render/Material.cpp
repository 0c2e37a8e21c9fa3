/*
 * Stores a material's properties as a short list searched by name, seeded from the shader's
 * defaults. Every setter goes through Slot, which finds or adds the entry and raises the version;
 * every getter goes through Find and falls back to zero. Id and version together let a user of the
 * material notice that its contents changed.
 */
#include "platform/render/Material.h"

namespace pt {
namespace {
uint64_t NextMaterialId() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace

Material::Material(ShaderId shader) : shader_(shader), id_(NextMaterialId()) {
  for (const ShaderProperty& p : GetShaderInfo(shader).properties)
    props_.push_back({std::string(p.name), p.type, p.defaultValue, {}, nullptr});
}

// The version is not copied: the copy starts again at 0 under its own id.
Material::Material(const Material& o)
    : name(o.name),
      shader_(o.shader_),
      id_(NextMaterialId()),
      props_(o.props_),
      blend_(o.blend_),
      doubleSided_(o.doubleSided_),
      renderQueue_(o.renderQueue_) {}

// Assignment also gives the target a new id, since it moves in a fresh copy. Anything remembered
// under the old id no longer refers to this material.
Material& Material::operator=(const Material& o) {
  if (this != &o) {
    Material copy(o);
    *this = std::move(copy);
  }
  return *this;
}

const MaterialProperty* Material::Find(std::string_view n) const {
  for (const MaterialProperty& p : props_)
    if (p.name == n) return &p;
  return nullptr;
}

// Counts as a change even if the caller then writes the same value. The reference is good only
// until the next property is added, as that may move the list. An existing entry takes the new
// type but keeps its other contents.
MaterialProperty& Material::Slot(std::string_view n, PropertyType type) {
  ++version_;
  for (MaterialProperty& p : props_)
    if (p.name == n) {
      p.type = type;
      return p;
    }
  props_.push_back({std::string(n), type, Vec4(0), {}, nullptr});
  return props_.back();
}

void Material::SetColor(std::string_view n, const Color& c) {
  Slot(n, PropertyType::Color).value = Vec4(c.r, c.g, c.b, c.a);
}
Color Material::GetColor(std::string_view n) const {
  const MaterialProperty* p = Find(n);
  if (!p) return Color(0, 0, 0, 0);
  return Color(p->value.x, p->value.y, p->value.z, p->value.w);
}
void Material::SetVector(std::string_view n, const Vec4& v) { Slot(n, PropertyType::Vector).value = v; }
Vec4 Material::GetVector(std::string_view n) const {
  const MaterialProperty* p = Find(n);
  return p ? p->value : Vec4(0);
}
void Material::SetFloat(std::string_view n, float v) { Slot(n, PropertyType::Float).value = Vec4(v, 0, 0, 0); }
float Material::GetFloat(std::string_view n) const {
  const MaterialProperty* p = Find(n);
  return p ? p->value.x : 0.0f;
}
void Material::SetTexture(std::string_view n, TextureHandle t) {
  MaterialProperty& p = Slot(n, PropertyType::Texture);
  p.texture = t;
  // GetTexture prefers the asset, so a leftover one would hide the handle just set.
  p.asset.reset();
}
void Material::SetTexture(std::string_view n, std::shared_ptr<RenderTexture> t) {
  MaterialProperty& p = Slot(n, PropertyType::Texture);
  p.texture = {};
  p.asset = std::move(t);
}
TextureHandle Material::GetTexture(std::string_view n) const {
  const MaterialProperty* p = Find(n);
  if (!p) return {};
  // The asset is asked on each call, so a remade render texture is picked up although the version
  // stays the same.
  return p->asset ? p->asset->Handle() : p->texture;
}

}  // namespace pt
