#pragma once
// The shaders materials draw with: the engine's own (Standard, Unlit, Blit) and the ones a game
// registers at install, each with the material properties it reads and their defaults.
#include <optional>
#include <span>
#include <string_view>

#include "platform/core/Math.h"

namespace pt {

// A shader's place in the registry. The engine's own have names here; a game's come from
// RegisterShader (any value from kEngineShaderCount up).
enum class ShaderId : int {
  Standard,  // lit flat colour x "_MainTex" x vertex colour, "_EmissionColor", "_CoverColor" over
             // upward faces by "_CoverAmount"
  Unlit,     // "_Color" x "_MainTex" x vertex colour, fogged, no lighting
  Blit,      // full-screen copy of "_MainTex" tinted by "_Color"
};
inline constexpr int kEngineShaderCount = 3;
// The draw order's key keeps four bits for the shader.
inline constexpr int kMaxShaders = 16;

enum class PropertyType { Float, Vector, Color, Texture };

// A texture property's default is the built-in white texture.
struct ShaderProperty {
  std::string_view name;
  PropertyType type;
  Vec4 defaultValue{0};
};

// A shader and its GLSL ES 3.0 sources. The strings must outlive the registry (literals).
// A mesh shader's fragment `fragment` follows the lit shaders' common half (Lit(), Fogged(),
// the interpolated v_UV, v_Color...); its vertex half is the engine's mesh vertex unless
// `vertexMain` replaces its main (after the lit vertex half, LightVertex()). `vertexPrelude` comes
// before the engine mesh vertex's main; defining WORLD_UV there makes v_UV = WorldUV(world pos).
// A full-screen shader's `fragment` follows the full-screen half (v_UV, _MainTex, o_Color).
struct ShaderInfo {
  std::string_view name;
  std::span<const ShaderProperty> properties;
  bool fullScreen = false;  // drawn by Blit over a full-screen quad rather than on meshes
  bool lamps = false;       // the light sums local lamps: a form with and one without them
  const char* fragment = "";
  const char* vertexMain = nullptr;
  const char* vertexPrelude = "";
};

const ShaderInfo& GetShaderInfo(ShaderId id);
// The shader of that name ("Standard", "Unlit", or one registered), if there is one.
std::optional<ShaderId> FindShader(std::string_view name);
// Adds a shader under its name, or returns the one already under that name (installing twice
// changes nothing). Null past kMaxShaders.
std::optional<ShaderId> RegisterShader(const ShaderInfo& info);
// How many shaders there are, the engine's and the registered ones.
int ShaderCount();

}  // namespace pt
