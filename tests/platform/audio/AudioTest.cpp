/*
 * Drives the mixer through AudioSource components and engine frames, and checks what comes out:
 * which sources still play, the peak of the last mix and how many samples were mixed. The fixture
 * registers the test clips and installs one AudioSystem in the engine; a test then sets up its
 * sources, steps Frames(n) to mix the time of those frames, and reads the results. Stops and
 * volume changes are ramped, so their effect on the peak is read a frame later. The catalogue test
 * stands apart: it makes its own AudioSystem objects and needs no engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "TestClips.h"
#include "support/EngineFixture.h"

namespace pt {
namespace {

class AudioTest : public test::EngineTest {
 protected:
  AudioTest() {
    test::RegisterTestClips();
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

// A registered recipe is made at the mixer's rate on first use and kept; a later registration
// under the same name replaces the recipe for mixers that have not made the clip yet.
TEST(ClipCatalogueTest, ARecipeIsMadeOnFirstUseAtTheMixersRateAndKept) {
  // The recipe holds `made` by reference and the catalogue is shared by all mixers, so it must not
  // run once this test has returned. The second registration below replaces it.
  int made = 0;
  RegisterClipRecipe("TestCount", [&made](int rate) {
    ++made;
    return MakeClip("TestCount", rate, 0.25f);
  });
  AudioConfig config;
  config.sampleRate = 16000;
  AudioSystem a(config);
  EXPECT_EQ(made, 0) << "nothing is made before it is used";
  std::shared_ptr<AudioClip> clip = a.FindClip("TestCount");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->sampleRate, 16000);
  EXPECT_EQ(clip->samples.size(), 4000u);
  EXPECT_EQ(a.FindClip("TestCount"), clip);
  EXPECT_EQ(made, 1);
  RegisterClipRecipe("TestCount", [](int rate) { return MakeClip("TestCount", rate, 0.5f); });
  // A new mixer has not made the clip yet, so it gets the new recipe: 0.5 s at 16000 is 8000
  // samples, while `a` keeps its 4000.
  EXPECT_EQ(AudioSystem(config).FindClip("TestCount")->samples.size(), 8000u);
  EXPECT_EQ(a.FindClip("NoSuchClip"), nullptr);
  // Recipes are clamped to full scale.
  RegisterClipRecipe("TestLoud", [](int rate) {
    auto c = MakeClip("TestLoud", rate, 0.1f);
    c->samples.assign(c->samples.size(), 3.0f);
    return c;
  });
  EXPECT_EQ(SynthesizeClip("TestLoud", 1000)->samples.front(), 1.0f);
}

TEST_F(AudioTest, OneShotEndsAfterItsLengthLoopKeepsPlaying) {
  auto& chime = Source("Chime");    // 0.5 s
  auto& hum = Source("Hum", true);  // loops
  chime.Play();
  hum.Play();
  EXPECT_TRUE(chime.IsPlaying());
  Frames(27);  // 0.45 s
  EXPECT_TRUE(chime.IsPlaying());
  EXPECT_GT(audio->LastPeak(), 0.0f);
  Frames(6);  // 0.55 s
  EXPECT_FALSE(chime.IsPlaying());
  Frames(120);
  EXPECT_TRUE(hum.IsPlaying());
  hum.Stop();
  EXPECT_FALSE(hum.IsPlaying());
  Frames(2);  // the stop fades out within the first
  EXPECT_EQ(audio->LastPeak(), 0.0f);
  // 27 + 6 + 120 + 2 = 155 frames of 367.5 samples give 56962.5, cut to 56962. Dropping the half
  // sample in each frame would give 155 * 367 = 56885.
  EXPECT_EQ(audio->SamplesMixed(), static_cast<uint64_t>(155 * 22050.0 / 60.0))
      << "the null device advances by the frame time, without drift";
}

TEST_F(AudioTest, MuteSilencesOutputButKeepsPlayback) {
  audio->Muted(true);
  auto& hum = Source("Hum", true);
  hum.Play();
  Frames(10);
  EXPECT_TRUE(hum.IsPlaying());
  EXPECT_EQ(audio->LastPeak(), 0.0f);
  audio->Muted(false);
  Frames(1);
  EXPECT_GT(audio->LastPeak(), 0.0f);
}

TEST_F(AudioTest, OutOfFocusTheOutputIsSilentAndResumesWhereItWas) {
  auto& hum = Source("Hum", true);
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
  auto& hum = Source("Hum", true);
  hum.Play();
  hum.gameObject().SetActive(false);
  EXPECT_FALSE(hum.IsPlaying());
  // Read with no frame in between: a source switched off must leave the count at once.
  EXPECT_EQ(audio->ActiveVoices(), 0u);

  auto& ghost = Source("NoSuchClip");
  ghost.Play();
  EXPECT_FALSE(ghost.IsPlaying());

  auto& hiss = Source("Hiss", true);
  hiss.Play();
  scenes().Destroy(hiss.gameObject());
  Frames(1);
  EXPECT_EQ(audio->ActiveVoices(), 0u);
}

TEST_F(AudioTest, VolumeAndPointOneShotsScaleTheOutput) {
  auto& hum = Source("Hum", true);
  hum.Volume(1.0f);
  hum.Play();
  Frames(1);
  // Hum is 120 Hz, two whole cycles a frame, so one frame is enough to show its full peak.
  float full = audio->LastPeak();
  hum.Volume(0.25f);
  Frames(2);  // volume changes are ramped over the first
  EXPECT_NEAR(audio->LastPeak(), full * 0.25f, full * 0.05f);
  hum.Stop();

  audio->ListenerPosition(Vec3(0));
  auto nearId = audio->PlayClipAtPoint("Hum", Vec3(0));
  Frames(1);
  float nearPeak = audio->LastPeak();
  audio->Stop(nearId);
  audio->PlayClipAtPoint("Hum", Vec3(60, 0, 0));  // 1 / (1 + 3)
  // The first frame still holds the fade-out of the near voice; the second has the far one alone.
  Frames(2);
  EXPECT_NEAR(audio->LastPeak(), nearPeak / 4, nearPeak * 0.05f);
}

}  // namespace
}  // namespace pt
