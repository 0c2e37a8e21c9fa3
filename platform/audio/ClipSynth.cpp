/*
 * Keeps a process-wide catalogue of named recipes and runs one on request, and supplies the buffer
 * and fade helpers for building clips. Clips are not cached here, so each SynthesizeClip call runs
 * the recipe again.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <unordered_map>

namespace pt {
namespace {

struct Catalogue {
  std::unordered_map<std::string, ClipRecipe> recipes;
  std::vector<std::string> names;
};

Catalogue& Recipes() {
  // Built on first call, so recipes can be registered even during static initialisation.
  static Catalogue c;
  return c;
}

}  // namespace

std::shared_ptr<AudioClip> MakeClip(std::string_view name, int sampleRate, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = sampleRate;
  c->samples.resize(static_cast<size_t>(seconds * sampleRate));
  return c;
}

void FadeEnds(AudioClip& c, float seconds) {
  // Capping at half the clip keeps the two fades from overlapping in short clips.
  size_t n = std::min(c.samples.size() / 2, static_cast<size_t>(seconds * c.sampleRate));
  for (size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    c.samples[i] *= g;
    c.samples[c.samples.size() - 1 - i] *= g;
  }
}

void RegisterClipRecipe(const std::string& name, ClipRecipe recipe) {
  if (!recipe) return;
  Catalogue& c = Recipes();
  // A replaced recipe keeps its first place in names and is not listed twice.
  if (!c.recipes.count(name)) c.names.push_back(name);
  c.recipes[name] = std::move(recipe);
}

const std::vector<std::string>& ClipRecipeNames() { return Recipes().names; }

std::shared_ptr<AudioClip> SynthesizeClip(const std::string& name, int sampleRate) {
  const Catalogue& c = Recipes();
  auto it = c.recipes.find(name);
  if (it == c.recipes.end()) return nullptr;
  std::shared_ptr<AudioClip> clip = it->second(sampleRate);
  if (clip)
    for (float& s : clip->samples) s = std::clamp(s, -1.0f, 1.0f);
  return clip;
}

}  // namespace pt
