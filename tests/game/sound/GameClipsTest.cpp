// The game's sound catalogue: every clip is registered, deterministic, audible and within range,
// and the loops join without a seam.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/sound/GameClips.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"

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
      "BoostEnd",    "UiClick",       "Wind"};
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

}  // namespace
}  // namespace pt
