#include "platform/audio/ScoreSynth.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>

#include "platform/core/AssetReader.h"

namespace pt {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
// Bounds on what a score may ask of the synthesiser at start-up: the file, the notes, and the
// seconds of sound the notes make together (chord tones and fading tails counted), which is
// what synthesis time grows with. The game's own loop holds 100 notes and about 420 s.
constexpr size_t kMaxScoreBytes = 1u << 20;
constexpr size_t kMaxScoreNotes = 4096;
constexpr double kMaxSoundingSeconds = 3600;
const char* const kInstruments[] = {"pad", "bass", "bell", "pluck"};

// "C4" -> 261.6 Hz; sharps '#', flats 'b'; octaves 0 to 8. Negative when malformed.
float PitchFrequency(const std::string& p) {
  static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (p.size() < 2 || p[0] < 'A' || p[0] > 'G') return -1;
  int semi = semis[p[0] - 'A'];
  size_t i = 1;
  if (p[i] == '#')
    ++semi, ++i;
  else if (p[i] == 'b')
    --semi, ++i;
  if (i + 1 != p.size() || p[i] < '0' || p[i] > '8') return -1;
  int midi = 12 * (p[i] - '0' + 1) + semi;
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// Reads notes separated by white space, each starting where the one before ends: "C4+E4:2 -:1
// G4:1" starts them at beats 0, 2 and 3. On failure v may already hold the earlier notes, so the
// caller must drop it.
bool ParseNotes(const std::string& line, ScoreVoice& v, std::string& problem) {
  std::istringstream in(line);
  std::string tok;
  float beat = 0;
  while (in >> tok) {
    size_t colon = tok.find(':');
    if (colon == std::string::npos || colon == 0) {
      problem = "note \"" + tok + "\" is not PITCH:BEATS";
      return false;
    }
    ScoreNote n;
    char* end = nullptr;
    std::string beats = tok.substr(colon + 1);
    n.beats = std::strtof(beats.c_str(), &end);
    // Written as !(beats > 0) so that a NaN, which strtof accepts as text, is refused too; the
    // upper bound catches infinity.
    if (beats.empty() || *end != '\0' || !(n.beats > 0) || n.beats > 64) {
      problem = "note \"" + tok + "\": beats must be a number in (0, 64]";
      return false;
    }
    std::string pitches = tok.substr(0, colon);
    // A rest keeps its beats but has no frequencies, so it moves the time on and adds no sound.
    if (pitches != "-") {
      std::stringstream ps(pitches);
      std::string p;
      while (std::getline(ps, p, '+')) {
        float f = PitchFrequency(p);
        if (f <= 0) {
          problem = "note \"" + tok + "\": unknown pitch \"" + p + "\"";
          return false;
        }
        n.frequencies.push_back(f);
      }
    }
    n.beat = beat;
    beat += n.beats;
    v.notes.push_back(std::move(n));
  }
  return true;
}

enum Inst { kPad, kBass, kBell, kPluck };

Inst InstrumentOf(const std::string& name) {
  // Any other name falls through to pluck, so the names must be checked first, as ParseScore does
  // against kInstruments. A new instrument needs an entry in both places.
  return name == "pad" ? kPad : name == "bass" ? kBass : name == "bell" ? kBell : kPluck;
}

// A sine and cosine that advance by a fixed phase step per sample: one rotation instead of a
// sin() call per sample (in double, so the circle holds over the longest note).
struct Phasor {
  double c = 1, s = 0, dc, ds;
  explicit Phasor(double step) : dc(std::cos(step)), ds(std::sin(step)) {}
  void Next() {
    const double nc = c * dc - s * ds;
    s = s * dc + c * ds;
    c = nc;
  }
};

// An exponential decay exp(-rate * t) advanced by one sample at a time.
struct Decay {
  double v = 1, k;
  Decay(double rate, double sampleRate) : k(std::exp(-rate / sampleRate)) {}
  void Next() { v *= k; }
};

// Adds one tone of an instrument (frequency f, written length len seconds, its tail after) to
// out from sample `start` on, wrapping at the end of the loop.
void AddTone(Inst inst, float f, float len, float gain, float rate, size_t start, size_t count,
             std::vector<float>& out) {
  const size_t total = out.size();
  const double step = static_cast<double>(kTau) * f / rate;
  Phasor p(step), p2(step * 1.004);  // the pad's slightly detuned second partial
  Decay body(inst == kBass ? 1.2 : inst == kBell ? 2.2 : inst == kPluck ? 6.0 : 0.0, rate);
  Decay index(3.0, rate);  // the bell's modulation fades
  Decay release(inst == kPad ? 1 / 0.35 : 1 / 0.06, rate);
  const auto written = static_cast<size_t>(len * rate);
  const float attack = inst == kPad ? 0.5f : inst == kBass ? 0.01f : inst == kBell ? 0.004f : 0.003f;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / rate;
    const double s1 = p.s, s2 = 2 * p.s * p.c;  // sin(ph), sin(2 ph)
    double a = std::min(1.0f, t / attack), x;
    if (inst == kPad) {
      if (i > written) a *= release.v;
      x = 0.55 * s1 + 0.3 * p2.s + 0.12 * s2;
    } else if (inst == kBass) {
      a *= body.v * (i > written ? release.v : 1.0);
      x = s1 + 0.3 * s2;
    } else if (inst == kBell) {
      a *= body.v;
      x = std::sin(static_cast<double>(i) * step + 1.1 * index.v * s2);
    } else {
      a *= body.v;
      x = s1 + 0.25 * s1 * (3 - 4 * s1 * s1);  // sin(ph) + 0.25 sin(3 ph)
    }
    out[(start + i) % total] += gain * static_cast<float>(a * x);
    p.Next();
    p2.Next();
    body.Next();
    index.Next();
    if (i > written) release.Next();
  }
}

// Seconds a note of the instrument sounds after its written end.
float Tail(Inst inst) {
  // Tails match the decays in Voice: each envelope is down to roughly 1% or less when rendering
  // stops, as with exp(-1.5 / 0.35) = 0.014 for the pad. A slower decay needs a longer tail, or
  // notes end in a click.
  if (inst == kPad) return 1.5f;
  if (inst == kBell) return 2.0f;
  if (inst == kPluck) return 0.8f;
  return 0.3f;
}

}  // namespace

bool ParseScore(const std::string& text, const std::string& file, Score& out, std::string& error) {
  auto fail = [&](const std::string& field, const std::string& what) {
    error = file + ": " + field + ": " + what;
    return false;
  };
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("score", "not a JSON object");
  Score s;
  if (!j.contains("tempo") || !j["tempo"].is_number() ||
      !(j["tempo"].get<float>() >= 20 && j["tempo"].get<float>() <= 300))
    return fail("tempo", "expected beats a minute in [20, 300]");
  s.tempo = j["tempo"].get<float>();
  if (!j.contains("loopBeats") || !j["loopBeats"].is_number() || !(j["loopBeats"].get<float>() > 0) ||
      j["loopBeats"].get<float>() * 60 / s.tempo > 120)
    return fail("loopBeats", "expected a positive length of at most two minutes");
  s.loopBeats = j["loopBeats"].get<float>();
  if (!j.contains("voices") || !j["voices"].is_array() || j["voices"].empty())
    return fail("voices", "expected a non-empty list");
  size_t notes = 0;
  double sounding = 0;
  for (size_t i = 0; i < j["voices"].size(); ++i) {
    const auto& jv = j["voices"][i];
    const std::string at = "voices[" + std::to_string(i) + "]";
    if (!jv.is_object()) return fail(at, "expected an object");
    ScoreVoice v;
    if (jv.contains("name") && !jv["name"].is_string()) return fail(at + ".name", "expected a text");
    v.name = jv.contains("name") ? jv["name"].get<std::string>() : at;
    v.instrument = jv.contains("instrument") && jv["instrument"].is_string() ? jv["instrument"].get<std::string>() : "";
    if (std::find(std::begin(kInstruments), std::end(kInstruments), v.instrument) == std::end(kInstruments))
      return fail(at + ".instrument", "expected pad, bass, bell or pluck");
    if (jv.contains("volume")) {
      if (!jv["volume"].is_number() || jv["volume"].get<float>() < 0 || jv["volume"].get<float>() > 1)
        return fail(at + ".volume", "expected a number in [0, 1]");
      v.volume = jv["volume"].get<float>();
    }
    if (!jv.contains("notes") || !jv["notes"].is_string()) return fail(at + ".notes", "expected a line of notes");
    std::string problem;
    if (!ParseNotes(jv["notes"].get<std::string>(), v, problem)) return fail(at + ".notes", problem);
    float total = v.notes.empty() ? 0 : v.notes.back().beat + v.notes.back().beats;
    if (std::fabs(total - s.loopBeats) > 1e-3f) {
      std::ostringstream m;
      m << "the notes last " << total << " beats, the loop " << s.loopBeats;
      return fail(at + ".notes", m.str());
    }
    notes += v.notes.size();
    if (notes > kMaxScoreNotes)
      return fail(at + ".notes", "more than " + std::to_string(kMaxScoreNotes) + " notes in the score");
    const float beatSeconds = 60.0f / s.tempo, tail = Tail(InstrumentOf(v.instrument));
    for (const ScoreNote& n : v.notes)
      sounding += (n.beats * beatSeconds + tail) * static_cast<double>(n.frequencies.size());
    if (sounding > kMaxSoundingSeconds) {
      std::ostringstream m;
      m << "the notes sound for more than " << kMaxSoundingSeconds
        << " s together (fading tails and chord tones counted), more than the synthesiser takes at start-up";
      return fail(at + ".notes", m.str());
    }
    s.voices.push_back(std::move(v));
  }
  out = std::move(s);
  return true;
}

bool LoadScore(const std::string& path, Score& out, std::string& error) {
  // Regular files only, opened without blocking, and no larger than a score needs to be.
  std::string text;
  if (!AssetReader::Current().Read(path, kMaxScoreBytes, text, error)) return false;
  return ParseScore(text, path, out, error);
}

std::shared_ptr<AudioClip> SynthesizeScore(const Score& score, const std::string& name, int sampleRate) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = sampleRate;
  const float beatSeconds = 60.0f / score.tempo;
  const auto total = static_cast<size_t>(score.loopBeats * beatSeconds * static_cast<float>(sampleRate));
  if (total == 0) return clip;
  clip->samples.assign(total, 0.0f);
  const float r = static_cast<float>(sampleRate);
  for (const auto& v : score.voices) {
    const Inst inst = InstrumentOf(v.instrument);
    const float tail = Tail(inst);
    for (const auto& n : v.notes) {
      const float len = n.beats * beatSeconds;
      const auto start = static_cast<size_t>(n.beat * beatSeconds * r);
      const auto count = static_cast<size_t>((len + tail) * r);
      const float gain = v.volume / std::sqrt(static_cast<float>(std::max<size_t>(1, n.frequencies.size())));
      for (float f : n.frequencies) AddTone(inst, f, len, gain, r, start, count, clip->samples);
    }
  }
  float peak = 0;
  for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
  if (peak > 0)
    for (float& s : clip->samples) s *= 0.8f / peak;
  return clip;
}

}  // namespace pt
