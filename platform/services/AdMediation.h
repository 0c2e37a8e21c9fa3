#pragma once
// The rewarded-video ad mediation SDK as the game sees it. Events are raised on the main
// thread (from the frame loop), never inside the call that caused them.
#include <string>

#include "platform/services/Signal.h"

namespace pt {

struct AdInfo {
  std::string adUnitId;
  std::string networkName;
  double revenue = 0;
};
struct AdErrorInfo {
  int code = 0;
  std::string message;
};
struct AdReward {
  std::string label;
  int amount = 0;
};

struct RewardedAdEvents {
  Signal<const std::string&, const AdInfo&> OnAdLoaded;
  Signal<const std::string&, const AdErrorInfo&> OnAdLoadFailed;
  Signal<const std::string&, const AdInfo&> OnAdDisplayed;
  Signal<const std::string&, const AdInfo&> OnAdClicked;
  Signal<const std::string&, const AdInfo&> OnAdRevenuePaid;
  Signal<const std::string&, const AdInfo&> OnAdHidden;
  Signal<const std::string&, const AdErrorInfo&, const AdInfo&> OnAdDisplayFailed;
  Signal<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedReward;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  Signal<> OnSdkInitialized;
  RewardedAdEvents Rewarded;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void SetVerboseLogging(bool on) = 0;
  // Starts the SDK without an ad unit list; OnSdkInitialized follows.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ShowMediationDebugger() = 0;

  virtual void LoadRewardedAd(const std::string& adUnit) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnit) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnit) = 0;
};

}  // namespace pt
