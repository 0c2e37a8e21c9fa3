#pragma once
// The built-in shaders and the material properties each one reads, with their defaults.
#include <optional>
#include <span>
#include <string_view>

#include "platform/core/Math.h"

namespace pt {

enum class ShaderId {
  Standard,          // lit flat colour x "_MainTex" x vertex colour, "_EmissionColor", snow cover
  Unlit,             // "_Color" x "_MainTex" x vertex colour, fogged, no lighting
  SnowSurface,       // lit two-tone snow: "_BottomColor" where "_ImprintTex" is dark, "_TopColor" where
                     // white; with "_ImprintRect" the imprint covers that world rectangle
  Blit,              // full-screen copy of "_MainTex" tinted by "_Color"
  ImprintDepth,      // image effect of a depth camera under the snow looking up (the one-sided
                     // ground is invisible from below): black where something touches the
                     // surface (within 0.1), lighter up to "_TrackHeight" above it, white elsewhere
  ImprintAggregate,  // folds new marks ("_MarkTex") into the imprint and lets it regrow toward white
  ImprintPaint,      // stamps a round mark at "_UVCoordinate" (x, y in texture space)
  SnowField,         // a snow field's grid lifted by its cell amounts ("_AmountTex"), tracks from "_ImprintTex"
};
inline constexpr int kShaderCount = 8;

enum class PropertyType { Float, Vector, Color, Texture };

// A texture property's default is the built-in white texture.
struct ShaderProperty {
  std::string_view name;
  PropertyType type;
  Vec4 defaultValue{0};
};

struct ShaderInfo {
  std::string_view name;
  std::span<const ShaderProperty> properties;
  bool fullScreen;  // drawn by Blit over a full-screen quad rather than on meshes
};

const ShaderInfo& GetShaderInfo(ShaderId id);
// The shader of that name ("Standard", "SnowSurface", ...), if it is one of the built-in set.
std::optional<ShaderId> FindShader(std::string_view name);

}  // namespace pt
