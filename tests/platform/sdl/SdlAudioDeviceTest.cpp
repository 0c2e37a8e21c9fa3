// The SDL backend's sound device under the mixer, and its gamepad rumble without pads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "platform/scene/Engine.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlHaptics.h"

namespace pt {
namespace {

// SDL's dummy driver opens a device; a driver that does not exist leaves the mixer without one,
// playing silently by the frame time.
TEST(AudioDeviceTest, OpensTheSdlDeviceOrFallsBackToSilence) {
  struct Case {
    const char* driver;
    bool device;
  };
  const char* before = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = before ? before : "";
  for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
    SCOPED_TRACE(c.driver);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    Engine engine;
    AudioConfig config;
    std::string error;
    auto& a = *InstallAudio(engine, config, "", error, OpenSdlAudioDevice(config.sampleRate));
    EXPECT_EQ(a.HasDevice(), c.device);
    auto tone = MakeClip("Tone", config.sampleRate, 0.5f);
    for (size_t i = 0; i < tone->samples.size(); ++i) tone->samples[i] = 0.5f * std::sin(0.1f * static_cast<float>(i));
    auto id = a.Play(tone, 1, 1, false);  // 0.5 s
    for (int i = 0; i < 10; ++i) engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(a.IsPlaying(id));
    EXPECT_GT(a.LastPeak(), 0.0f);
    const uint64_t frameTime = static_cast<uint64_t>(std::llround(10 * 22050.0 / 60.0));
    if (c.device) {
      EXPECT_GE(a.SamplesMixed(), frameTime) << "a device is kept at least 60 ms ahead";
    } else {
      EXPECT_EQ(a.SamplesMixed(), frameTime) << "without a device the mix follows the frame time";
      for (int i = 0; i < 25; ++i) engine.Frame(1.0 / 60.0);
      EXPECT_FALSE(a.IsPlaying(id)) << "and the clip ends after its length";
    }
  }
  if (before)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlHapticsTest, RumbleWithoutTheControllerSubsystemDoesNothing) {
  SdlGamepadRumble(1, 1);  // no game controller subsystem: no pad is opened, nothing happens
  SdlGamepadRumble(0, 0);
}

}  // namespace
}  // namespace pt
