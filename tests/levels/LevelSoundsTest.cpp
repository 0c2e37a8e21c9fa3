// The game's sounds on a shipped level: each game event is heard at once (the mixer is driven
// directly, no frame runs between the event and the render), taps and the freed car's horn stand
// clear of a playing mix, the engine follows the truck's speed, the level's music and wind
// crossfade at a level load, focus loss silences the game and the pause keeps only the music,
// quietly.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/sound/GameSounds.h"
#include "game/sound/LevelAmbience.h"
#include "game/truck/Collectible.h"
#include "game/ui/UIController.h"
#include "levels/LevelSceneFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/UiOverlayPresenter.h"
#include "platform/ui/Button.h"
#include "game/sound/SoundFigures.h"

namespace pt {
namespace {

using test::Db;
using test::Rms;

class GameSoundsTest : public test::LevelSceneTest {
 protected:
  GameSoundsTest() {
    audio = AudioSystem::Find();
    audio->Muted(false);
    // The shipped music is long to make; any loop stands in for it here.
    auto music = std::make_shared<AudioClip>(*audio->FindClip("EngineHum"));
    music->name = "Music";
    audio->AddClip(music);
    GameObject& o = scenes().PersistentScene().CreateObject("Sounds");
    sounds = &o.AddComponent<GameSounds>();
  }
  // Renders `seconds` of output in frame-sized blocks.
  std::vector<float> Render(float seconds) {
    std::vector<float> out;
    auto total = static_cast<size_t>(seconds * audio->SampleRate());
    while (out.size() < total) {
      audio->Mix(std::min<size_t>(367, total - out.size()));
      out.insert(out.end(), audio->LastMix().begin(), audio->LastMix().end());
    }
    return out;
  }
  // Only the events are heard: the music, wind and engine loops are stopped.
  void QuietLoops() {
    for (auto id : {sounds->MusicVoice(), sounds->AmbienceVoice(), sounds->EngineVoice()}) audio->Stop(id);
    sounds->engineVolume = 0;
    if (AudioSource* plow = Truck().audioSource.Get()) plow->volume = 0;
    Render(0.5f);
  }
  AudioSystem* audio = nullptr;
  GameSounds* sounds = nullptr;
};

TEST_F(GameSoundsTest, EveryGameEventIsHeardWithinAFifthOfASecond) {
  StartLevel(1);
  QuietLoops();
  const float quiet = Rms(Render(0.2f));
  EXPECT_LT(quiet, 0.002f);
  GameManager& gm = Gm();
  struct Case {
    const char* event;
    std::function<void()> raise;
  } cases[] = {
      {"coins (a rescue's payout)", [&] { gm.CurrentCoinAmount(gm.CurrentCoinAmount() + 20); }},
      {"coins (a big payout)", [&] { gm.CurrentCoinAmount(gm.CurrentCoinAmount() + 300); }},
      {"coins (a sale)",
       [&] {
         Truck().isDumping = true;
         gm.CurrentCoinAmount(gm.CurrentCoinAmount() + 50);
         Truck().isDumping = false;
       }},
      {"car rescued", [&] { gm.CarRescued(); }},
      {"bus rescued", [&] { gm.BusRescued(); }},
      {"pet rescued", [&] { gm.PetRescued(); }},
      {"passenger rescued", [&] { gm.PassengerRescued(); }},
      {"supply delivered", [&] { gm.SupplyDelivered(); }},
      {"plane landed", [&] { gm.PlaneLanded(); }},
      {"plane departed", [&] { gm.PlaneDeparted(); }},
      {"speed bought", [&] { gm.SpeedUpgraded(); }},
      {"plow bought", [&] { gm.PlowUpgraded(); }},
      {"truck bought", [&] { gm.TruckUpgraded(); }},
      {"boost ended", [&] { gm.BoosterEnded(); }},
      {"objectives completed", [&] { gm.ObjectivesCompleted(); }},
      {"toll unlocked", [&] { TutorialManager::instance->UnlockToll_1(); }},
      {"full warning",
       [&] {
         // A snowy cell met at full load, the way the truck's trigger meets it.
         auto& field = *Obj("Base Snow").GetComponent<SnowTriggersManagerPathfinding>();
         Truck().currentSnowAmount = Truck().maxSnowAmount;
         Truck().JoystickPointerDown();
         for (auto& cell : field.snowTriggers)
           if (Collider* c = cell.col.Get(); c && !Truck().isFull) Truck().OnTriggerBegin(*c);
         ASSERT_TRUE(Truck().isFull);
       }},
      {"pick-up",
       [&] {
         GameObject& o = scene().CreateObject("Pick-up");
         o.transform().Position(TruckObj().transform().Position() + Vec3(1, 0, 0));
         o.AddComponent<Collectible>().consumedAudio = "PickUp";
         Collider* body = TruckObj().GetComponent<Collider>();
         ASSERT_NE(body, nullptr);
         o.GetComponent<Collectible>()->OnTriggerBegin(*body);
       }},
      {"button click", [&] { ASSERT_TRUE(Obj("HUD").GetComponent<UIController>()->vibrationToggle->Click()); }},
      {"vehicle freed", [&] { NPCCarControllerPathfinding::OnAnyVehicleReleased.Invoke(); }},
  };
  for (auto& c : cases) {
    c.raise();
    const float rms = Rms(Render(0.2f));
    EXPECT_GT(rms, 0.02f) << c.event;
    Render(2.5f);  // let it ring out
  }
}

// Measured the way a listener's recording is: the first 50 ms of the sound against the second of
// mix before it (the level's music, here a stand-in loop, its wind and the idling engine), in dB. Every button's tap
// (RATE in the review dialog as well as the HUD's) and the freed car's horn rise as the reward cues do, 7 dB or more,
// and no more than 14 dB.
TEST_F(GameSoundsTest, TapsAndTheFreedHornStandClearOfThePlayingMix) {
  StartLevel(1);
  Steps(200);  // the level's music and wind have faded in
  UiOverlayPresenter presenter;
  struct Case {
    const char* sound;
    std::function<void()> make;
  } cases[] = {
      {"a HUD button's tap", [&] { ASSERT_TRUE(Obj("HUD").GetComponent<UIController>()->vibrationToggle->Click()); }},
      {"RATE's tap",
       [&] {
         presenter.ShowReviewDialog([](bool) {});
         GameObject* rate = scenes().FindByName("Rate");
         ASSERT_NE(rate, nullptr);
         ASSERT_TRUE(rate->GetComponent<Button>()->Click());
       }},
      {"a freed car's horn", [&] { NPCCarControllerPathfinding::OnAnyVehicleReleased.Invoke(); }},
      {"a rescue's fanfare (for comparison)", [&] { Gm().CarRescued(); }},
  };
  for (auto& c : cases) {
    const float mix = Db(Rms(Render(1.0f)));
    c.make();
    const float rise = Db(Rms(Render(test::kWindowSeconds))) - mix;
    EXPECT_GE(rise, 7.0f) << c.sound << " over a mix at " << mix << " dB";
    EXPECT_LE(rise, 14.0f) << c.sound << " over a mix at " << mix << " dB";
    Render(2.0f);
    Steps(30);
  }
}

TEST_F(GameSoundsTest, EnginePitchAndLevelRiseWithTheTrucksSpeed) {
  StartLevel(1);
  // The truck is carried at a set speed (kinematic, so nothing in the level slows it), from
  // the same start for each speed.
  Rigidbody* rb = TruckObj().GetComponent<Rigidbody>();
  rb->IsKinematic(true);
  const Vec3 start = TruckObj().transform().Position();
  auto drive = [&](float speed, int steps) {
    for (int i = 0; i < steps; ++i) {
      rb->MovePosition(rb->Position() + Vec3(speed * kDt, 0, 0));
      Steps(1);
    }
  };
  ASSERT_NE(sounds->EngineVoice(), 0u);
  float lastPitch = 0, lastVolume = 0;
  for (float speed : {0.0f, 3.0f, 6.0f, 9.0f, 12.0f}) {
    rb->Position(start);
    drive(speed, 60);
    const float pitch = audio->Pitch(sounds->EngineVoice());
    const float volume = audio->Volume(sounds->EngineVoice());
    if (speed == 0.0f) {
      EXPECT_NEAR(pitch, sounds->engineIdlePitch, 0.02f) << "idle when still";
    } else {
      EXPECT_GT(pitch, lastPitch + 0.05f) << speed;
      EXPECT_GT(volume, lastVolume) << speed;
    }
    lastPitch = pitch;
    lastVolume = volume;
  }

  // Gathering speed from standing, the pitch climbs step by step.
  rb->Position(start);
  drive(0, 60);
  std::vector<float> climb;
  for (int i = 1; i <= 30; ++i) {
    drive(0.3f * static_cast<float>(i), 1);
    climb.push_back(audio->Pitch(sounds->EngineVoice()));
  }
  for (size_t i = 1; i < climb.size(); ++i) EXPECT_GE(climb[i], climb[i - 1]) << i;
  EXPECT_GT(climb.back(), climb.front() + 0.2f);

  // Heard: the engine alone at speed crosses zero more often than at idle.
  for (auto id : {sounds->MusicVoice(), sounds->AmbienceVoice()}) audio->Stop(id);
  auto crossings = [&] {
    auto s = Render(0.5f);
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  };
  rb->Position(start);
  drive(12, 60);
  const int fast = crossings();
  drive(0, 60);
  const int idle = crossings();
  EXPECT_GT(fast, idle * 3 / 2) << "fast " << fast << ", idle " << idle;
}

TEST_F(GameSoundsTest, MusicAndWindFollowTheLevelLookAndCrossfadeAtALoad) {
  StartLevel(1);
  const auto music = sounds->MusicVoice(), wind = sounds->AmbienceVoice();
  ASSERT_NE(music, 0u);
  ASSERT_NE(wind, 0u);
  EXPECT_FLOAT_EQ(audio->Volume(wind), 0.5f);
  ASSERT_TRUE(scenes().LoadSceneNow(6));  // the night level
  Steps(1);
  EXPECT_EQ(sounds->MusicVoice(), music) << "the same track goes on across the load";
  EXPECT_EQ(sounds->AmbienceVoice(), wind);
  EXPECT_FLOAT_EQ(audio->Volume(wind), 0.25f) << "the night is quieter";
  EXPECT_FLOAT_EQ(audio->Volume(music), 0.28f);

  // A level with other loops: the old ones fade out while the new ones fade in.
  auto* look = scenes().FindObjectOfType<LevelAmbience>();
  ASSERT_NE(look, nullptr);
  look->ambience = "PlowScrape";
  scenes().OnSceneLoaded.Invoke();
  EXPECT_FALSE(audio->IsPlaying(wind));
  ASSERT_NE(sounds->AmbienceVoice(), wind);
  EXPECT_TRUE(audio->IsPlaying(sounds->AmbienceVoice()));
  const float first = Rms(Render(0.2f));
  Render(sounds->crossfadeSeconds);
  EXPECT_GT(Rms(Render(0.2f)), first);
}

TEST_F(GameSoundsTest, FocusLossSilencesTheGameAndThePauseKeepsTheMusicQuietly) {
  StartLevel(1);
  Steps(30);
  EXPECT_GT(Rms(Render(0.2f)), 0.005f) << "music, wind and the engine play";
  engine->SetFocus(false);
  Steps(2);
  EXPECT_EQ(audio->LastPeak(), 0.0f);
  engine->SetFocus(true);
  Steps(2);
  EXPECT_GT(audio->LastPeak(), 0.0f);

  // The music alone (the effects turned down a moment, the level's fade-in over), then the game
  // paused: the music plays on 10.5 dB down, the wind and the engine stand still, and a button's
  // tap is heard over it.
  Steps(150);
  audio->EffectsVolume(0);
  Render(0.1f);
  const float music = Rms(Render(0.5f));
  audio->EffectsVolume(1);
  engine->clock().TimeScale(0);
  Steps(2);
  Render(0.1f);
  const float paused = Rms(Render(0.5f));
  EXPECT_NEAR(Db(paused) - Db(music), Db(GameSounds::kPausedMusicGain), 0.3f) << "only the music, ducked";
  ASSERT_TRUE(Obj("HUD").GetComponent<UIController>()->vibrationToggle->Click());
  EXPECT_GT(Db(Rms(Render(test::kWindowSeconds))) - Db(paused), 10.0f) << "buttons tap clearly while paused";
  engine->clock().TimeScale(1);
  Steps(2);
  Render(0.1f);
  EXPECT_GT(Rms(Render(0.5f)), paused * 2) << "everything back";
}

TEST_F(GameSoundsTest, VolumesAreKeptInThePreferences) {
  StartLevel(1);
  sounds->MusicVolume(0.3f);
  sounds->EffectsDown();
  PreferenceStore& prefs = StorageSystem::Find()->Preferences();
  EXPECT_EQ(prefs.GetInt("MusicVolume"), 30);
  EXPECT_EQ(prefs.GetInt("EffectsVolume"), 90);
  EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.3f);
  sounds->MusicVolume(7);  // out of range: clamped
  EXPECT_EQ(prefs.GetInt("MusicVolume"), 100);

  // A new start reads them back.
  prefs.SetInt("MusicVolume", 45);
  scenes().Destroy(sounds->gameObject());
  Steps(1);
  audio->MusicVolume(1);
  scenes().PersistentScene().CreateObject("Sounds again").AddComponent<GameSounds>();
  EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.45f);
  EXPECT_FLOAT_EQ(audio->EffectsVolume(), 0.9f);
}

}  // namespace
}  // namespace pt
