#pragma once
// The SDL backend's sound output: SDL's default audio device, mono float samples queued from
// the main thread.
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace pt {

// Opens the default device at sampleRate; null (with a logged reason) when there is no audio
// subsystem or device, and the game plays silently.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int sampleRate);

}  // namespace pt
