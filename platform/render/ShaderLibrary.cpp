#include "platform/render/ShaderLibrary.h"

#include <array>

namespace pt {
namespace {

constexpr Vec4 kWhite{1, 1, 1, 1};

const ShaderProperty kStandardProps[] = {
    {"_Color", PropertyType::Color, kWhite},
    {"_MainTex", PropertyType::Texture, {}},
    {"_EmissionColor", PropertyType::Color, {0, 0, 0, 0}},
    {"_CoverColor", PropertyType::Color, kWhite},
    // Share of the upward-facing surface under the cover colour: 0 none, 1 every upward face.
    {"_CoverAmount", PropertyType::Float, {0, 0, 0, 0}},
};
const ShaderProperty kUnlitProps[] = {
    {"_Color", PropertyType::Color, kWhite},
    {"_MainTex", PropertyType::Texture, {}},
};
const ShaderProperty kSnowProps[] = {
    {"_TopColor", PropertyType::Color, {0.93f, 0.96f, 1.0f, 1}},
    {"_BottomColor", PropertyType::Color, {0.24f, 0.25f, 0.28f, 1}},
    {"_ImprintTex", PropertyType::Texture, {}},
    {"_Color", PropertyType::Color, kWhite},
    // World x, z of the imprint's corner and 1 / its width, 1 / its depth; zero: the mesh's UVs.
    {"_ImprintRect", PropertyType::Vector, {0, 0, 0, 0}},
};
const ShaderProperty kSnowFieldProps[] = {
    {"_Color", PropertyType::Color, kWhite},                         // deep snow
    {"_ThinColor", PropertyType::Color, {0.72f, 0.78f, 0.88f, 1}},   // thin, refilling snow
    {"_WetColor", PropertyType::Color, {0.2f, 0.22f, 0.26f, 1}},     // cleared, wet road
    {"_TrackColor", PropertyType::Color, {0.62f, 0.66f, 0.76f, 1}},  // multiplies snow along tracks
    {"_ImprintTex", PropertyType::Texture, {}},
    {"_ImprintRect", PropertyType::Vector, {0, 0, 0, 0}},
    {"_AmountTex", PropertyType::Texture, {}},                       // set by the field's surface
    {"_AmountTexel", PropertyType::Vector, {1, 1, 1, 0}},
    {"_Heights", PropertyType::Vector, {0.6f, 0.05f, 0, 0}},
};
const ShaderProperty kBlitProps[] = {
    {"_MainTex", PropertyType::Texture, {}},
    {"_Color", PropertyType::Color, kWhite},
};
const ShaderProperty kImprintDepthProps[] = {
    {"_MainTex", PropertyType::Texture, {}},
    // Distance from the depth camera up to the snow surface, world units.
    {"_GroundDistance", PropertyType::Float, {10, 0, 0, 0}},
    // Anything lower than this above the surface leaves a track, world units.
    {"_TrackHeight", PropertyType::Float, {0.5f, 0, 0, 0}},
    // Mirrors the image into the surface's texture space: x flips u, y flips v. A camera
    // looking straight up (rotation [-90, 0, 0]) sees +Z at the bottom: flip v.
    {"_Flip", PropertyType::Vector, {0, 1, 0, 0}},
};
const ShaderProperty kImprintAggregateProps[] = {
    {"_MainTex", PropertyType::Texture, {}},
    {"_MarkTex", PropertyType::Texture, {}},
    // Brightness regained per blit, 0..1.
    {"_RegrowRate", PropertyType::Float, {0.002f, 0, 0, 0}},
};
const ShaderProperty kImprintPaintProps[] = {
    {"_MainTex", PropertyType::Texture, {}},
    {"_UVCoordinate", PropertyType::Vector, {0.5f, 0.5f, 0, 0}},
    {"_Radius", PropertyType::Float, {0.03f, 0, 0, 0}},  // in texture space
    {"_Strength", PropertyType::Float, {1, 0, 0, 0}},
};

const std::array<ShaderInfo, kShaderCount> kShaders = {{
    {"Standard", kStandardProps, false},
    {"Unlit", kUnlitProps, false},
    {"SnowSurface", kSnowProps, false},
    {"Blit", kBlitProps, true},
    {"ImprintDepth", kImprintDepthProps, true},
    {"ImprintAggregate", kImprintAggregateProps, true},
    {"ImprintPaint", kImprintPaintProps, true},
    {"SnowField", kSnowFieldProps, false},
}};

}  // namespace

const ShaderInfo& GetShaderInfo(ShaderId id) { return kShaders[static_cast<size_t>(id)]; }

std::optional<ShaderId> FindShader(std::string_view name) {
  for (size_t i = 0; i < kShaders.size(); ++i)
    if (kShaders[i].name == name) return static_cast<ShaderId>(i);
  return std::nullopt;
}

}  // namespace pt
