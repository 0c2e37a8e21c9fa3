// The game's sounds on a shipped level: each game event is heard at once (the mixer is driven
// directly, no frame runs between the event and the render), the engine follows the truck's
// speed, the level's music and wind crossfade at a level load, and focus loss and the pause
// silence what they should.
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
#include "platform/ui/Button.h"

namespace pt {
namespace {

float Rms(const std::vector<float>& s) {
  double e = 0;
  for (float x : s) e += static_cast<double>(x) * x;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(e / static_cast<double>(s.size())));
}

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
  };
  for (auto& c : cases) {
    c.raise();
    const float rms = Rms(Render(0.2f));
    EXPECT_GT(rms, 0.02f) << c.event;
    Render(2.5f);  // let it ring out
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

TEST_F(GameSoundsTest, FocusLossAndThePauseSilenceTheGame) {
  StartLevel(1);
  Steps(30);
  EXPECT_GT(Rms(Render(0.2f)), 0.005f) << "music, wind and the engine play";
  engine->SetFocus(false);
  Steps(2);
  EXPECT_EQ(audio->LastPeak(), 0.0f);
  engine->SetFocus(true);
  Steps(2);
  EXPECT_GT(audio->LastPeak(), 0.0f);

  engine->clock().TimeScale(0);  // the game paused
  Steps(2);
  EXPECT_EQ(audio->LastPeak(), 0.0f);
  ASSERT_TRUE(Obj("HUD").GetComponent<UIController>()->vibrationToggle->Click());
  EXPECT_GT(Rms(Render(0.05f)), 0.01f) << "buttons still click while paused";
  engine->clock().TimeScale(1);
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
