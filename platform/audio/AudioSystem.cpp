/*
 * Plays clips as voices and sums them into one block of samples per frame. Play, Stop, FadeTo and
 * Duck mix nothing themselves: they store a target and a per-sample step, and Mix later walks the
 * gains toward it. OnLateUpdate turns frame time into a sample count and hands it to Mix, or to
 * Advance when nothing is rendered; both call FollowPause first, so a change of pause reaches the
 * buses before the voices move. Voices leave voices_ mainly at the end of those two calls, so a
 * stopped voice lingers while it fades.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/ScoreSynth.h"
#include "platform/core/Log.h"
#include "platform/data/Reflect.h"

namespace pt {

AudioSystem::AudioSystem(const AudioConfig& config, std::unique_ptr<AudioDevice> device)
    : device_(std::move(device)),
      rate_(config.sampleRate),
      mute_(config.mute),
      renderWithoutDevice_(config.renderWithoutDevice) {
  // A muted start begins at silence; from 1 the first mix would let about 15 ms of sound through
  // while ramping down.
  master_ = mute_ ? 0.0f : 1.0f;
  Bus(AudioBus::Interface).pausedGain = 1;
  if (device_) device_->Pause(false);
}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::AddClip(std::shared_ptr<AudioClip> clip) {
  // The key is read before the assignment empties the pointer. Replacing a clip does not disturb
  // voices already playing the old one, since each voice shares ownership of its clip.
  if (clip) clips_[clip->name] = std::move(clip);
}

void AudioSystem::AddClipFactory(const std::string& name, std::function<std::shared_ptr<AudioClip>()> make) {
  if (make) factories_[name] = std::move(make);
}

std::shared_ptr<AudioClip> AudioSystem::FindClip(const std::string& name) const {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::shared_ptr<AudioClip> clip;
  if (auto f = factories_.find(name); f != factories_.end()) {
    clip = f->second();
    // A factory runs once. If it returned null, nothing is cached and the next lookup of the name
    // falls through to the catalogue.
    factories_.erase(f);
  } else {
    clip = SynthesizeClip(name, rate_);  // the registered catalogue, at this mixer's rate
  }
  if (clip) clips_[name] = clip;
  return clip;
}

AudioSystem::Voice* AudioSystem::FindVoice(VoiceId id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::FindVoice(VoiceId id) const {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

size_t AudioSystem::ActiveVoices() const {
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.stopping; }));
}

// With every voice taken, the oldest one-shot fades out to make room; loops are kept.
void AudioSystem::MakeRoom() {
  if (ActiveVoices() < kMaxVoices) return;
  for (auto& v : voices_)
    if (!v.stopping && !v.loop) {
      // Stop only marks the voice, so ActiveVoices drops at once and Play can go on while the old
      // sound still fades. New voices are appended and removals keep the order, so the first match
      // is the oldest.
      Stop(v.id);
      return;
    }
}

AudioSystem::VoiceId AudioSystem::Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) {
  PlayParams p;
  p.volume = volume;
  p.pitch = pitch;
  p.loop = loop;
  return Play(clip, p);
}

AudioSystem::VoiceId AudioSystem::Play(const std::shared_ptr<AudioClip>& clip, const PlayParams& p) {
  // Mix relies on this check: an empty looping clip would make it take std::fmod by a length of 0.
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
  MakeRoom();
  if (ActiveVoices() >= kMaxVoices) return 0;
  // Voices fading out after a steal do not pile up without bound.
  if (voices_.size() >= 2 * kMaxVoices)
    if (auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.stopping; });
        it != voices_.end())
      voices_.erase(it);
  VoiceId id = next_++;
  // After the counter wraps, 0 is skipped because callers read it as no voice.
  if (next_ == 0) next_ = 1;
  Voice v{};
  v.id = id;
  v.clip = clip;
  v.volume = std::isfinite(p.volume) ? std::clamp(p.volume, 0.0f, 1.0f) : 0.0f;
  // The floor keeps the playback step above 0, which the end fade in Mix divides by.
  v.pitch = std::isfinite(p.pitch) ? std::max(p.pitch, 0.01f) : 1.0f;
  v.loop = p.loop;
  v.bus = p.bus;
  v.delay = p.delay > 0 ? static_cast<uint64_t>(std::min(p.delay, 60.0f) * rate_) : 0;
  if (p.fadeIn > 0) {
    v.gain = 0;
    v.ramp = v.volume / (p.fadeIn * rate_);
  } else {
    v.gain = v.volume;
  }
  voices_.push_back(std::move(v));
  return id;
}

void AudioSystem::Stop(VoiceId id, float seconds) {
  Voice* v = FindVoice(id);
  if (!v || v->stopping) return;
  v->stopping = true;
  v->volume = 0;
  // The ramp starts from the current gain, not the old target, so stopping in the middle of a fade
  // does not jump. At 22050 Hz the default 0.015 s is about 331 samples, so a gain of 0.6 falls by
  // about 0.0018 a sample.
  v->ramp = std::max(v->gain, 1e-6f) / (std::max(seconds, kStopSeconds) * rate_);
}

bool AudioSystem::IsPlaying(VoiceId id) const {
  const Voice* v = id ? FindVoice(id) : nullptr;
  return v && !v->stopping;
}

void AudioSystem::SetVolume(VoiceId id, float volume) { FadeTo(id, volume, kStopSeconds); }

void AudioSystem::FadeTo(VoiceId id, float volume, float seconds) {
  Voice* v = FindVoice(id);
  if (!v || v->stopping || !std::isfinite(volume)) return;
  v->volume = std::clamp(volume, 0.0f, 1.0f);
  // The step scales with the distance left, so the fade takes the same time however far it goes:
  // 0.2 to 0.8 over 1 s is 0.6 / rate_ a sample.
  v->ramp = std::fabs(v->volume - v->gain) / (std::max(seconds, kStopSeconds) * rate_);
}

void AudioSystem::SetPitch(VoiceId id, float pitch) {
  if (Voice* v = FindVoice(id); v && std::isfinite(pitch)) v->pitch = std::max(pitch, 0.01f);
}

float AudioSystem::Pitch(VoiceId id) const {
  const Voice* v = FindVoice(id);
  return v ? v->pitch : 0.0f;
}

float AudioSystem::Volume(VoiceId id) const {
  const Voice* v = FindVoice(id);
  return v ? v->volume : 0.0f;
}

void AudioSystem::MusicVolume(float v) { musicVolume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
void AudioSystem::EffectsVolume(float v) { effectsVolume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

float AudioSystem::BusGain(AudioBus b) const { return b == AudioBus::Music ? musicVolume_ : effectsVolume_; }

void AudioSystem::Retarget(BusState& b, float seconds) {
  // Keeping duck and pausedGain apart lets a bus return to its duck after a pause: with duck 0.5
  // and pausedGain 0 the target goes 0.5, 0, 0.5.
  b.target = b.duck * (Paused() ? b.pausedGain : 1.0f);
  b.step =
      std::max(std::fabs(b.target - b.gain), 1e-6f) / (std::max(seconds, kStopSeconds) * static_cast<float>(rate_));
}

void AudioSystem::FollowPause() {
  // Acts only when the pause changes. Retargeting on every block would recompute the step from the
  // remaining distance, stretching the ramp and overriding the length of a running duck.
  if (Paused() == wasPaused_) return;
  wasPaused_ = Paused();
  for (BusState& b : buses_) Retarget(b, kStopSeconds);
}

void AudioSystem::PausedGain(AudioBus bus, float gain) {
  BusState& b = Bus(bus);
  b.pausedGain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
  if (Paused()) Retarget(b, kStopSeconds);
}

void AudioSystem::Duck(AudioBus bus, float gain, float seconds) {
  BusState& b = Bus(bus);
  b.duck = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
  Retarget(b, std::isfinite(seconds) ? seconds : kDuckSeconds);
}

AudioSystem::VoiceId AudioSystem::PlayClipAtPoint(const std::string& clipName, const Vec3& point, float volume) {
  float d = glm::length(point - listener_);
  return Play(FindClip(clipName), volume / (1.0f + d / 20.0f), 1.0f, false);
}

void AudioSystem::OnFocus(Engine&, bool focused) {
  // No game time passes out of focus, so nothing more is mixed: the device pauses and the
  // output is silent at once; back in focus the master gain ramps up from silence.
  focused_ = focused;
  if (!focused) master_ = peak_ = 0;
  if (device_) device_->Pause(!focused);
}

void AudioSystem::Mix(size_t n) {
  buffer_.assign(n, 0.0f);
  const float edge = std::max(1.0f, kEdgeSeconds * rate_);
  const float slew = 1.0f / (kStopSeconds * rate_);  // per-sample change of the master gain

  // Each bus's gain for each sample (its pause and duck): a ramp instead of a hard cut.
  FollowPause();
  // Bus ramps run here once per sample, not inside the voice loop, so voices sharing a bus do not
  // speed its ramp up and it moves even with no voice playing.
  for (size_t k = 0; k < kBuses; ++k) {
    BusState& b = buses_[k];
    std::vector<float>& g = busGains_[k];
    g.resize(n);
    for (size_t i = 0; i < n; ++i) {
      if (b.gain != b.target)
        b.gain = b.gain < b.target ? std::min(b.target, b.gain + b.step) : std::max(b.target, b.gain - b.step);
      g[i] = b.gain;
    }
  }

  for (auto& v : voices_) {
    const auto& s = v.clip->samples;
    const size_t size = s.size();
    const double len = static_cast<double>(size);
    // Clip samples consumed per output sample: a 44100 Hz clip at pitch 1.5 in a 22050 Hz mix
    // steps by 3.
    const double step = v.pitch * static_cast<double>(v.clip->sampleRate) / rate_;
    const bool holds = Holds(Bus(v.bus));
    const float* busGain = busGains_[static_cast<size_t>(v.bus)].data();
    const float busVolume = BusGain(v.bus);
    for (size_t i = 0; i < n; ++i) {
      const float g = busGain[i];
      // Testing this before the delay means a voice still waiting to start has its countdown held
      // as well.
      if (holds && g <= 0) continue;  // paused: the voice keeps its place
      if (v.delay > 0) {
        --v.delay;
        continue;
      }
      if (v.pos >= len) {
        if (!v.loop) break;
        // Wrapping keeps the overshoot so the loop stays in time: with a length of 100, position
        // 101.5 becomes 1.5.
        v.pos = std::fmod(v.pos, len);
      }
      const auto k = static_cast<size_t>(v.pos);
      const float frac = static_cast<float>(v.pos - static_cast<double>(k));
      // The last sample blends toward the first one in a loop, for a seamless join, and toward
      // silence in a one-shot.
      const float next = k + 1 < size ? s[k + 1] : (v.loop ? s[0] : 0.0f);
      const float x = s[k] + (next - s[k]) * frac;
      // played counts from the voice's start and is not reset on a wrap, so a loop fades in only
      // once.
      float env = std::min(1.0f, static_cast<float>(v.played) / edge);
      // Dividing the remaining clip samples by step gives remaining output samples, so the closing
      // fade lasts 4 ms at any pitch.
      if (!v.loop) env = std::min(env, static_cast<float>((len - v.pos) / step) / edge);
      if (v.gain != v.volume)
        v.gain = v.gain < v.volume ? std::min(v.volume, v.gain + v.ramp) : std::max(v.volume, v.gain - v.ramp);
      buffer_[i] += x * env * v.gain * busVolume * g;
      v.pos += step;
      ++v.played;
      if (v.stopping && v.gain <= 0) break;
    }
  }
  std::erase_if(voices_, [](const Voice& v) {
    // Until this removal a one-shot that ran out still counts as playing.
    return (v.stopping && v.gain <= 0) || (!v.loop && v.pos >= static_cast<double>(v.clip->samples.size()));
  });

  // Output: mute and focus loss ramp the master gain to silence; the limiter rides the gain
  // down at once when a sample would pass the ceiling and lets it recover over about 80 ms.
  const float masterTarget = (mute_ || !focused_) ? 0.0f : 1.0f;
  // Per-sample share of the gap to full gain that the limiter regains; after 80 ms about 63% of
  // the gap is closed.
  const float release = 1.0f - std::exp(-1.0f / (0.08f * static_cast<float>(rate_)));
  peak_ = 0;
  for (float& x : buffer_) {
    master_ = master_ < masterTarget ? std::min(masterTarget, master_ + slew) : std::max(masterTarget, master_ - slew);
    // An infinite sample would drive the limiter's gain to 0 and then yield infinity times 0, a
    // NaN, in the output.
    float y = std::isfinite(x) ? x * master_ : 0.0f;
    limiter_ += (1.0f - limiter_) * release;
    // Recovery is applied first, so this check sees the gain really used: a sample of 1.9 at gain
    // 1 sets it to 0.5 and comes out at 0.95.
    if (std::fabs(y) * limiter_ > kCeiling) limiter_ = kCeiling / std::fabs(y);
    x = std::clamp(y * limiter_, -kCeiling, kCeiling);
    peak_ = std::max(peak_, std::fabs(x));
  }
  mixed_ += n;
  if (recorder_ && n > 0) recorder_(buffer_.data(), n);
  if (device_ && n > 0) device_->Queue(buffer_.data(), n);
}

void AudioSystem::OnLateUpdate(Engine& engine) {
  focused_ = engine.Focused();
  timeStopped_ = engine.clock().TimeScale() <= 0;
  // The fraction of a sample is carried over so sound does not drift from frame time: at 60 frames
  // a second and 22050 Hz, 367.5 samples become 367 and 368 in turn.
  double want = engine.clock().UnscaledDeltaTime() * rate_ + carry_;
  size_t n = static_cast<size_t>(want);
  carry_ = want - static_cast<double>(n);
  if (device_) {
    // Keep about 60 ms queued so a slow frame does not starve the device.
    size_t queued = device_->Queued();
    size_t low = static_cast<size_t>(rate_ * 0.06);
    // At 22050 Hz low is about 1323, so with 500 queued and 367 due, n grows to about 823.
    if (queued + n < low) n = low - queued;
    size_t high = static_cast<size_t>(rate_ * 0.25);
    if (queued > high) n = 0;  // the device fell behind: do not pile up latency
  }
  if (n == 0) return;
  if (Rendering())
    Mix(n);
  else
    Advance(n);
}

void AudioSystem::Advance(size_t n) {
  FollowPause();
  // With no output to click, gains jump straight to their targets instead of ramping.
  for (BusState& b : buses_) b.gain = b.target;
  for (auto& v : voices_) {
    if (Holds(Bus(v.bus))) continue;
    size_t left = n;
    // The delay uses up part of the block and the voice plays the rest: a delay of 100 in a block
    // of 367 leaves 267 samples to advance.
    const uint64_t wait = std::min<uint64_t>(v.delay, left);
    v.delay -= wait;
    left -= static_cast<size_t>(wait);
    if (left == 0) continue;
    const double len = static_cast<double>(v.clip->samples.size());
    v.pos += v.pitch * static_cast<double>(v.clip->sampleRate) / rate_ * static_cast<double>(left);
    v.played += left;
    if (v.loop) v.pos = std::fmod(v.pos, len);
    v.gain = v.volume;
  }
  std::erase_if(voices_, [](const Voice& v) {
    // Stopped voices go at once here, without the fade Mix gives them.
    return v.stopping || (!v.loop && v.pos >= static_cast<double>(v.clip->samples.size()));
  });
  buffer_.assign(n, 0.0f);
  peak_ = 0;
  mixed_ += n;
}

AudioSystem* InstallAudio(Engine& engine, const AudioConfig& config, const std::string& scorePath, std::string& error,
                          std::unique_ptr<AudioDevice> device) {
  Score score;
  // Loading comes before AddSystem, so a score that fails to load leaves the engine without a new
  // audio system.
  if (!scorePath.empty() && !LoadScore(scorePath, score, error)) return nullptr;
  auto& a = engine.AddSystem(std::make_unique<AudioSystem>(config, std::move(device)));
  // Each clip (the music and the registered catalogue's) is made when first played or looked up,
  // and kept: a run that plays few sounds (or none, headless) does not wait for them all at
  // start-up.
  if (!score.voices.empty())
    a.AddClipFactory("Music", [score, rate = config.sampleRate] { return SynthesizeScore(score, "Music", rate); });
  return &a;
}

AudioSystem& InstallAudio(Engine& engine, const AudioConfig& config) {
  std::string error;
  return *InstallAudio(engine, config, "", error);
}

void RegisterAudioComponents() { ComponentRegistry::Get().Add<AudioSource>("AudioSource"); }

}  // namespace pt
