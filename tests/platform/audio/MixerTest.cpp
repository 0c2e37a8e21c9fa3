/*
 * Tests the mixer sample by sample, then the score reader and synthesiser that make its music.
 * Mixer tests start voices, pull the output with Render, which calls Mix directly and so moves the
 * sound on without an engine frame, and measure it with Peak, Rms and LargestStep. Where the
 * engine's clock or focus has to act on the mixer, Frames is run first. Ramps are given time to
 * finish before a level or exact silence is compared. The score tests feed JSON to LoadScore or
 * ParseScore and check the Score, the clip made from it or the error text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/ScoreSynth.h"
#include "platform/core/AssetReader.h"
#include "TestClips.h"
#include "support/EngineFixture.h"

namespace pt {
namespace {

// Has to equal the rate of a mixer installed with the default config, since Render and Constant
// turn seconds into sample counts with it.
constexpr int kRate = 22050;

std::shared_ptr<AudioClip> Constant(float value, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = "Constant";
  c->samples.assign(static_cast<size_t>(seconds * kRate), value);
  return c;
}

// Mixes `seconds` of output and keeps every sample.
std::vector<float> Render(AudioSystem& a, float seconds, size_t block = 367) {
  std::vector<float> out;
  auto total = static_cast<size_t>(seconds * kRate);
  while (out.size() < total) {
    // The last block is cut to what is left, so the result has exactly `total` samples: 0.3 s is
    // 6615, mixed as 18 blocks of 367 and one of 9. LastMix holds only the latest block, so it is
    // copied after each Mix.
    a.Mix(std::min(block, total - out.size()));
    out.insert(out.end(), a.LastMix().begin(), a.LastMix().end());
  }
  return out;
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float x : s) p = std::max(p, std::fabs(x));
  return p;
}
float Rms(const std::vector<float>& s) {
  // Summed in double so that small squares are not lost in a long sum; an empty vector gives 0
  // instead of a division by zero.
  double e = 0;
  for (float x : s) e += static_cast<double>(x) * x;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(e / static_cast<double>(s.size())));
}
// The measure of a click: a level of 0.8 cut to silence is a step of 0.8. Only steps between
// samples inside `s` count, and fewer than two samples give 0.
float LargestStep(const std::vector<float>& s) {
  float d = 0;
  for (size_t i = 1; i < s.size(); ++i) d = std::max(d, std::fabs(s[i] - s[i - 1]));
  return d;
}

class MixerTest : public test::EngineTest {
 protected:
  MixerTest() {
    test::RegisterTestClips();
    audio = &InstallAudio(*engine, {});
  }
  AudioSystem* audio = nullptr;
};

TEST_F(MixerTest, ManyOverlappingSoundsNeverClipAndTheVoiceLimitHolds) {
  // Every clip at full volume, three times over, with loops under them: far more than the
  // mixer may play, and a sum that would reach several times full scale.
  std::vector<AudioSystem::VoiceId> loops;
  for (const char* name : {"Hum", "Hiss"}) {
    PlayParams p;
    p.loop = true;
    loops.push_back(audio->Play(name, p));
  }
  for (int round = 0; round < 3; ++round)
    for (const char* name : {"Hum", "Hiss", "Chime", "Click", "Chime", "Click", "Chime", "Click", "Chime", "Click"})
      audio->Play(audio->FindClip(name), 1, 1.0f + 0.1f * round, false);
  // Twenty of these alone would add up to 20 * 0.9 = 18 times full scale.
  for (int i = 0; i < 20; ++i) audio->Play(Constant(0.9f, 0.5f), 1, 1, false);
  // Before anything is mixed the count may reach twice the limit; the plain limit is checked after
  // the two seconds of output below.
  EXPECT_LE(audio->ActiveVoices(), 2 * AudioSystem::kMaxVoices);
  auto out = Render(*audio, 2.0f);
  // Has to be checked apart from the peak: std::max(p, NaN) keeps p, so Peak passes over a NaN
  // sample.
  for (float x : out) ASSERT_TRUE(std::isfinite(x));
  EXPECT_LE(Peak(out), 1.0f);
  EXPECT_LE(Peak(out), AudioSystem::kCeiling + 1e-6f);
  EXPECT_GT(Rms(out), 0.1f) << "the limiter lowers the sum, it does not silence it";
  for (auto id : loops) EXPECT_TRUE(audio->IsPlaying(id)) << "one-shots make room; loops keep playing";
  EXPECT_LE(audio->ActiveVoices(), AudioSystem::kMaxVoices);
}

TEST_F(MixerTest, StartsEndsStopsAndVolumeChangesAreRampedNotCut) {
  // A constant clip is the worst case: without ramps its start, end and stop are full steps.
  struct Case {
    const char* what;
    std::function<void(AudioSystem&)> act;
  } cases[] = {
      {"start and end of a one-shot", [](AudioSystem& a) { a.Play(Constant(0.8f, 0.1f), 1, 1, false); }},
      {"stop of a loop",
       [](AudioSystem& a) {
         auto id = a.Play(Constant(0.8f, 0.1f), 1, 1, true);
         // Brings the voice past its start ramp, about 45 ms in, so that the stop acts on the full
         // level.
         a.Mix(1000);
         a.Stop(id);
       }},
      {"volume change",
       [](AudioSystem& a) {
         auto id = a.Play(Constant(0.8f, 0.1f), 1, 1, true);
         a.Mix(1000);
         // To a tenth: without a ramp the clip's 0.8 would drop to 0.08, a step of 0.72.
         a.SetVolume(id, 0.1f);
       }},
  };
  for (auto& c : cases) {
    // A new engine for each case, so no voice left from the case before is in the output. It owns
    // the state behind `a` and must outlive it.
    auto fresh = std::make_unique<Engine>();
    AudioSystem& a = InstallAudio(*fresh, {});
    c.act(a);
    auto out = Render(a, 0.3f);
    // A fortieth of the clip's level, 0.02 a sample: a straight ramp over the whole level must
    // take more than 40 samples, about 1.8 ms.
    EXPECT_LT(LargestStep(out), 0.8f / 40) << c.what;
  }
}

TEST_F(MixerTest, MuteFocusLossAndPauseSilenceTheRightSounds) {
  PlayParams music;
  music.loop = true;
  music.bus = AudioBus::Music;
  auto song = audio->Play("Hiss", music);
  PlayParams effect;
  effect.loop = true;
  auto hum = audio->Play("Hum", effect);
  Frames(2);
  EXPECT_GT(audio->LastPeak(), 0.05f);

  engine->SetFocus(false);
  Frames(3);
  EXPECT_EQ(audio->LastPeak(), 0.0f) << "focus loss";
  // Mixes directly, because frames out of focus pass no game time: the output must be silent even
  // when samples are asked for.
  EXPECT_EQ(Peak(Render(*audio, 0.5f)), 0.0f);
  engine->SetFocus(true);
  Frames(2);
  EXPECT_GT(audio->LastPeak(), 0.05f);

  audio->Muted(true);
  Frames(2);
  EXPECT_EQ(Peak(Render(*audio, 0.5f)), 0.0f) << "mute";
  audio->Muted(false);

  // Game time standing still pauses music and effects; an interface sound still plays.
  engine->clock().TimeScale(0);
  // Nothing here calls Paused(true); the mixer has to take the pause from the stopped clock while
  // frames run.
  Frames(2);
  EXPECT_TRUE(audio->Paused());
  EXPECT_EQ(Peak(Render(*audio, 0.2f)), 0.0f);
  PlayParams click;
  click.bus = AudioBus::Interface;
  audio->Play("Click", click);
  EXPECT_GT(Peak(Render(*audio, 0.05f)), 0.05f) << "the pause panel's clicks";
  engine->clock().TimeScale(1);
  Frames(2);
  EXPECT_TRUE(audio->IsPlaying(song));
  EXPECT_TRUE(audio->IsPlaying(hum));
  EXPECT_GT(audio->LastPeak(), 0.05f);

  // Bus volumes: music off leaves the effects.
  audio->Stop(hum);
  audio->MusicVolume(0);
  Frames(3);
  EXPECT_EQ(audio->LastPeak(), 0.0f);
  audio->MusicVolume(1);
  audio->EffectsVolume(0);
  Frames(3);
  EXPECT_GT(audio->LastPeak(), 0.05f);
}

TEST_F(MixerTest, DelayedAndFadedVoicesStartWhenAsked) {
  PlayParams p;
  p.delay = 0.1f;
  auto id = audio->Play("Chime", p);
  // A voice counts as playing during its delay. The chime is due at 0.1 s, so the first 0.09 s are
  // silent and the next 0.1 s contain its start.
  EXPECT_TRUE(audio->IsPlaying(id));
  EXPECT_EQ(Peak(Render(*audio, 0.09f)), 0.0f);
  EXPECT_GT(Peak(Render(*audio, 0.1f)), 0.1f);

  PlayParams slow;
  slow.loop = true;
  slow.fadeIn = 1.0f;
  auto hum = audio->Play("Hum", slow);
  // The chime would add to the levels measured next; the 0.05 s rendered after this lets its stop
  // ramp pass.
  audio->Stop(id);
  Render(*audio, 0.05f);
  float early = Rms(Render(*audio, 0.1f));
  Render(*audio, 1.0f);
  // The early window covers 0.05 to 0.15 s of a 1 s fade, where a straight fade averages about a
  // tenth of the level. By now the fade is over, so the ratio would be near ten; four is asked.
  EXPECT_GT(Rms(Render(*audio, 0.1f)), 4 * early);
  audio->FadeTo(hum, 0, 0.5f);
  Render(*audio, 0.6f);
  EXPECT_EQ(Peak(Render(*audio, 0.1f)), 0.0f);
  EXPECT_TRUE(audio->IsPlaying(hum)) << "a fade to 0 keeps the voice";
}

// What the pause and a duck do to each bus: a loop's level after the change, against its level
// before, reached by a ramp (no click) and undone the same way.
TEST_F(MixerTest, ThePauseAndDucksSetEachBusLevelByRamps) {
  constexpr float kHeld = -200;  // silent
  struct Case {
    const char* what;
    AudioBus bus;
    // `pausedGain` counts only while `paused` is true, `duck` in both states, and the two
    // multiply: 0.3 * 0.1 = 0.03, which is -30.46 dB.
    float pausedGain, duck;
    bool paused;
    float db;  // the level against the level before
  } cases[] = {
      {"music held by the pause", AudioBus::Music, 0, 1, true, kHeld},
      {"music playing on at 0.3 while paused", AudioBus::Music, 0.3f, 1, true, -10.46f},
      {"music ducked to 0.1", AudioBus::Music, 0, 0.1f, false, -20},
      {"music ducked while playing on paused", AudioBus::Music, 0.3f, 0.1f, true, -30.46f},
      {"effects held by the pause", AudioBus::Effects, 0, 1, true, kHeld},
      {"effects ducked to half", AudioBus::Effects, 0, 0.5f, false, -6.02f},
      {"interface sounds go on while paused", AudioBus::Interface, 1, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto fresh = std::make_unique<Engine>();
    AudioSystem& a = InstallAudio(*fresh, {});
    PlayParams p;
    p.loop = true;
    p.bus = c.bus;
    a.Play("Hum", p);
    Render(a, 0.1f);
    // Half a second of Hum is 60 whole cycles, 11025 samples, so the level does not depend on
    // where in the cycle the window starts. That matters because a held voice resumes at another
    // phase.
    const float before = Rms(Render(a, 0.5f));
    a.PausedGain(c.bus, c.pausedGain);
    a.Duck(c.bus, c.duck, 0.2f);
    a.Paused(c.paused);
    std::vector<float> change = Render(a, 0.3f);
    // Hum itself moves by up to 0.5 * 2 * pi * 120 / 22050 = 0.017 between samples, so 0.02 leaves
    // little room for a jump on top. The 0.3 s rendered cover the 0.2 s duck.
    EXPECT_LT(LargestStep(change), 0.02f) << "a ramp, not a cut";
    const float after = Rms(Render(a, 0.5f));
    // Silence has no finite level in decibels, so kHeld is a marker that selects an exact
    // comparison.
    if (c.db == kHeld)
      EXPECT_EQ(after, 0.0f);
    else
      EXPECT_NEAR(20 * std::log10(after / before), c.db, 0.1f);
    a.Paused(false);
    a.Duck(c.bus, 1, 0.2f);
    EXPECT_LT(LargestStep(Render(a, 0.3f)), 0.02f);
    EXPECT_NEAR(Rms(Render(a, 0.5f)), before, before * 0.01f) << "back to where it was";
  }
}

// A bus that plays on while paused moves on (a short sound ends); a held one stands still, also
// where nothing is rendered (headless runs).
TEST_F(MixerTest, APausedBusPlaysOnOrStandsStill) {
  for (bool rendering : {true, false}) {
    auto fresh = std::make_unique<Engine>();
    AudioConfig config;
    config.renderWithoutDevice = rendering;
    AudioSystem& a = InstallAudio(*fresh, config);
    a.PausedGain(AudioBus::Music, 0.3f);
    PlayParams music, effect;
    music.bus = AudioBus::Music;
    // The same 0.5 s clip on both buses, so only the paused gain sets them apart. The 60 frames
    // below last 1 s, long enough for a voice that moves on to end.
    const auto song = a.Play("Chime", music), hum = a.Play("Chime", effect);
    a.Paused(true);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(fresh->Frame(1.0 / 60));
    EXPECT_FALSE(a.IsPlaying(song)) << "rendering " << rendering;
    EXPECT_TRUE(a.IsPlaying(hum)) << "rendering " << rendering;
  }
}

TEST(ScoreTest, TheShippedScoreMakesASeamlessLoopOfItsLength) {
  Score score;
  std::string error;
  ASSERT_TRUE(LoadScore(PT_SOURCE_DIR "/assets/audio/music.json", score, error)) << error;
  auto clip = SynthesizeScore(score, "Music", kRate);
  EXPECT_NEAR(clip->Seconds(), score.loopBeats * 60 / score.tempo, 0.01f);
  EXPECT_GE(clip->Seconds(), 20.0f);
  const auto& s = clip->samples;
  float largest = 0;
  for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
  // When the loop wraps, the last sample is followed by the first; that step may be no larger than
  // the largest one inside the clip.
  EXPECT_LE(std::fabs(s.front() - s.back()), largest);
  EXPECT_NEAR(Peak(s), 0.8f, 1e-4f);
  EXPECT_EQ(SynthesizeScore(score, "Music", kRate)->samples, s) << "deterministic";
}

// A phone or browser build reads the score out of its app package: through the asset reader.
TEST(ScoreTest, TheScoreIsReadThroughTheInstalledAssetReader) {
  struct Packed : AssetReader {
    bool Read(const std::string& path, size_t, std::string& out, std::string& error) override {
      if (path != "pkg/audio/music.json") {
        error = path + ": file not found";
        return false;
      }
      out = R"({"tempo": 120, "loopBeats": 2, "voices": [{"instrument": "bell", "notes": "C4:2"}]})";
      return true;
    }
    bool Exists(const std::string& path) override { return path == "pkg/audio/music.json"; }
  } packed;
  Score score;
  std::string error;
  AssetReader::Install(&packed);
  const bool read = LoadScore("pkg/audio/music.json", score, error);
  // Taken out before the first ASSERT: a failed ASSERT leaves the test at once, and the installed
  // pointer would then outlive the local `packed`.
  AssetReader::Install(nullptr);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(score.loopBeats, 2);
  EXPECT_FALSE(LoadScore("pkg/audio/music.json", score, error)) << "no such file on disk";
  EXPECT_EQ(error, "pkg/audio/music.json: file not found");
}

TEST(ScoreTest, BadScoresNameTheFileAndField) {
  struct Case {
    const char* what;
    const char* text;
    // A part the error must contain, not the whole text, so the wording after it is free.
    const char* message;
  } cases[] = {
      {"not JSON", "{", "m.json: score: not a JSON object"},
      {"no tempo", R"({"loopBeats": 4, "voices": []})", "m.json: tempo:"},
      {"no voices", R"({"tempo": 80, "loopBeats": 4, "voices": []})", "m.json: voices:"},
      {"instrument", R"({"tempo": 80, "loopBeats": 4, "voices": [{"instrument": "kazoo", "notes": "C4:4"}]})",
       "m.json: voices[0].instrument:"},
      {"pitch", R"({"tempo": 80, "loopBeats": 4, "voices": [{"instrument": "pad", "notes": "H4:4"}]})",
       "voices[0].notes: note \"H4:4\": unknown pitch \"H4\""},
      {"beats", R"({"tempo": 80, "loopBeats": 4, "voices": [{"instrument": "pad", "notes": "C4:x"}]})",
       "voices[0].notes: note \"C4:x\": beats"},
      {"length", R"({"tempo": 80, "loopBeats": 4, "voices": [{"instrument": "bell", "notes": "C4:2 -:1"}]})",
       "voices[0].notes: the notes last 3 beats, the loop 4"},
      // A field of the wrong type is named, never an exception out of the JSON library.
      {"name a number",
       R"({"tempo": 80, "loopBeats": 4, "voices": [{"name": 0.16, "instrument": "pad", "notes": "C4:4"}]})",
       "m.json: voices[0].name: expected a text"},
  };
  for (auto& c : cases) {
    Score s;
    std::string error;
    EXPECT_FALSE(ParseScore(c.text, "m.json", s, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

// What a score may ask of the synthesiser at start-up is bounded: the number of notes, and the
// seconds the notes sound together (chords and tails counted). Just within each bound reads.
TEST(ScoreTest, ScoresBeyondTheSynthesisBoundsAreRefusedByName) {
  // `voices` voices of `notes` notes of `beats` beats each, at 300 beats a minute.
  auto score = [](const char* instrument, int notes, const char* pitch, double beats, int voices) {
    std::string line;
    for (int i = 0; i < notes; ++i) line += std::string(i ? " " : "") + pitch + ":" + std::to_string(beats);
    // The loop length is notes * beats, so the notes fill it exactly and only the bounds can
    // refuse the score. to_string keeps six decimals, enough for the 0.125 and 1 used here.
    std::string text = R"({"tempo": 300, "loopBeats": )" + std::to_string(notes * beats) + R"(, "voices": [)";
    for (int v = 0; v < voices; ++v)
      text += std::string(v ? "," : "") + R"({"instrument": ")" + instrument + R"(", "notes": ")" + line + "\"}";
    return text + "]}";
  };
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // "" when it reads
  } cases[] = {
      {"4096 notes", score("bass", 2048, "C2", 0.125, 2), ""},
      {"4098 notes", score("bass", 2049, "C2", 0.125, 2), "m.json: voices[1].notes: more than 4096 notes"},
      {"3520 s sounding", score("bell", 400, "C4+E4+G4+C5", 1, 1), ""},
      {"7040 s sounding", score("bell", 400, "C4+E4+G4+C5", 1, 2),
       "m.json: voices[1].notes: the notes sound for more than 3600 s"},
  };
  // Both bounds are totals over the voices, so the second voice is the one named: 2049 notes pass
  // alone, 4098 do not. In the bell rows 400 chords of 4 pitches make 1600 tones; 3520 s is 2.2 s
  // for each, of which the beat itself is 60 / 300 = 0.2 s.
  for (auto& c : cases) {
    Score s;
    std::string error;
    EXPECT_EQ(ParseScore(c.text, "m.json", s, error), *c.message == 0) << c.what << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace pt
