#pragma once
// A material: one of the registered shaders (ShaderLibrary.h) plus named properties (colours,
// vectors, floats, textures) and a little render state. A new material holds every property its
// shader reads, at the shader's defaults. Copies are new materials with their own Id.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Handles.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderLibrary.h"

namespace pt {

enum class BlendMode { Opaque, Alpha, Additive };

struct MaterialProperty {
  std::string name;
  PropertyType type = PropertyType::Float;
  Vec4 value{0};                         // float in x; colours as r, g, b, a
  TextureHandle texture;                 // null means the built-in white texture
  std::shared_ptr<RenderTexture> asset;  // when set, the texture is this render texture's
};

class Material {
 public:
  explicit Material(ShaderId shader = ShaderId::Standard);
  Material(const Material& other);
  Material& operator=(const Material& other);
  Material(Material&&) noexcept = default;
  Material& operator=(Material&&) noexcept = default;

  ShaderId Shader() const { return shader_; }
  // Serial number, unique among the materials of a run; draws are ordered and batched by it.
  uint64_t Id() const { return id_; }

  // Setting a property the shader does not read stores it anyway (it is simply unused).
  // Getting one that is absent gives zero (transparent black, a null texture).
  void SetColor(std::string_view name, const Color& c);
  Color GetColor(std::string_view name) const;
  void SetVector(std::string_view name, const Vec4& v);
  Vec4 GetVector(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetTexture(std::string_view name, TextureHandle t);
  // A render texture asset, resolved when drawn (it may be made or remade later).
  void SetTexture(std::string_view name, std::shared_ptr<RenderTexture> t);
  TextureHandle GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }
  const MaterialProperty* Find(std::string_view name) const;
  const std::vector<MaterialProperty>& Properties() const { return props_; }

  // "_Color".
  Color MainColor() const { return GetColor("_Color"); }
  void MainColor(const Color& c) { SetColor("_Color", c); }

  BlendMode Blend() const { return blend_; }
  void Blend(BlendMode b) {
    blend_ = b;
    ++version_;
  }
  // Double-sided materials draw back faces too.
  bool DoubleSided() const { return doubleSided_; }
  void DoubleSided(bool v) {
    doubleSided_ = v;
    ++version_;
  }
  // Lower queues draw first; opaque materials draw before blended ones whatever the queue.
  int RenderQueue() const { return renderQueue_; }
  void RenderQueue(int q) {
    renderQueue_ = q;
    ++version_;
  }
  // Grows with every change of a property or of the render state.
  uint64_t Version() const { return version_; }

  std::string name;

 private:
  MaterialProperty& Slot(std::string_view name, PropertyType type);

  ShaderId shader_;
  uint64_t id_;
  std::vector<MaterialProperty> props_;
  BlendMode blend_ = BlendMode::Opaque;
  bool doubleSided_ = false;
  int renderQueue_ = 2000;
  uint64_t version_ = 0;
};

}  // namespace pt
