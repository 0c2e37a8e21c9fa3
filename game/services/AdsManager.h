#pragma once
// The gateway to the rewarded-video ad SDK: keeps one rewarded video loaded, retries failed
// loads with a back-off of 2, 4, 8, 16, 32 and then 64 seconds, reloads after each showing and
// runs the one reward action (OnRVRewardReceived) when the SDK reports a reward.
#include <functional>
#include <string>
#include <vector>

#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"
#include "platform/routine/Routine.h"
#include "platform/services/AdMediation.h"

namespace pt {

class AdsManager : public Behaviour {
 public:
  static Ref<AdsManager> instance;

  // The reward action: replaced by every offer acceptance, never cleared after use.
  std::function<void()> OnRVRewardReceived;
  // Ad unit identifiers, filled from the account settings; only rvID_Android is used.
  std::string bannerID_Android, interstitialID_Android, rvID_Android;
  std::string bannerID_iOS, interstitialID_iOS, rvID_iOS;
  int32_t retryAttempt = 0;

  AdsManager();
  static void Reflect(Fields<AdsManager>& f);

  // Subscribes the eight rewarded-ad handlers, then loads.
  void InitializeRewardedAds();
  void LoadRewardedAd();
  bool IsRVReady() const;
  // Shows the video if one is ready; otherwise nothing.
  void PlayRewardedVideoAd();

  // SDK event handlers.
  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const AdErrorInfo& error);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const AdErrorInfo& error, const AdInfo& info);
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedAdHiddenEvent(const std::string& adUnitId, const AdInfo& info);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward, const AdInfo& info);
  void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& info);

  // Delays of the retries scheduled so far, in seconds (for the debug overlay and tests).
  const std::vector<float>& ScheduledRetryDelays() const { return retryDelays_; }

  void OnCreate() override;
  void OnDestroy() override;

 private:
  // A single delayed call of the named operation ("LoadRewardedAd").
  void Invoke(const std::string& method, float delay);
  Routine InvokeAfter(std::string method, float delay);
  void Unsubscribe();
  std::vector<float> retryDelays_;
  std::vector<int> subscriptions_;  // in subscription order: loaded ... reward received
};

}  // namespace pt
