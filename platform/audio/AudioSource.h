#pragma once
// An audio source on a scene object: plays its clip (by name, from the audio system's clips)
// with a volume, pitch and loop flag. Stops when disabled or destroyed.
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"

namespace pt {

class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;

  static void Reflect(Fields<AudioSource>& f) {
    f.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
  }

  // Restarts the clip from its beginning. Without an audio system or clip it does nothing.
  void Play();
  void Stop();
  bool IsPlaying() const;
  float Volume() const { return volume; }
  void Volume(float v);
  float Pitch() const { return pitch; }
  void Pitch(float p);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioSystem::VoiceId voice_ = 0;
};

}  // namespace pt
