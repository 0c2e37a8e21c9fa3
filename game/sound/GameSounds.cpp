/*
 * Turns game events, level loads and the truck's motion into calls on the audio mixer. OnCreate
 * claims the shared instance, restores the stored volumes and subscribes to engine-wide events; a
 * scene load then finds the truck, hooks the level's objects and swaps the loops, and OnUpdate
 * bends the engine loop from frame to frame. Callbacks hold a Ref and test it, so one that
 * outlives the director does nothing. Mixer, storage and services are looked up when needed, as
 * they may be absent.
 */
#include "game/sound/GameSounds.h"

#include <algorithm>
#include <cmath>

#include "game/flow/GameManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/sound/LevelAmbience.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/truck/PlayerCarController.h"
#include "platform/render/DebugUi.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/services/ServicesModule.h"
#include "platform/storage/StorageModule.h"
#include "platform/ui/Button.h"

namespace pt {

Ref<GameSounds> GameSounds::instance;

namespace {
// Saved volumes are found by these names; under another name the player's setting would go unread
// and 100 percent be used.
constexpr const char* kMusicKey = "MusicVolume";
constexpr const char* kEffectsKey = "EffectsVolume";

// Rounds instead of cutting off, so 0.376 is kept as 38 and read back as 0.38.
int Percent(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 100)); }

// Writes only when the key is new or the whole percent changes: a drag from 0.501 to 0.504 stays
// at 50 and costs no write.
void Store(const char* key, float v) {
  StorageSystem* s = StorageSystem::Find();
  if (!s) return;
  PreferenceStore& prefs = s->Preferences();
  if (!prefs.HasKey(key) || prefs.GetInt(key) != Percent(v)) prefs.SetInt(key, Percent(v));
}

// A missing key counts as 100, and a stored number outside 0 to 100 is pulled into range. Without
// storage the volume is full.
float Stored(const char* key) {
  StorageSystem* s = StorageSystem::Find();
  if (!s) return 1;
  return static_cast<float>(std::clamp(s->Preferences().GetInt(key, 100), 0, 100)) / 100.0f;
}
}  // namespace

void GameSounds::Reflect(Fields<GameSounds>& f) {
  f.Field("engineVolume", &GameSounds::engineVolume)
      .Field("engineIdlePitch", &GameSounds::engineIdlePitch)
      .Field("engineTopPitch", &GameSounds::engineTopPitch)
      .Field("engineTopSpeed", &GameSounds::engineTopSpeed)
      .Field("crossfadeSeconds", &GameSounds::crossfadeSeconds)
      .Action("MusicUp", &GameSounds::MusicUp)
      .Action("MusicDown", &GameSounds::MusicDown)
      .Action("EffectsUp", &GameSounds::EffectsUp)
      .Action("EffectsDown", &GameSounds::EffectsDown);
}

float GameSounds::MusicVolume() const {
  AudioSystem* a = AudioSystem::Find();
  return a ? a->MusicVolume() : Stored(kMusicKey);
}

// Clamping here lets the step actions overshoot: 0.95 plus 0.1 becomes 1. The value is stored even
// when there is no mixer to apply it to.
void GameSounds::MusicVolume(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (AudioSystem* a = AudioSystem::Find()) a->MusicVolume(v);
  Store(kMusicKey, v);
}

float GameSounds::EffectsVolume() const {
  AudioSystem* a = AudioSystem::Find();
  return a ? a->EffectsVolume() : Stored(kEffectsKey);
}

void GameSounds::EffectsVolume(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (AudioSystem* a = AudioSystem::Find()) a->EffectsVolume(v);
  Store(kEffectsKey, v);
}

void GameSounds::OnCreate() {
  // Leaving before any subscription keeps the second one's ids at 0, so its OnDestroy has nothing
  // to unsubscribe.
  if (instance && instance.Get() != this) return;  // one director; a second stays silent
  instance = this;
  if (AudioSystem* a = AudioSystem::Find()) {
    a->MusicVolume(Stored(kMusicKey));
    a->EffectsVolume(Stored(kEffectsKey));
    a->PausedGain(AudioBus::Music, kPausedMusicGain);
  }
  Ref<GameSounds> self = this;
  sceneLoadedId_ = Engine::Current().scenes().OnSceneLoaded.Add([self] {
    if (GameSounds* g = self.Get()) g->HandleSceneLoaded();
  });
  // One tap for every button, on the bus that plays on while paused.
  clickId_ = Button::OnAnyClick.Add([self] {
    if (GameSounds* g = self.Get()) g->PlayEffect("UiClick", 1, 1, 0, AudioBus::Interface);
  });
  freedId_ = NPCCarControllerPathfinding::OnAnyVehicleReleased.Add([self] {
    if (GameSounds* g = self.Get()) g->PlayFreed();
  });
  ListenToVideos();
  // The debug overlay's (F1) sound panel: the two volumes, mute, the mixer's load.
  if (auto* rs = Engine::Current().GetSystem<RenderSystem>())
    panel_ = rs->AddDebugPanel("Sound", [self] {
      if (GameSounds* g = self.Get()) g->DrawPanel();
    });
}

// The sliders go through the director's setters, so a change is stored as well; mute goes to the
// mixer alone.
void GameSounds::DrawPanel() {
  AudioSystem* a = AudioSystem::Find();
  if (!a) return;
  float music = a->MusicVolume(), effects = a->EffectsVolume();
  if (DebugUi::SliderFloat("music volume", music, 0, 1)) MusicVolume(music);
  if (DebugUi::SliderFloat("effects volume", effects, 0, 1)) EffectsVolume(effects);
  bool muted = a->Muted();
  if (DebugUi::Checkbox("mute", muted)) a->Muted(muted);
  DebugUi::Text(std::to_string(a->ActiveVoices()) + " voices, last peak " + std::to_string(a->LastPeak()).substr(0, 4) +
                (a->Paused() ? ", paused" : ""));
}

void GameSounds::OnDestroy() {
  if (Engine* e = Engine::CurrentOrNull(); e && panel_)
    if (auto* rs = e->GetSystem<RenderSystem>()) rs->RemoveDebugPanel(panel_);
  panel_ = 0;
  if (Engine* e = Engine::CurrentOrNull(); e && sceneLoadedId_) e->scenes().OnSceneLoaded.Remove(sceneLoadedId_);
  if (clickId_) Button::OnAnyClick.Remove(clickId_);
  if (freedId_) NPCCarControllerPathfinding::OnAnyVehicleReleased.Remove(freedId_);
  sceneLoadedId_ = clickId_ = freedId_ = 0;
  // The three video ids are set together, so the first stands for all.
  if (ServicesSystem* s = ServicesSystem::Find(); s && videoShownId_) {
    auto& video = s->Ads().Rewarded;
    video.OnAdDisplayed.Remove(videoShownId_);
    video.OnAdHidden.Remove(videoHiddenId_);
    video.OnAdDisplayFailed.Remove(videoFailedId_);
  }
  videoShownId_ = videoHiddenId_ = videoFailedId_ = 0;
  AudioSystem* a = AudioSystem::Find();
  if (a)
    for (auto v : {engine_, music_, ambience_}) a->Stop(v);
  // A duplicate stops here, or its removal would clear the live director's instance and mixer
  // settings.
  if (instance.Get() != this) return;
  instance.Reset();
  if (a) {  // the mixer as it was without a director
    a->PausedGain(AudioBus::Music, 0);
    a->Duck(AudioBus::Music, 1);
  }
}

void GameSounds::PlayEffect(const std::string& clip, float volume, float pitch, float delay, AudioBus bus) {
  AudioSystem* a = AudioSystem::Find();
  if (!a) return;
  PlayParams p;
  p.volume = volume;
  p.pitch = pitch;
  p.delay = delay;
  p.bus = bus;
  a->Play(clip, p);
}

void GameSounds::ListenToVideos() {
  ServicesSystem* s = ServicesSystem::Find();
  if (!s) return;
  Ref<GameSounds> self = this;
  auto showing = [self](bool on) {
    if (GameSounds* g = self.Get()) g->VideoShowing(on);
  };
  auto& video = s->Ads().Rewarded;
  videoShownId_ = video.OnAdDisplayed.Add([showing](const std::string&, const AdInfo&) { showing(true); });
  // Closed (watched or skipped) or never shown: the music comes back.
  videoHiddenId_ = video.OnAdHidden.Add([showing](const std::string&, const AdInfo&) { showing(false); });
  videoFailedId_ =
      video.OnAdDisplayFailed.Add([showing](const std::string&, const AdErrorInfo&, const AdInfo&) { showing(false); });
}

void GameSounds::VideoShowing(bool showing) {
  if (AudioSystem* a = AudioSystem::Find()) a->Duck(AudioBus::Music, showing ? kVideoMusicGain : 1);
}

// A silent release does not restart the gap: of releases at 10.0, 10.2 and 10.35 seconds, the
// first and third sound. A negative lastFreed_ means none has sounded yet.
void GameSounds::PlayFreed() {
  const double now = Engine::Current().clock().Time();
  if (lastFreed_ >= 0 && now - lastFreed_ < kFreedCueGap) return;
  lastFreed_ = now;
  PlayEffect("CarFreed");
}

void GameSounds::PlayCoins(int32_t amount, bool sale) {
  if (amount <= 0) return;
  if (sale) {
    // One tick per five coins (3 to 14), rising a little, then the chime.
    const int ticks = std::clamp(amount / 5, 3, 14);
    for (int i = 0; i < ticks; ++i)
      PlayEffect("CoinTick", 0.7f, 1.0f + 0.02f * static_cast<float>(i), 0.055f * static_cast<float>(i));
    PlayEffect("CoinChime", 0.8f, 1.0f, 0.055f * static_cast<float>(ticks));
    return;
  }
  // Bigger payouts chime more often, each chime a third above the last.
  const int chimes = 1 + (amount >= 50 ? 1 : 0) + (amount >= 150 ? 1 : 0);
  for (int i = 0; i < chimes; ++i)
    PlayEffect("CoinChime", 0.8f, std::pow(1.26f, static_cast<float>(i)), 0.09f * static_cast<float>(i));
}

void GameSounds::HandleSceneLoaded() {
  SceneManager& scenes = Engine::Current().scenes();
  car_ = scenes.FindObjectOfType<PlayerCarController>();
  truck_ = car_ ? &car_->gameObject() : nullptr;
  // Motion starts afresh, so the truck's new place is not measured against its place in the last
  // level.
  havePos_ = false;
  speed_ = throttle_ = 0;
  ListenToLevel();

  AudioSystem* a = AudioSystem::Find();
  if (!a) return;
  // Where nothing is rendered (headless runs) the music is not even made.
  LevelAmbience* look = a->Rendering() ? scenes.FindObjectOfType<LevelAmbience>() : nullptr;
  // A scene without a LevelAmbience leaves the loops as they are.
  if (look) {
    ChangeLoop(music_, musicClip_, look->music, look->musicVolume, AudioBus::Music);
    ChangeLoop(ambience_, ambienceClip_, look->ambience, look->ambienceVolume, AudioBus::Effects);
  }
  // A hum still playing from the last level is kept. A new one starts at 0.4 of engineVolume and
  // the idle pitch, just what UpdateEngine gives a standing truck, so the first update makes no
  // jump.
  if (truck_ && !a->IsPlaying(engine_)) {
    PlayParams p;
    p.volume = engineVolume * 0.4f;
    p.pitch = engineIdlePitch;
    p.loop = true;
    p.fadeIn = 0.5f;
    engine_ = a->Play("EngineHum", p);
  } else if (!truck_) {
    a->Stop(engine_, 0.3f);
    engine_ = 0;
  }
}

// The caller must have found a mixer already. An empty clip name fades the old loop into silence,
// and `current` names a clip only while `voice` is not 0.
void GameSounds::ChangeLoop(AudioSystem::VoiceId& voice, std::string& current, const std::string& clip, float volume,
                            AudioBus bus) {
  AudioSystem* a = AudioSystem::Find();
  if (clip == current && a->IsPlaying(voice)) {
    a->FadeTo(voice, volume, crossfadeSeconds);
    return;
  }
  a->Stop(voice, crossfadeSeconds);
  PlayParams p;
  p.volume = volume;
  p.loop = true;
  p.bus = bus;
  p.fadeIn = crossfadeSeconds;
  voice = clip.empty() ? 0 : a->Play(clip, p);
  current = voice ? clip : std::string();
}

void GameSounds::ListenToLevel() {
  // Each level's objects are listened to once, however often a load is announced.
  GameManager* gm = GameManager::instance.Get();
  TutorialManager* tutorial = TutorialManager::instance.Get();
  PlayerCarController* car = car_.Get();
  // An object already hooked becomes null here and its block below is skipped; hooking it twice
  // would play its sounds twice.
  if (gm == listenedGm_.Get()) gm = nullptr;
  if (tutorial == listenedTutorial_.Get()) tutorial = nullptr;
  if (car == listenedCar_.Get()) car = nullptr;
  Ref<GameSounds> self = this;
  // Makes the handler for one clip. It keeps the bare pointer, so pass string literals, which live
  // as long as the program.
  auto play = [self](const char* clip) {
    return [self, clip] {
      if (GameSounds* g = self.Get()) g->PlayEffect(clip);
    };
  };
  if (gm) {
    listenedGm_ = gm;
    Ref<GameManager> gmRef = gm;
    // The handler reads the amount from the manager and looks up the truck when the event fires;
    // coins that come while it is dumping count as a sale.
    gm->OnCoinIncreased.Add([self, gmRef] {
      GameSounds* g = self.Get();
      GameManager* m = gmRef.Get();
      if (!g || !m) return;
      PlayerCarController* seller = g->car_.Get();
      g->PlayCoins(m->lastCoinChangeAmount, seller && seller->isDumping);
    });
    gm->OnCarRescued.Add(play("RescueCar"));
    gm->OnBusRescued.Add(play("RescueBus"));
    gm->OnPetRescued.Add(play("RescuePet"));
    gm->OnPassengerRescued.Add(play("RescuePassenger"));
    gm->OnSupplyDelivered.Add(play("SupplyDelivered"));
    gm->OnPlaneLanded.Add(play("PlaneLanded"));
    gm->OnPlaneDeparted.Add(play("PlaneDeparted"));
    for (Event* e : {&gm->OnSpeedUpgraded, &gm->OnPlowUpgraded, &gm->OnTruckUpgraded}) e->Add(play("Purchase"));
    gm->OnBoosterEnd.Add(play("BoostEnd"));
    gm->OnObjectivesCompleted.Add(play("Unlock"));
    gm->OnLevelCompleted.Add(play("LevelComplete"));
  }
  if (tutorial) {
    listenedTutorial_ = tutorial;
    tutorial->OnUnlocked.Add(play("Unlock"));
  }
  if (car) {
    listenedCar_ = car;
    car->OnFull.Add(play("FullWarning"));
  }
}

void GameSounds::OnUpdate() {
  const float dt = Engine::Current().clock().DeltaTime();
  // UpdateEngine divides by dt, so a frame in which no game time passes must be left out.
  if (dt > 0) UpdateEngine(dt);
}

void GameSounds::UpdateEngine(float dt) {
  GameObject* truck = truck_.Get();
  AudioSystem* a = AudioSystem::Find();
  if (!truck || !a) return;
  const Vec3 p = truck->transform().Position();
  a->ListenerPosition(p);
  // Speed from the distance moved (whatever moves the truck: driving, parking, the exit run),
  // smoothed over about an eighth of a second; a jump (a teleport, a load) counts as standing.
  float v = havePos_ ? glm::length(Vec3(p.x - lastTruckPos_.x, 0, p.z - lastTruckPos_.z)) / dt : 0.0f;
  // Above 60 units a second the smoothed speed is left unchanged for this frame. The position is
  // still taken over, so the next frame measures from the new place.
  if (v > 60) v = speed_;
  lastTruckPos_ = p;
  havePos_ = true;
  const float previous = speed_;
  // The cap at 1 prevents overshoot in long frames: at 0.02 seconds the speed closes 16 percent of
  // the gap, from 0.125 seconds on all of it.
  speed_ += (v - speed_) * std::min(1.0f, 8 * dt);
  const float accel = (speed_ - previous) / dt;
  // Gaining 6 units a second within a second counts as full throttle, 3 as half; slowing down
  // counts as none.
  throttle_ += (std::clamp(accel / 6.0f, 0.0f, 1.0f) - throttle_) * std::min(1.0f, 6 * dt);
  // The floor of 0.1 avoids dividing by an engineTopSpeed of 0.
  const float frac = std::clamp(speed_ / std::max(engineTopSpeed, 0.1f), 0.0f, 1.0f);
  // With the default settings a steady 7 units a second gives frac 0.5: pitch 0.7 + 0.8 * 0.5 =
  // 1.1 and, below, volume 0.45 * 0.625 = 0.28.
  a->SetPitch(engine_, engineIdlePitch + (engineTopPitch - engineIdlePitch) * frac + 0.15f * throttle_);
  a->SetVolume(engine_, std::clamp(engineVolume * (0.4f + 0.45f * frac + 0.3f * throttle_), 0.0f, 1.0f));
}

}  // namespace pt
