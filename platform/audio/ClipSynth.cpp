#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace pt {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

struct Noise {
  uint32_t s = 0x12345678u;
  float Next() {  // xorshift32 in [-1, 1]
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

std::shared_ptr<AudioClip> Make(const char* name, int rate, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = rate;
  c->samples.resize(static_cast<size_t>(seconds * rate));
  return c;
}

// Short fades at both ends so one-shots start and stop without a click.
void Fade(AudioClip& c, float seconds) {
  size_t n = std::min(c.samples.size() / 2, static_cast<size_t>(seconds * c.sampleRate));
  for (size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    c.samples[i] *= g;
    c.samples[c.samples.size() - 1 - i] *= g;
  }
}

}  // namespace

std::vector<std::shared_ptr<AudioClip>> SynthesizeGameClips(int rate) {
  std::vector<std::shared_ptr<AudioClip>> out;
  const float r = static_cast<float>(rate);

  {  // Engine hum: 1 s of whole cycles of a 55 Hz tone with two harmonics, loops seamlessly.
    auto c = Make("EngineHum", rate, 1.0f);
    for (size_t i = 0; i < c->samples.size(); ++i) {
      float t = static_cast<float>(i) / r;
      c->samples[i] = 0.35f * std::sin(kTau * 55 * t) + 0.2f * std::sin(kTau * 110 * t) + 0.1f * std::sin(kTau * 165 * t);
    }
    out.push_back(c);
  }
  {  // Plow scrape: low-passed noise with a slow wobble (whole cycles over 1 s).
    auto c = Make("PlowScrape", rate, 1.0f);
    Noise n;
    float y = 0;
    for (size_t i = 0; i < c->samples.size(); ++i) {
      float t = static_cast<float>(i) / r;
      y += 0.15f * (n.Next() - y);
      c->samples[i] = y * (0.6f + 0.4f * std::sin(kTau * 4 * t));
    }
    Fade(*c, 0.01f);
    out.push_back(c);
  }
  {  // Coin chime: two bell tones, the second a fifth above and a little later.
    auto c = Make("CoinChime", rate, 0.5f);
    for (size_t i = 0; i < c->samples.size(); ++i) {
      float t = static_cast<float>(i) / r;
      float a = std::exp(-8 * t) * std::sin(kTau * 1318.5f * t);
      float b = t > 0.08f ? std::exp(-8 * (t - 0.08f)) * std::sin(kTau * 1975.5f * (t - 0.08f)) : 0.0f;
      c->samples[i] = 0.4f * a + 0.35f * b;
    }
    Fade(*c, 0.003f);
    out.push_back(c);
  }
  {  // Pick-up: a rising sweep.
    auto c = Make("PickUp", rate, 0.25f);
    float phase = 0;
    for (size_t i = 0; i < c->samples.size(); ++i) {
      float t = static_cast<float>(i) / r;
      phase += kTau * (400 + 2400 * t) / r;
      c->samples[i] = 0.4f * std::sin(phase) * (1 - t * 3);
    }
    Fade(*c, 0.005f);
    out.push_back(c);
  }
  {  // Notification: two short notes.
    auto c = Make("Notification", rate, 0.3f);
    for (size_t i = 0; i < c->samples.size(); ++i) {
      float t = static_cast<float>(i) / r;
      float f = t < 0.15f ? 880.0f : 1174.7f;
      float local = t < 0.15f ? t : t - 0.15f;
      c->samples[i] = 0.35f * std::sin(kTau * f * t) * std::exp(-10 * local);
    }
    Fade(*c, 0.005f);
    out.push_back(c);
  }
  {  // Dump rumble: low noise swelling and fading.
    auto c = Make("DumpRumble", rate, 1.2f);
    Noise n;
    n.s = 0x9e3779b9u;
    float y = 0;
    for (size_t i = 0; i < c->samples.size(); ++i) {
      float t = static_cast<float>(i) / r;
      y += 0.03f * (n.Next() - y);
      c->samples[i] = 3.0f * y * std::sin(std::numbers::pi_v<float> * t / 1.2f) + 0.15f * std::sin(kTau * 40 * t);
    }
    Fade(*c, 0.01f);
    out.push_back(c);
  }
  for (auto& c : out)
    for (float& s : c->samples) s = std::clamp(s, -1.0f, 1.0f);
  return out;
}

}  // namespace pt
