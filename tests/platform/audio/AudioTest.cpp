#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "support/EngineFixture.h"

namespace pt {
namespace {

class AudioTest : public test::EngineTest {
 protected:
  AudioTest() {
    audio = &InstallAudio(*engine, AudioConfig{});
  }
  AudioSource& Source(const std::string& clip, bool loop = false) {
    GameObject& o = scene().CreateObject("Speaker");
    auto& s = o.AddComponent<AudioSource>();
    s.clip = clip;
    s.loop = loop;
    return s;
  }
  AudioSystem* audio = nullptr;
};

TEST(ClipSynthTest, ClipsAreSynthesisedDeterministicallyWithinRange) {
  auto a = SynthesizeGameClips(22050);
  auto b = SynthesizeGameClips(22050);
  const std::vector<std::string> names = {
      "EngineHum", "PlowScrape", "CoinChime", "PickUp", "Notification", "DumpRumble", "CoinTick", "RescueCar",
      "RescueBus", "RescuePet", "RescuePassenger", "SupplyDelivered", "PlaneLanded", "PlaneDeparted", "LevelComplete",
      "Unlock", "FullWarning", "Purchase", "BoostEnd", "UiClick", "Wind"};
  ASSERT_EQ(a.size(), names.size());
  EXPECT_EQ(GameClipNames(), names);
  EXPECT_EQ(SynthesizeGameClip("NoSuchClip", 22050), nullptr);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->name, names[i]);
    ASSERT_FALSE(a[i]->samples.empty());
    EXPECT_EQ(a[i]->samples, b[i]->samples) << names[i];
    // Made alone on first use, a clip has the same samples as in the whole set.
    std::shared_ptr<AudioClip> one = SynthesizeGameClip(names[i], 22050);
    ASSERT_NE(one, nullptr) << names[i];
    EXPECT_EQ(one->samples, a[i]->samples) << names[i];
    float peak = 0;
    for (float s : a[i]->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, 1.0f) << names[i];
    EXPECT_GT(peak, 0.05f) << names[i] << " is audible";
  }
}

TEST(ClipSynthTest, LoopsJoinWithoutASeam) {
  // The step across a loop's seam is no larger than the steps inside it.
  for (auto& c : SynthesizeGameClips(22050)) {
    if (c->name != "EngineHum" && c->name != "Wind") continue;
    const auto& s = c->samples;
    float largest = 0;
    for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largest) << c->name;
  }
}

TEST_F(AudioTest, OneShotEndsAfterItsLengthLoopKeepsPlaying) {
  auto& chime = Source("CoinChime");      // 0.5 s
  auto& hum = Source("EngineHum", true);  // loops
  chime.Play();
  hum.Play();
  EXPECT_TRUE(chime.IsPlaying());
  Frames(27);  // 0.45 s
  EXPECT_TRUE(chime.IsPlaying());
  EXPECT_GT(audio->LastPeak(), 0.0f);
  Frames(6);   // 0.55 s
  EXPECT_FALSE(chime.IsPlaying());
  Frames(120);
  EXPECT_TRUE(hum.IsPlaying());
  hum.Stop();
  EXPECT_FALSE(hum.IsPlaying());
  Frames(2);  // the stop fades out within the first
  EXPECT_EQ(audio->LastPeak(), 0.0f);
  EXPECT_EQ(audio->SamplesMixed(), static_cast<uint64_t>(155 * 22050.0 / 60.0))
      << "the null device advances by the frame time, without drift";
}

TEST_F(AudioTest, MuteSilencesOutputButKeepsPlayback) {
  audio->Muted(true);
  auto& hum = Source("EngineHum", true);
  hum.Play();
  Frames(10);
  EXPECT_TRUE(hum.IsPlaying());
  EXPECT_EQ(audio->LastPeak(), 0.0f);
  audio->Muted(false);
  Frames(1);
  EXPECT_GT(audio->LastPeak(), 0.0f);
}

TEST_F(AudioTest, OutOfFocusTheOutputIsSilentAndResumesWhereItWas) {
  auto& hum = Source("EngineHum", true);
  hum.Play();
  Frames(2);
  ASSERT_GT(audio->LastPeak(), 0.0f);
  const uint64_t mixed = audio->SamplesMixed();
  engine->SetFocus(false);
  EXPECT_FALSE(audio->Focused());
  Frames(30);
  EXPECT_EQ(audio->SamplesMixed(), mixed) << "no game time passes, so nothing is mixed";
  engine->SetFocus(true);
  EXPECT_TRUE(audio->Focused());
  Frames(2);
  EXPECT_TRUE(hum.IsPlaying());
  EXPECT_GT(audio->LastPeak(), 0.0f);
}

TEST_F(AudioTest, SourceStopsWhenDisabledOrDestroyedAndMissingClipsAreIgnored) {
  auto& hum = Source("EngineHum", true);
  hum.Play();
  hum.gameObject().SetActive(false);
  EXPECT_FALSE(hum.IsPlaying());
  EXPECT_EQ(audio->ActiveVoices(), 0u);

  auto& ghost = Source("NoSuchClip");
  ghost.Play();
  EXPECT_FALSE(ghost.IsPlaying());

  auto& scrape = Source("PlowScrape", true);
  scrape.Play();
  scenes().Destroy(scrape.gameObject());
  Frames(1);
  EXPECT_EQ(audio->ActiveVoices(), 0u);
}

TEST_F(AudioTest, VolumeAndPointOneShotsScaleTheOutput) {
  auto& hum = Source("EngineHum", true);
  hum.Volume(1.0f);
  hum.Play();
  Frames(1);
  float full = audio->LastPeak();
  hum.Volume(0.25f);
  Frames(2);  // volume changes are ramped over the first
  EXPECT_NEAR(audio->LastPeak(), full * 0.25f, full * 0.05f);
  hum.Stop();

  audio->ListenerPosition(Vec3(0));
  auto nearId = audio->PlayClipAtPoint("EngineHum", Vec3(0));
  Frames(1);
  float nearPeak = audio->LastPeak();
  audio->Stop(nearId);
  audio->PlayClipAtPoint("EngineHum", Vec3(60, 0, 0));  // 1 / (1 + 3)
  Frames(2);
  EXPECT_NEAR(audio->LastPeak(), nearPeak / 4, nearPeak * 0.05f);
}

}  // namespace
}  // namespace pt
