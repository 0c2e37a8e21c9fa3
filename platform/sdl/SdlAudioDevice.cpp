/*
 * Plays queued mono float samples through SDL. OpenSdlAudioDevice starts the audio subsystem and
 * hands the opened device to an SdlAudioDevice, whose destructor closes it before quitting the
 * subsystem. SDL opens devices paused, so queued samples wait until Pause(false).
 */
#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <string>

#include "platform/core/Log.h"

namespace pt {
namespace {

class SdlAudioDevice final : public AudioDevice {
 public:
  explicit SdlAudioDevice(SDL_AudioDeviceID id) : id_(id) {}
  ~SdlAudioDevice() override {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // SDL counts bytes, callers count samples: 480 samples go in as 1920 bytes, and Queued divides
  // back.
  void Queue(const float* samples, size_t n) override {
    SDL_QueueAudio(id_, samples, static_cast<Uint32>(n * sizeof(float)));
  }
  size_t Queued() const override { return SDL_GetQueuedAudioSize(id_) / sizeof(float); }
  void Pause(bool paused) override { SDL_PauseAudioDevice(id_, paused ? 1 : 0); }

 private:
  SDL_AudioDeviceID id_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int sampleRate) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Info(std::string("audio: no audio subsystem (") + SDL_GetError() + "); playing silently");
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  // With want.callback null, SDL accepts queued data; allowing no changes makes SDL convert to the
  // hardware's format.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    log::Info(std::string("audio: no audio device (") + SDL_GetError() + "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<SdlAudioDevice>(id);
}

}  // namespace pt
