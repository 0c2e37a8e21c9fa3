#pragma once
// How scene data names render assets: materials and render textures.
//   "material": "Ground"                      assets/materials/Ground.json, shared
//   "material": {"shader": "Standard", "_Color": "#FF0000"}   inline, shared by identical text
//   "targetTexture": "Marks1"                 assets/textures/Marks1.json if present, else
//                                             256 x 256 RGBA8; shared by name
//   "targetTexture": {"name": "Marks1", "width": 512, "height": 512, "depthBits": 0}
// A material file: {"shader": "Standard", "blend": "Opaque"|"Alpha"|"Additive",
//   "doubleSided": false, "queue": 2000, "_Color": "#F0F4FF", "_MainTex": "Marks1", ...}:
// colours as "#RRGGBB[AA]" or [r, g, b, a], vectors as [x, y, z, w], floats as numbers,
// textures as a render texture name.
#include "platform/data/Codec.h"
#include "platform/render/Material.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderTexture.h"

namespace pt {

// Reads a material document into m (file names the source in messages).
bool ReadMaterial(const Json& j, Material& m, LoadContext& ctx, std::string& err);

template <>
struct Codec<std::shared_ptr<Material>> {
  static bool Read(const Json& j, std::shared_ptr<Material>& v, LoadContext& ctx, std::string& err);
  static Json Write(const std::shared_ptr<Material>& v);
  static const char* TypeName() { return "material"; }
};

template <>
struct Codec<RenderTextureRef> {
  static bool Read(const Json& j, RenderTextureRef& v, LoadContext& ctx, std::string& err);
  static Json Write(const RenderTextureRef& v) { return v ? Json(v->Name()) : Json(nullptr); }
  static const char* TypeName() { return "render texture"; }
};

template <>
struct EnumNames<PrimitiveType> {
  static const std::vector<std::string_view>& Get() {
    static const std::vector<std::string_view> n = {"Box", "Sphere", "Cylinder", "Cone", "Wedge", "Plane", "Prism"};
    return n;
  }
};

}  // namespace pt
