#pragma once
// The long-lived services object of the boot scene: applies the performance settings, starts
// the social, ad, analytics and attribution services and the publisher's kit, loads the saved
// level, and after every scene load hides the kit's debugger, asks for a fresh rewarded video
// and, on level 2, for the store's review prompt. Gameplay sends analytics only through
// LogEvent. Eleven presses within one fixed 5-second window open the ad debugger (once: the
// count then starts over, so the tap that closes it does not open it again).
#include <memory>
#include <string>

#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"
#include "platform/routine/Routine.h"
#include "platform/services/LocalSdks.h"

namespace pt {

struct SaveGameData;

// Render resolution for a screen: 75 % of each axis, rounded to the nearest integer with
// halves to even (2400 x 1080 -> 1800 x 810).
struct ScreenSize {
  int width = 0, height = 0;
  bool operator==(const ScreenSize&) const = default;
};
ScreenSize PerformanceResolution(ScreenSize screen);

// The design-event text LogEvent sends for an event name ("Speed" with speed level 3 ->
// "Speed Increased:3"); false for a name outside the table (exact, case-sensitive match).
bool DesignEventText(const std::string& eventName, const SaveGameData& data, std::string& text);

class GameManager;

class PluginsManager : public Behaviour {
 public:
  static Ref<PluginsManager> instance;

  StoreReviewService* _reviewManager = nullptr;
  std::shared_ptr<ReviewInfo> _reviewInfo;
  int32_t tapCount = 0;
  float tapTimer = 0.0f;

  static void Reflect(Fields<PluginsManager>& f);

  // One analytics design event for a name of the table; "Level" also reports the level to the
  // publisher's kit. Any other name does nothing.
  void LogEvent(const std::string& eventName);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // The last resolution SetPerformance chose (for the debug overlay and tests).
  ScreenSize LastResolution() const { return lastResolution_; }

  void SetPerformance();
  void InitAttribution(const std::string& appToken);
  void HandleSceneLoaded();
  Routine RequestStoreReview();
  // Seconds after the level-2 scene's first sale at which the review is asked for (past the
  // sale's own 4 s reward offer).
  static constexpr float kReviewAfterSaleSeconds = 5;
  void MediationDebugCheck();

 private:
  void AskForReviewAtACalmMoment();
  Routine ReviewAfterSale(Ref<GameManager> level);
  struct ReviewRequest {
    bool requested = false;
    bool launched = false;
    ReviewError error = ReviewError::NoError;
    std::shared_ptr<ReviewInfo> ticket;
  };
  int sceneLoadedId_ = 0;
  ScreenSize lastResolution_;
};

}  // namespace pt
