// The game's sound catalogue: every clip is registered, deterministic, audible and within range,
// the loops join without a seam, and the wind does not come back within half a minute.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/sound/GameClips.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "SoundFigures.h"

namespace pt {
namespace {

std::vector<std::shared_ptr<AudioClip>> All(int rate) {
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (const std::string& name : GameClipNames()) clips.push_back(SynthesizeClip(name, rate));
  return clips;
}

TEST(GameClipsTest, ClipsAreSynthesisedDeterministicallyWithinRange) {
  RegisterGameClips();
  auto a = All(22050);
  auto b = All(22050);
  const std::vector<std::string> names = {
      "EngineHum",   "PlowScrape",    "CoinChime",     "PickUp",    "Notification",    "DumpRumble",
      "CoinTick",    "RescueCar",     "RescueBus",     "RescuePet", "RescuePassenger", "SupplyDelivered",
      "PlaneLanded", "PlaneDeparted", "LevelComplete", "Unlock",    "FullWarning",     "Purchase",
      "BoostEnd",    "UiClick",       "Wind",          "CarFreed"};
  ASSERT_EQ(a.size(), names.size());
  AudioSystem audio(AudioConfig{});
  EXPECT_EQ(GameClipNames(), names);
  EXPECT_EQ(SynthesizeClip("NoSuchClip", 22050), nullptr);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->name, names[i]);
    ASSERT_FALSE(a[i]->samples.empty());
    EXPECT_EQ(a[i]->samples, b[i]->samples) << names[i];
    // An audio system makes it on first use with the same samples.
    std::shared_ptr<AudioClip> played = audio.FindClip(names[i]);
    ASSERT_NE(played, nullptr) << names[i];
    EXPECT_EQ(played->samples, a[i]->samples) << names[i];
    float peak = 0;
    for (float s : a[i]->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, 1.0f) << names[i];
    EXPECT_GT(peak, 0.05f) << names[i] << " is audible";
  }
}

TEST(GameClipsTest, LoopsJoinWithoutASeam) {
  // The step across a loop's seam is no larger than the steps inside it.
  RegisterGameClips();
  for (auto& c : All(22050)) {
    if (c->name != "EngineHum" && c->name != "Wind") continue;
    const auto& s = c->samples;
    float largest = 0;
    for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largest) << c->name;
  }
}

TEST(GameClipsTest, TheWindDoesNotRepeatWithinHalfAMinute) {
  // The wind as a level plays it, looped for a minute. A loop shows as a high correlation of the
  // band above 4 kHz (50 ms levels) at its length (the 8 s wind this replaced: 1.00 at 8 s).
  RegisterGameClips();
  AudioSystem audio(AudioConfig{});
  PlayParams p;
  p.loop = true;
  p.volume = 0.5f;
  ASSERT_NE(audio.Play("Wind", p), 0u);
  audio.Mix(static_cast<size_t>(63 * audio.SampleRate()));
  const std::vector<float> levels =
      test::WindowLevels(test::HighBand(audio.LastMix(), audio.SampleRate()), audio.SampleRate());
  const test::Repetition r = test::HighestCorrelation(levels, 1, 30);
  EXPECT_LT(r.correlation, 0.5f) << "at " << r.lagSeconds << " s";
  EXPECT_GT(test::Swing(levels), 5.0f) << "it still gusts";
  EXPECT_GE(audio.FindClip("Wind")->Seconds(), 30.0f);
}

}  // namespace
}  // namespace pt
