#pragma once
// A small clip catalogue for the mixer's tests, registered the way a game registers its own:
// "Hum" (a 1 s loop of whole cycles), "Hiss" (a 1 s noise loop), "Chime" (a 0.5 s one-shot),
// "Click" (a 0.05 s one-shot).
#include <cmath>
#include <memory>

#include "platform/audio/ClipSynth.h"

namespace pt::test {

inline std::shared_ptr<AudioClip> Tone(const char* name, int rate, float seconds, float hz, float decay) {
  auto c = MakeClip(name, rate, seconds);
  for (size_t i = 0; i < c->samples.size(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    c->samples[i] = 0.5f * std::exp(-decay * t) * std::sin(kTau * hz * t);
  }
  return c;
}

inline void RegisterTestClips() {
  RegisterClipRecipe("Hum", [](int rate) { return Tone("Hum", rate, 1.0f, 120, 0); });
  RegisterClipRecipe("Chime", [](int rate) {
    auto c = Tone("Chime", rate, 0.5f, 880, 6);
    FadeEnds(*c, 0.003f);
    return c;
  });
  RegisterClipRecipe("Click", [](int rate) {
    auto c = Tone("Click", rate, 0.05f, 1400, 30);
    FadeEnds(*c, 0.0015f);
    return c;
  });
  RegisterClipRecipe("Hiss", [](int rate) {
    auto c = MakeClip("Hiss", rate, 1.0f);
    SynthNoise n;
    for (float& s : c->samples) s = 0.4f * n.Next();
    FadeEnds(*c, 0.01f);
    return c;
  });
}

}  // namespace pt::test
