#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"
#include "platform/data/Reflect.h"

namespace pt {

AudioSystem::AudioSystem(const AudioConfig& config) : rate_(config.sampleRate), mute_(config.mute) {
  if (!config.openDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Info(std::string("audio: no audio subsystem (") + SDL_GetError() + "); playing silently");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    log::Info(std::string("audio: no audio device (") + SDL_GetError() + "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

AudioSystem::~AudioSystem() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

AudioSystem* AudioSystem::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::AddClip(std::shared_ptr<AudioClip> clip) {
  if (clip) clips_[clip->name] = std::move(clip);
}

std::shared_ptr<AudioClip> AudioSystem::FindClip(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

AudioSystem::VoiceId AudioSystem::Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) {
  if (!clip || clip->samples.empty()) return 0;
  VoiceId id = next_++;
  if (next_ == 0) next_ = 1;
  voices_.push_back({id, clip, 0.0, std::clamp(volume, 0.0f, 1.0f), std::max(pitch, 0.01f), loop});
  return id;
}

void AudioSystem::Stop(VoiceId id) {
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

bool AudioSystem::IsPlaying(VoiceId id) const {
  return id != 0 && std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

void AudioSystem::SetVolume(VoiceId id, float volume) {
  for (auto& v : voices_)
    if (v.id == id) v.volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::SetPitch(VoiceId id, float pitch) {
  for (auto& v : voices_)
    if (v.id == id) v.pitch = std::max(pitch, 0.01f);
}

AudioSystem::VoiceId AudioSystem::PlayClipAtPoint(const std::string& clipName, const Vec3& point, float volume) {
  float d = glm::length(point - listener_);
  return Play(FindClip(clipName), volume / (1.0f + d / 20.0f), 1.0f, false);
}

void AudioSystem::Mix(size_t n) {
  buffer_.assign(n, 0.0f);
  for (auto& v : voices_) {
    const auto& s = v.clip->samples;
    const double len = static_cast<double>(s.size());
    const double step = v.pitch * static_cast<double>(v.clip->sampleRate) / rate_;
    for (size_t i = 0; i < n; ++i) {
      if (v.pos >= len) {
        if (!v.loop) break;
        v.pos = std::fmod(v.pos, len);
      }
      buffer_[i] += v.volume * s[static_cast<size_t>(v.pos)];
      v.pos += step;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.pos >= static_cast<double>(v.clip->samples.size()); });
  peak_ = 0;
  for (float& x : buffer_) {
    x = mute_ ? 0.0f : std::clamp(x, -1.0f, 1.0f);
    peak_ = std::max(peak_, std::fabs(x));
  }
  mixed_ += n;
  if (device_ && n > 0) SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(n * sizeof(float)));
}

void AudioSystem::OnLateUpdate(Engine& engine) {
  double want = engine.clock().UnscaledDeltaTime() * rate_ + carry_;
  size_t n = static_cast<size_t>(want);
  carry_ = want - static_cast<double>(n);
  if (device_) {
    // Keep about 60 ms queued so a slow frame does not starve the device.
    size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
    size_t low = static_cast<size_t>(rate_ * 0.06);
    if (queued + n < low) n = low - queued;
    size_t high = static_cast<size_t>(rate_ * 0.25);
    if (queued > high) n = 0;  // the device fell behind: do not pile up latency
  }
  if (n > 0) Mix(n);
}

AudioSystem& InstallAudio(Engine& engine, const AudioConfig& config) {
  auto& a = engine.AddSystem(std::make_unique<AudioSystem>(config));
  for (auto& c : SynthesizeGameClips(config.sampleRate)) a.AddClip(c);
  return a;
}

void RegisterAudioComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry::Get().Add<AudioSource>("AudioSource");
}

}  // namespace pt
