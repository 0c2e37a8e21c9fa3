#pragma once
// The mixer. Voices (a clip, volume, pitch, loop) are mixed on the main thread once per frame,
// after the updates, and queued to the SDL audio device when there is one. Without a device
// (headless runs, tests, no sound hardware) voices advance by the frame time exactly as they
// would play, so IsPlaying and clip ends behave the same. Mute silences the output only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"
#include "platform/scene/Engine.h"

namespace pt {

struct AudioConfig {
  bool openDevice = true;  // false: the null device (headless, tests)
  bool mute = false;       // --mute
  int sampleRate = 22050;
};

class AudioSystem final : public System {
 public:
  using VoiceId = uint32_t;  // 0 is no voice

  explicit AudioSystem(const AudioConfig& config);
  ~AudioSystem() override;
  static AudioSystem* Find();

  void OnLateUpdate(Engine& engine) override;

  void AddClip(std::shared_ptr<AudioClip> clip);
  // nullptr when no clip has the name.
  std::shared_ptr<AudioClip> FindClip(const std::string& name) const;

  // Starts a voice; 0 when the clip is missing or empty. volume in [0, 1]; pitch > 0 scales speed.
  VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop);
  void Stop(VoiceId id);
  bool IsPlaying(VoiceId id) const;
  void SetVolume(VoiceId id, float volume);
  void SetPitch(VoiceId id, float pitch);
  // A one-shot at a world point, softened with distance from the listener (1 / (1 + d / 20)).
  VoiceId PlayClipAtPoint(const std::string& clipName, const Vec3& point, float volume = 1.0f);
  void ListenerPosition(const Vec3& p) { listener_ = p; }

  bool Muted() const { return mute_; }
  void Muted(bool m) { mute_ = m; }
  bool HasDevice() const { return device_ != 0; }
  int SampleRate() const { return rate_; }
  size_t ActiveVoices() const { return voices_.size(); }
  // Mixes n samples now (the frame loop's step; tests may call it directly).
  void Mix(size_t n);
  // Every sample mixed so far and the loudest output sample of the last mix (after mute).
  uint64_t SamplesMixed() const { return mixed_; }
  float LastPeak() const { return peak_; }

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<AudioClip> clip;
    double pos;
    float volume, pitch;
    bool loop;
  };
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;
  std::vector<Voice> voices_;
  std::vector<float> buffer_;
  Vec3 listener_{0};
  uint32_t device_ = 0;
  int rate_;
  bool mute_;
  VoiceId next_ = 1;
  double carry_ = 0;
  uint64_t mixed_ = 0;
  float peak_ = 0;
};

// Adds the AudioSystem with the game's synthesised clips.
AudioSystem& InstallAudio(Engine& engine, const AudioConfig& config);
// Adds AudioSource to the component registry.
void RegisterAudioComponents();

}  // namespace pt
