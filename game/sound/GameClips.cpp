#include "game/sound/GameClips.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/ClipSynth.h"

namespace pt {
namespace {

// Engine hum: 1 s of whole cycles of a 50 Hz diesel tone (falling harmonics, a firing pulse at 25
// Hz), so it loops seamlessly at any pitch.
std::shared_ptr<AudioClip> EngineHum(int rate) {
  return SynthClip("EngineHum", rate, 1.0f, 0, [](float t) {
    float x = 0;
    for (int k = 1; k <= 8; ++k) x += std::sin(kTau * 50 * k * t + 0.7f * k) / std::pow(static_cast<float>(k), 1.3f);
    return 0.3f * x * (0.75f + 0.25f * std::sin(kTau * 25 * t));
  });
}

// Plow scrape: low-passed noise with a slow wobble (whole cycles over 1 s).
std::shared_ptr<AudioClip> PlowScrape(int rate) {
  SynthNoise n;
  float y = 0;
  return SynthClip("PlowScrape", rate, 1.0f, 0.01f, [&](float t) {
    y += 0.15f * (n.Next() - y);
    return y * (0.6f + 0.4f * std::sin(kTau * 4 * t));
  });
}

// Coin chime: two bell tones, the second a fifth above and a little later.
std::shared_ptr<AudioClip> CoinChime(int rate) {
  return SynthClip("CoinChime", rate, 0.5f, 0.003f, [](float t) {
    float a = std::exp(-8 * t) * std::sin(kTau * 1318.5f * t);
    float b = t > 0.08f ? std::exp(-8 * (t - 0.08f)) * std::sin(kTau * 1975.5f * (t - 0.08f)) : 0.0f;
    return 0.4f * a + 0.35f * b;
  });
}

// Pick-up: a rising sweep.
std::shared_ptr<AudioClip> PickUp(int rate) {
  const float r = static_cast<float>(rate);
  float phase = 0;
  return SynthClip("PickUp", rate, 0.25f, 0.005f, [&](float t) {
    phase += kTau * (400 + 2400 * t) / r;
    return 0.4f * std::sin(phase) * (1 - t * 3);
  });
}

// Notification: two short notes.
std::shared_ptr<AudioClip> Notification(int rate) {
  return SynthClip("Notification", rate, 0.3f, 0.005f, [](float t) {
    float f = t < 0.15f ? 880.0f : 1174.7f;
    float local = t < 0.15f ? t : t - 0.15f;
    return 0.35f * std::sin(kTau * f * t) * std::exp(-10 * local);
  });
}

// Dump rumble: low noise swelling and fading.
std::shared_ptr<AudioClip> DumpRumble(int rate) {
  SynthNoise n;
  n.s = 0x9e3779b9u;
  float y = 0;
  return SynthClip("DumpRumble", rate, 1.2f, 0.01f, [&](float t) {
    y += 0.03f * (n.Next() - y);
    return 3.0f * y * std::sin(std::numbers::pi_v<float> * t / 1.2f) + 0.15f * std::sin(kTau * 40 * t);
  });
}

// Coin tick: a short bright blip; a sale plays a run of them as its coins come in.
std::shared_ptr<AudioClip> CoinTick(int rate) {
  return SynthClip("CoinTick", rate, 0.07f, 0.002f, [](float t) {
    return 0.35f * std::exp(-45 * t) * (std::sin(kTau * 2093 * t) + 0.4f * std::sin(kTau * 3136 * t));
  });
}

// Full warning: two low buzzing beeps.
std::shared_ptr<AudioClip> FullWarning(int rate) {
  return SynthClip("FullWarning", rate, 0.42f, 0.004f, [](float t) {
    float local = t < 0.2f ? t : t - 0.22f;
    bool on = t < 0.18f || (t >= 0.22f && t < 0.4f);
    float x = 0;
    for (int k = 1; k <= 9; k += 2) x += std::sin(kTau * 233 * static_cast<float>(k) * t) / static_cast<float>(k);
    return on ? 0.2f * x * std::min(1.0f, local / 0.005f) * std::min(1.0f, (0.18f - local) / 0.01f) : 0.0f;
  });
}

// Purchase: a register's rattle and two bright bells.
std::shared_ptr<AudioClip> Purchase(int rate) {
  SynthNoise n;
  n.s = 0x2545F491u;
  return SynthClip("Purchase", rate, 0.6f, 0.003f, [&](float t) {
    float rattle = t < 0.06f ? 0.25f * n.Next() * std::exp(-50 * t) : 0.0f;
    float b1 = std::exp(-6 * t) * std::sin(kTau * 1568 * t);
    float b2 = t > 0.07f ? std::exp(-6 * (t - 0.07f)) * std::sin(kTau * 2637 * (t - 0.07f)) : 0.0f;
    return rattle + 0.35f * b1 + 0.3f * b2;
  });
}

// Boost ending: a falling sweep that winds down.
std::shared_ptr<AudioClip> BoostEnd(int rate) {
  const float r = static_cast<float>(rate);
  float phase = 0;
  return SynthClip("BoostEnd", rate, 0.5f, 0.006f, [&](float t) {
    phase += kTau * (1100 - 1600 * t) / r;
    return 0.35f * (std::sin(phase) + 0.3f * std::sin(2 * phase)) * (1 - t * 1.8f);
  });
}

// Interface tap: a short knock (a 1.2 kHz body falling to 700 Hz under a bright 3.2 kHz tick),
// 120 ms. Its first 50 ms are as loud as a coin chime's, so a tap stands clear of the game's mix.
std::shared_ptr<AudioClip> UiClick(int rate) {
  const float r = static_cast<float>(rate);
  float phase = 0;
  return SynthClip("UiClick", rate, 0.12f, 0.01f, [&](float t) {
    phase += kTau * (700 + 500 * std::exp(-60 * t)) / r;
    float body = std::sin(phase) * std::exp(-20 * t);
    float tick = std::sin(kTau * 3200 * t) * std::exp(-160 * t);
    return (0.55f * body + 0.3f * tick) * std::min(1.0f, t / 0.001f);
  });
}

// A freed car: two toots of a two-tone horn (a major third, 440 and 554 Hz, with odd
// harmonics), then two bells rising a fourth.
std::shared_ptr<AudioClip> CarFreed(int rate) {
  return SynthClip("CarFreed", rate, 0.75f, 0.01f, [](float t) {
    float horn = 0;
    for (float start : {0.0f, 0.16f}) {
      const float lt = t - start;
      if (lt < 0 || lt >= 0.12f) continue;
      const float env = std::min(1.0f, lt / 0.008f) * std::min(1.0f, (0.12f - lt) / 0.02f);
      for (float f : {440.0f, 554.4f})
        for (int k = 1; k <= 5; k += 2)
          horn += env * std::sin(kTau * f * static_cast<float>(k) * lt) / static_cast<float>(k * k);
    }
    float bells = 0;
    for (auto [start, f] : {std::pair{0.3f, 1318.5f}, std::pair{0.39f, 1760.0f}})
      if (t >= start) bells += std::exp(-7 * (t - start)) * std::sin(kTau * f * (t - start));
    return 0.26f * horn + 0.3f * bells;
  });
}

// A slowly wandering value of unit spread: white noise through a one-pole low-pass of time
// constant `seconds` (so its correlation falls as e^(-lag / seconds)), then a light second pole
// that takes the roughness off; stepped `perSecond` times a second.
class Drift {
 public:
  Drift(uint32_t seed, float seconds, float perSecond)
      : a_(1 - std::exp(-1 / (seconds * perSecond))), smooth_(1 - std::exp(-1 / (0.08f * perSecond))) {
    noise_.s = seed;
    // The low-pass keeps a / (2 - a) of the noise's variance, which is a third.
    scale_ = std::sqrt(3.0f * (2 - a_) / a_);
    // Run in, so the clip starts with the spread it keeps.
    for (int i = static_cast<int>(4 * seconds * perSecond); i > 0; --i) Next();
  }
  float Next() {
    y_ += a_ * (noise_.Next() - y_);
    z_ += smooth_ * (y_ - z_);
    return z_ * scale_;
  }

 private:
  SynthNoise noise_;
  float a_, smooth_, scale_ = 1, y_ = 0, z_ = 0;
};

// Wind: 33 s of gusting noise, so nothing of it comes back within half a minute. A low rush and
// a brighter hiss ride a gust level of three wandering values (3, 0.8 and 0.25 s; a spread of
// about 3 dB), the hiss rising more in the gusts, and a faint whistle whose pitch climbs with the
// strongest ones. The last second is blended into the first (equal power), so the loop has no
// seam.
std::shared_ptr<AudioClip> Wind(int rate) {
  const float r = static_cast<float>(rate);
  const float loop = 33.0f, blend = 1.0f;
  constexpr size_t kBlock = 32;  // samples a gust step
  auto c = MakeClip("Wind", rate, loop);
  const size_t n = c->samples.size(), b = static_cast<size_t>(blend * r);
  std::vector<float> tail(b);  // the second after the loop's end, blended into its start
  const float steps = r / kBlock;
  Drift slow(0x6C8E9CF5u, 3.0f, steps), mid(0x1B873593u, 0.8f, steps), fast(0xCC9E2D51u, 0.25f, steps);
  SynthNoise rush, hiss, whistle;
  rush.s = 0x85EBCA6Bu;
  hiss.s = 0xC2B2AE35u;
  whistle.s = 0x27D4EB2Fu;
  const float hissPole = 1 - std::exp(-kTau * 3000 / r);
  float lo = 0, lo2 = 0, hissLow = 0, wLow = 0, wBand = 0;
  float gust = 1, hissGust = 1, whistleGain = 0, whistleF = 0;
  for (size_t i = 0; i < n + b; ++i) {
    if (i % kBlock == 0) {
      const float db = 2.5f * slow.Next() + 2.0f * mid.Next() + 1.0f * fast.Next();
      gust = std::pow(10.0f, db / 20);
      hissGust = std::pow(10.0f, 1.6f * db / 20);
      const float strong = std::clamp((db - 2) / 4, 0.0f, 1.0f);
      whistleGain = strong * strong;
      whistleF = 2 * std::sin(std::numbers::pi_v<float> * (480 + 320 * strong) / r);
    }
    lo += 0.06f * (rush.Next() - lo);
    lo2 += 0.2f * (lo - lo2);
    const float h = hiss.Next();
    hissLow += hissPole * (h - hissLow);
    const float w = whistle.Next();  // a narrow band: a resonant filter with a damping of 0.06
    wLow += whistleF * wBand;
    wBand += whistleF * (w - wLow - 0.06f * wBand);
    const float x = 1.2f * (lo - 0.6f * lo2) * gust + 0.055f * (h - hissLow) * hissGust + 0.012f * wBand * whistleGain;
    (i < n ? c->samples[i] : tail[i - n]) = x;
  }
  for (size_t i = 0; i < b; ++i) {
    const float q = std::numbers::pi_v<float> / 2 * static_cast<float>(i) / static_cast<float>(b);
    c->samples[i] = std::sin(q) * c->samples[i] + std::cos(q) * tail[i];
  }
  return c;
}

// Rescue fanfares: a short motif for each kind of rescue, bells over a soft brass chord.
struct Motif {
  const char* name;
  std::vector<int> notes;  // semitones above C5
  float step;              // seconds between notes
  float chordRoot;         // Hz of the brass chord under the last note
};
const Motif kMotifs[] = {
    {"RescueCar", {0, 4, 7, 12}, 0.09f, 261.6f},           {"RescueBus", {-5, 0, 4, 7, 12}, 0.11f, 196.0f},
    {"RescuePet", {7, 12, 9, 16}, 0.08f, 349.2f},          {"RescuePassenger", {2, 6, 9, 14}, 0.09f, 293.7f},
    {"SupplyDelivered", {0, 7, 12, 7, 12}, 0.08f, 261.6f}, {"PlaneLanded", {12, 7, 4, 0}, 0.12f, 196.0f},
    {"PlaneDeparted", {0, 4, 7, 12, 16}, 0.1f, 261.6f},    {"LevelComplete", {0, 4, 7, 12, 7, 12, 16}, 0.12f, 261.6f},
    {"Unlock", {0, 5, 9, 12, 17}, 0.07f, 349.2f},
};

std::shared_ptr<AudioClip> Fanfare(const Motif& m, int rate) {
  const float end = m.step * static_cast<float>(m.notes.size());
  return SynthClip(m.name, rate, end + 0.6f, 0.01f, [&m, end](float t) {
    float x = 0;
    for (size_t k = 0; k < m.notes.size(); ++k) {
      float t0 = m.step * static_cast<float>(k);
      if (t < t0) break;
      float f = 523.25f * std::pow(2.0f, static_cast<float>(m.notes[k]) / 12.0f);
      float lt = t - t0;
      x += 0.3f * std::exp(-7 * lt) * std::sin(kTau * f * lt + 0.6f * std::exp(-10 * lt) * std::sin(kTau * 2 * f * lt));
    }
    const float last = end - m.step;
    if (t >= last) {  // the chord swells in under the last note and dies away
      float lt = t - last;
      float env = std::min(1.0f, lt / 0.03f) * std::exp(-4 * lt);
      float chord = 0;
      for (float ratio : {1.0f, 1.26f, 1.5f})
        for (int h = 1; h <= 4; ++h)
          chord += std::sin(kTau * m.chordRoot * ratio * static_cast<float>(h) * lt) / static_cast<float>(h * h);
      x += 0.08f * env * chord;
    }
    return x;
  });
}

// Every clip, in the order of GameClipNames().
const std::vector<std::pair<std::string, ClipRecipe>>& Catalogue() {
  static const std::vector<std::pair<std::string, ClipRecipe>> clips = [] {
    std::vector<std::pair<std::string, ClipRecipe>> c = {
        {"EngineHum", EngineHum},       {"PlowScrape", PlowScrape}, {"CoinChime", CoinChime}, {"PickUp", PickUp},
        {"Notification", Notification}, {"DumpRumble", DumpRumble}, {"CoinTick", CoinTick}};
    for (const Motif& m : kMotifs) c.emplace_back(m.name, [&m](int rate) { return Fanfare(m, rate); });
    c.insert(c.end(), {{"FullWarning", FullWarning},
                       {"Purchase", Purchase},
                       {"BoostEnd", BoostEnd},
                       {"UiClick", UiClick},
                       {"Wind", Wind},
                       {"CarFreed", CarFreed}});
    return c;
  }();
  return clips;
}

}  // namespace

void RegisterGameClips() {
  for (const auto& [name, recipe] : Catalogue()) RegisterClipRecipe(name, recipe);
}

const std::vector<std::string>& GameClipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& entry : Catalogue()) n.push_back(entry.first);
    return n;
  }();
  return names;
}

}  // namespace pt
