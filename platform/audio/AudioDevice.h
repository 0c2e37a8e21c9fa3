#pragma once
// A sound output the mixer queues its samples to (mono 32-bit float at the mixer's rate). The
// platform backend opens one (platform/sdl/SdlAudioDevice); headless runs and tests have none,
// and the mixer then advances by the frame time alone.
#include <cstddef>

namespace pt {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Appends n samples to what the device plays.
  virtual void Queue(const float* samples, size_t n) = 0;
  // Samples queued and not yet played.
  virtual size_t Queued() const = 0;
  // Paused, the device plays nothing and keeps what is queued.
  virtual void Pause(bool paused) = 0;
};

}  // namespace pt
