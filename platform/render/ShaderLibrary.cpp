/*
 * Holds the list of shaders in which a ShaderId is simply an index. The engine's entries come
 * first and registrations are appended, never removed, so an id stays good once given out.
 * FindShader searches the list by name, and RegisterShader goes through it first to keep names
 * unique.
 */
#include "platform/render/ShaderLibrary.h"

#include <deque>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/GlShaders.h"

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
const ShaderProperty kBlitProps[] = {
    {"_MainTex", PropertyType::Texture, {}},
    {"_Color", PropertyType::Color, kWhite},
};

// A deque: a registration keeps the references GetShaderInfo gave out.
std::deque<ShaderInfo>& Shaders() {
  // The order must match the ShaderId enum, since ids index this list directly: Standard 0, Unlit
  // 1, Blit 2.
  static std::deque<ShaderInfo> shaders = {
      {"Standard", kStandardProps, false, true, glsl::kStandard},
      {"Unlit", kUnlitProps, false, false, glsl::kUnlit},
      {"Blit", kBlitProps, true, false, glsl::kBlit},
  };
  return shaders;
}

}  // namespace

// No range check: the id must be an enum value or come from FindShader or RegisterShader.
const ShaderInfo& GetShaderInfo(ShaderId id) { return Shaders()[static_cast<size_t>(id)]; }

std::optional<ShaderId> FindShader(std::string_view name) {
  const auto& shaders = Shaders();
  for (size_t i = 0; i < shaders.size(); ++i)
    if (shaders[i].name == name) return static_cast<ShaderId>(i);
  return std::nullopt;
}

std::optional<ShaderId> RegisterShader(const ShaderInfo& info) {
  // Looked up before the room check, so a known name still resolves when the registry is full. The
  // new info is then ignored, even if it differs.
  if (auto known = FindShader(info.name)) return known;
  auto& shaders = Shaders();
  if (shaders.size() >= static_cast<size_t>(kMaxShaders)) {
    log::Error("shader " + std::string(info.name) + ": no room, the registry holds " + std::to_string(kMaxShaders));
    return std::nullopt;
  }
  shaders.push_back(info);
  return static_cast<ShaderId>(shaders.size() - 1);
}

int ShaderCount() { return static_cast<int>(Shaders().size()); }

}  // namespace pt
