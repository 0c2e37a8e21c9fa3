#pragma once
// The game's sound director, on the long-lived services object. It plays:
// - the truck's engine, a loop whose pitch and level follow the truck's speed (idle when still,
//   a rise while accelerating), under the plow's own sound;
// - one sound per game event, subscribed when a level loads: coins (a chime sized by the amount;
//   a sale's coins tick in), a fanfare per kind of rescue, a horn when a waiting vehicle is freed,
//   the zone and toll unlocks, the "full" warning, upgrade purchases, the end of a boost, the
//   level's completion, and one tap for every button;
// - the level's music and ambience (its LevelAmbience), crossfaded when a level loads.
// The music is ducked while a rewarded video shows, and plays on quietly while the game is paused
// (the pause panel's volume rows can be judged by ear); the game's effects hold still then.
// The player's music and effects volumes are kept in the preferences ("MusicVolume" and
// "EffectsVolume", percent) and applied to the mixer; the debug overlay (F1) has a sound panel.
#include <cstdint>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Event.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace pt {

class GameObject;
class GameManager;
class PlayerCarController;
class TutorialManager;

class GameSounds : public Component {
 public:
  // The live director; absent once its object is destroyed.
  static Ref<GameSounds> instance;

  float engineVolume = 0.45f;     // engine level at full speed and throttle, [0, 1]
  float engineIdlePitch = 0.7f;   // pitch standing still
  float engineTopPitch = 1.5f;    // pitch at engineTopSpeed
  float engineTopSpeed = 14;      // world units a second
  float crossfadeSeconds = 2.5f;  // music and ambience change over this long at a level load

  static constexpr float kPausedMusicGain = 0.3f;  // the music while paused (-10.5 dB)
  static constexpr float kVideoMusicGain = 0.1f;   // the music while a rewarded video shows (-20 dB)
  static constexpr float kFreedCueGap = 0.3f;      // seconds: a line of vehicles let go sounds once

  // The player's volumes in [0, 1]; setting one applies it and stores it in the preferences.
  float MusicVolume() const;
  void MusicVolume(float v);
  float EffectsVolume() const;
  void EffectsVolume(float v);
  // Click actions for volume buttons: one tenth up or down.
  void MusicUp() { MusicVolume(MusicVolume() + 0.1f); }
  void MusicDown() { MusicVolume(MusicVolume() - 0.1f); }
  void EffectsUp() { EffectsVolume(EffectsVolume() + 0.1f); }
  void EffectsDown() { EffectsVolume(EffectsVolume() - 0.1f); }

  // The coins of a payout: a sale's coins tick in, other payouts chime (more chimes for more).
  void PlayCoins(int32_t amount, bool sale);
  // A one-shot effect by clip name; the interface bus keeps playing while the game is paused.
  void PlayEffect(const std::string& clip, float volume = 1, float pitch = 1, float delay = 0,
                  AudioBus bus = AudioBus::Effects);

  // The engine loop's voice (0 while no truck is in the scene).
  AudioSystem::VoiceId EngineVoice() const { return engine_; }
  AudioSystem::VoiceId MusicVoice() const { return music_; }
  AudioSystem::VoiceId AmbienceVoice() const { return ambience_; }

  static void Reflect(Fields<GameSounds>& f);
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;

 private:
  void HandleSceneLoaded();
  // The rewarded video's start ducks the music; its end, or a failure to show it, restores it.
  void ListenToVideos();
  void VideoShowing(bool showing);
  void PlayFreed();
  void ListenToLevel();
  // Fades the current loop out and `clip` in, or just to the new volume when it is the same clip.
  void ChangeLoop(AudioSystem::VoiceId& voice, std::string& current, const std::string& clip, float volume,
                  AudioBus bus);
  void UpdateEngine(float dt);
  void DrawPanel();

  Ref<GameObject> truck_;
  Ref<PlayerCarController> car_;
  Ref<GameManager> listenedGm_;
  Ref<TutorialManager> listenedTutorial_;
  Ref<PlayerCarController> listenedCar_;
  AudioSystem::VoiceId engine_ = 0, music_ = 0, ambience_ = 0;
  std::string musicClip_, ambienceClip_;
  Vec3 lastTruckPos_{0};
  float speed_ = 0, throttle_ = 0;
  bool havePos_ = false;
  int sceneLoadedId_ = 0, clickId_ = 0, freedId_ = 0, panel_ = 0;
  int videoShownId_ = 0, videoHiddenId_ = 0, videoFailedId_ = 0;
  double lastFreed_ = -1;  // game time of the last freed vehicle's horn
};

}  // namespace pt
