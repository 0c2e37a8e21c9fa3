#include "game/services/PluginsManager.h"

#include <cmath>

#include "game/flow/AnalyticsSink.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/services/AdsManager.h"
#include "game/util/InputHooks.h"
#include "platform/core/Log.h"
#include "platform/render/PerformanceSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/services/ServicesModule.h"

namespace pt {

Ref<PluginsManager> PluginsManager::instance;

ScreenSize PerformanceResolution(ScreenSize screen) {
  auto scale = [](int v) {
    double x = v * 0.75;
    double lo = std::floor(x);
    double frac = x - lo;
    // The tie case looks at the whole part: 1366 gives 1024.5 and stays at the even 1024, while
    // 1914 gives 1435.5 and goes up to 1436.
    if (frac > 0.5 || (frac == 0.5 && std::fmod(lo, 2.0) != 0)) lo += 1;  // halves to even
    return static_cast<int>(lo);
  };
  return {scale(screen.width), scale(screen.height)};
}

bool DesignEventText(const std::string& eventName, const SaveGameData& d, std::string& text) {
  struct Row {
    const char* name;
    const char* prefix;
    // A pointer to member lets one row name the counter to read from whichever save is passed in.
    const int32_t SaveGameData::*value;  // null: nothing appended
  };
  static const Row kTable[] = {
      {"Truck", "Truck Unlocked", nullptr},
      {"Speed", "Speed Increased:", &SaveGameData::currentSpeedLevel},
      {"Size", "Plow Size Increased:", &SaveGameData::currentPlowLevel},
      {"Unblocked", "Car Unblocked:", &SaveGameData::carsUnblocked},
      {"Exit", "Car Exits:", &SaveGameData::carsExited},
      {"Pet", "Rescued pet:", &SaveGameData::petsRescued},
      {"Passenger", "Rescued Passenger:", &SaveGameData::passengersRescued},
      {"Supply", "Supply Delivered:", &SaveGameData::supplyDelivered},
      {"PlaneLanded", "Plane Landed:", &SaveGameData::planesLanded},
      {"PlaneDeparted", "Plane Departed:", &SaveGameData::planesDeparted},
      {"Level", "Level Completed:", &SaveGameData::currentLevel},
  };
  for (const Row& r : kTable) {
    // On a miss the loop runs out and text is left untouched, so callers must look at the result
    // first.
    if (eventName != r.name) continue;
    text = r.prefix;
    if (r.value) text += std::to_string(d.*r.value);
    return true;
  }
  return false;
}

void PluginsManager::Reflect(Fields<PluginsManager>& f) {
  f.Field("tapCount", &PluginsManager::tapCount).Field("tapTimer", &PluginsManager::tapTimer);
}

// The number in the text is the counter's value at the time of the call, so the save has to be
// updated before the event is logged.
void PluginsManager::LogEvent(const std::string& eventName) {
  std::string text;
  const SaveGameData& d = *SaveManager::data;
  if (!DesignEventText(eventName, d, text)) return;
  ServicesSystem* s = ServicesSystem::Find();
  if (!s) return;
  s->Analytics().DesignEvent(text);
  if (eventName == "Level") s->Publisher().LevelComplete(d.currentLevel, 1);
}

void PluginsManager::OnCreate() {
  instance = this;
  // The sink captures nothing and goes through instance, so a call that finds no live manager is
  // dropped.
  AnalyticsSink::logEvent = [](const std::string& eventName) {
    if (PluginsManager* pm = instance.Get()) pm->LogEvent(eventName);
  };
  Engine& engine = Engine::Current();
  // OnStart replaces the boot scene; without this the object, its subscription and its per-frame
  // check would go with it.
  engine.scenes().KeepAcrossLoads(gameObject());
  SetPerformance();
  // The callback captures this, so the id is kept for OnDestroy to unsubscribe.
  sceneLoadedId_ = engine.scenes().OnSceneLoaded.Add([this] { HandleSceneLoaded(); });

  ServicesSystem* s = ServicesSystem::Find();
  if (!s) {
    log::Warning("PluginsManager: no services installed; analytics and ads are off");
    return;
  }
  SocialService& social = s->Social();
  // Activation must follow initialization: it is immediate if the service is already up, otherwise
  // it waits for the completion callback.
  if (social.IsInitialized())
    social.ActivateApp();
  else
    social.Initialize([&social] { social.ActivateApp(); });

  AdMediation& ads = s->Ads();
  ads.OnSdkInitialized.Add([] {});
  // The key and user id are set before InitializeSdk, so that initialization starts with them in
  // place.
  ads.SetSdkKey(s->Accounts().adSdkKey);
  ads.SetUserId(s->DeviceUniqueIdentifier());
  ads.SetVerboseLogging(true);
  ads.InitializeSdk();

  if (auto* adsManager = gameObject().GetComponent<AdsManager>()) adsManager->InitializeRewardedAds();
}

void PluginsManager::OnStart() {
  Engine& engine = Engine::Current();
  if (ServicesSystem* s = ServicesSystem::Find()) {
    s->Analytics().Initialize();
    s->Publisher().GameStart();
    s->Publisher().HideDebugger();
    InitAttribution(s->Accounts().attributionAppToken);
    // Stays null when no services are installed, which makes RequestStoreReview end at once.
    _reviewManager = &s->StoreReview();
  }
  // A level already asked for (the --level option) wins over the saved one.
  if (engine.scenes().LoadPending()) return;
  // The saved level is used directly as a build list index: with five scenes, 0 to 4 load and 5 or
  // -1 stay here.
  const int level = SaveManager::data->currentLevel;
  if (level < 0 || level >= static_cast<int>(engine.scenes().BuildList().size())) {
    log::Warning("PluginsManager: the saved level " + std::to_string(level) +
                 " is not in the build list; staying in the boot scene");
    return;
  }
  engine.scenes().LoadScene(level);
}

void PluginsManager::OnUpdate() { MediationDebugCheck(); }

void PluginsManager::OnDestroy() {
  // The engine may already be gone at shutdown, and an id of 0 means nothing was subscribed.
  if (Engine* e = Engine::CurrentOrNull(); e && sceneLoadedId_) e->scenes().OnSceneLoaded.Remove(sceneLoadedId_);
  sceneLoadedId_ = 0;
}

void PluginsManager::SetPerformance() {
  PerformanceSettings::QualityLevel(1);
  ScreenSize screen{1920, 1080};
  if (RenderSystem* r = RenderSystem::Find()) screen = {r->ScreenWidth(), r->ScreenHeight()};
  lastResolution_ = PerformanceResolution(screen);
  // On the desktop the window keeps its size: the frame is drawn at 75 % and scaled up to it.
  PerformanceSettings::RenderScale(0.75f);
  PerformanceSettings::TargetFrameRate(60);
  PerformanceSettings::SleepTimeout(-1);
}

void PluginsManager::InitAttribution(const std::string& appToken) {
  ServicesSystem* s = ServicesSystem::Find();
  if (!s) return;
  AttributionConfig config;
  config.appToken = appToken;
  config.environment = AttributionEnvironment::Production;
  config.allowSuppressLogLevel = true;
  config.logLevel = AttributionLogLevel::Info;
  config.sendInBackground = true;
  // The agent gets an object of its own in this object's scene, and exists before Start is called.
  GameObject& agent = gameObject().GetScene().CreateObject("Attribution");
  agent.AddComponent<AttributionAgent>();
  s->Attribution().Start(config);
}

void PluginsManager::HandleSceneLoaded() {
  if (ServicesSystem* s = ServicesSystem::Find()) s->Publisher().HideDebugger();
  if (AdsManager::instance) AdsManager::instance->LoadRewardedAd();
  if (SaveManager::data->currentLevel == 2) AskForReviewAtACalmMoment();
}

// The review prompt covers the screen, so it waits for a calm moment of the level-2 scene: a
// few seconds after the level's first sale (the truck stands parked, the sale's own offer has
// gone), never over the level's first seconds or mid-drive. A level without a game manager
// asks for none.
void PluginsManager::AskForReviewAtACalmMoment() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  Ref<PluginsManager> self = this;
  Ref<GameManager> level = gm;
  auto asked = std::make_shared<bool>(false);
  gm->OnSnowDumped.Add([self, level, asked] {
    if (*asked) return;
    *asked = true;
    if (PluginsManager* p = self.Get()) p->StartRoutine(p->ReviewAfterSale(level));
  });
}

Routine PluginsManager::ReviewAfterSale(Ref<GameManager> level) {
  co_await WaitForSeconds{kReviewAfterSaleSeconds};
  if (level && !level.Get()->levelCompleted) StartRoutine(RequestStoreReview());
}

// Runs in two waits: first for the review ticket, then for the prompt launched with it. The
// callbacks only set flags in the shared request, and the routine resumes once its condition sees
// them.
Routine PluginsManager::RequestStoreReview() {
  if (!_reviewManager) co_return;
  // The state is shared with the SDK callbacks, which may outlive this routine if the object
  // goes first; the wait conditions only look at it through the routine's own reference.
  std::shared_ptr<ReviewRequest> req = std::make_shared<ReviewRequest>();
  ReviewRequest* r = req.get();
  _reviewManager->RequestReviewFlow([req](ReviewError e, std::shared_ptr<ReviewInfo> t) {
    req->error = e;
    req->ticket = std::move(t);
    req->requested = true;
  });
  // Named awaiters: GCC 12 destroys a temporary awaiter of a co_await twice.
  WaitUntil requested{[r] { return r->requested; }};
  co_await requested;
  // A failed request ends here, before _reviewInfo is touched and without a prompt.
  if (r->error != ReviewError::NoError) co_return;
  // The member holds the ticket while the prompt is up and is released after the launch callback.
  _reviewInfo = r->ticket;
  _reviewManager->LaunchReviewFlow(_reviewInfo, [req] { req->launched = true; });
  WaitUntil launched{[r] { return r->launched; }};
  co_await launched;
  _reviewInfo = nullptr;
}

// The window runs on its own clock rather than from the first press, so six presses before a reset
// and five after it do not add up. The reset comes before the press test, so a press in the reset
// frame counts as the first of the new window.
void PluginsManager::MediationDebugCheck() {
  if (tapTimer < 5.0f) {
    tapTimer += Engine::Current().clock().DeltaTime();
  } else {
    tapCount = 0;
    tapTimer = 0.0f;
  }
  if (InputHooks::PrimaryPressed()) {
    ++tapCount;
    if (tapCount > 10) {
      // Counting starts over: the tap that closes the screen (and the ones after it) must not
      // open it again; another eleven presses do.
      tapCount = 0;
      if (ServicesSystem* s = ServicesSystem::Find()) s->Ads().ShowMediationDebugger();
    }
  }
}

}  // namespace pt
