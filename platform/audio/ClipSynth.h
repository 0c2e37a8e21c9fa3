#pragma once
// Synthesised sounds (no sound files): the helpers recipes build clips with, and the catalogue
// of recipes a game registers by name. An audio system makes a catalogue clip at its own sample
// rate the first time it is played or looked up. Recipes are deterministic, so every run and
// every test hears the same samples.
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace pt {

inline constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// xorshift32 noise in [-1, 1]; the seed picks the sequence.
struct SynthNoise {
  uint32_t s = 0x12345678u;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// A silent clip of that length.
std::shared_ptr<AudioClip> MakeClip(std::string_view name, int sampleRate, float seconds);
// Short fades at both ends so one-shots start and stop without a click.
void FadeEnds(AudioClip& clip, float seconds);
// A clip of that length whose samples are `sample(t)` for their times t in seconds, asked in
// order (so a recipe may carry state from one sample to the next), its ends faded over `fade`
// seconds (none at 0: a loop).
template <class Sample>
std::shared_ptr<AudioClip> SynthClip(std::string_view name, int sampleRate, float seconds, float fade,
                                     Sample&& sample) {
  const float r = static_cast<float>(sampleRate);
  auto c = MakeClip(name, sampleRate, seconds);
  for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = sample(static_cast<float>(i) / r);
  if (fade > 0) FadeEnds(*c, fade);
  return c;
}

// Makes a clip at a sample rate.
using ClipRecipe = std::function<std::shared_ptr<AudioClip>(int sampleRate)>;
// Adds a recipe under a name (a second one under the same name replaces it).
void RegisterClipRecipe(const std::string& name, ClipRecipe recipe);
// The names of the recipes, in the order they were registered.
const std::vector<std::string>& ClipRecipeNames();
// The clip of the recipe of that name, its samples clamped to [-1, 1]; nullptr when none.
std::shared_ptr<AudioClip> SynthesizeClip(const std::string& name, int sampleRate);

}  // namespace pt
