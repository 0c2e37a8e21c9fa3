/*
 * Drives at most one current voice of the audio system through its id, where 0 means none. The
 * public fields hold the settings, so changes made while silent apply at the next Play.
 */
#include "platform/audio/AudioSource.h"

namespace pt {

void AudioSource::Play() {
  AudioSystem* a = AudioSystem::Find();
  if (!a) return;
  if (voice_) a->Stop(voice_);
  voice_ = a->Play(a->FindClip(clip), volume, pitch, loop);
}

void AudioSource::Stop() {
  if (AudioSystem* a = AudioSystem::Find(); a && voice_) a->Stop(voice_);
  voice_ = 0;
}

bool AudioSource::IsPlaying() const {
  AudioSystem* a = AudioSystem::Find();
  // A finished voice is gone from the system, so its old id reads as not playing.
  return a && a->IsPlaying(voice_);
}

void AudioSource::Volume(float v) {
  volume = v;
  if (AudioSystem* a = AudioSystem::Find()) a->SetVolume(voice_, v);
}

void AudioSource::Pitch(float p) {
  pitch = p;
  if (AudioSystem* a = AudioSystem::Find()) a->SetPitch(voice_, p);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace pt
