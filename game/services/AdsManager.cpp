/*
 * Ties one rewarded ad unit to the SDK's events so that a new video is requested after the last
 * one was shown or failed. InitializeRewardedAds subscribes and makes the first load; from then on
 * the handlers drive the cycle, with a failed load scheduling a delayed retry and a hidden or
 * undisplayable ad loading the next at once. Showing is separate: PlayRewardedVideoAd displays a
 * ready video, and the reward event runs the action installed at that moment, so the action must
 * be set before the reward arrives.
 */
#include "game/services/AdsManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/services/ServicesModule.h"

namespace pt {

Ref<AdsManager> AdsManager::instance;

AdsManager::AdsManager() {
  // The identifiers are copied once, at construction; if the services system does not exist yet
  // they keep their defaults, and later account changes are not picked up.
  if (ServicesSystem* s = ServicesSystem::Find()) {
    const AccountSettings& a = s->Accounts();
    bannerID_Android = a.bannerID_Android;
    interstitialID_Android = a.interstitialID_Android;
    rvID_Android = a.rvID_Android;
    bannerID_iOS = a.bannerID_iOS;
    interstitialID_iOS = a.interstitialID_iOS;
    rvID_iOS = a.rvID_iOS;
  }
}

void AdsManager::Reflect(Fields<AdsManager>& f) { f.Field("retryAttempt", &AdsManager::retryAttempt); }

void AdsManager::OnCreate() { instance = this; }

// The subscribed lambdas capture this, so they must leave the SDK's lists before the object goes
// away.
void AdsManager::OnDestroy() { Unsubscribe(); }

void AdsManager::Unsubscribe() {
  ServicesSystem* s = ServicesSystem::Find();
  // The list is filled in a single assignment, so it holds either nothing or all eight ids.
  // Without a services system there is no event to remove them from, and they are simply dropped.
  if (!s || subscriptions_.size() != 8) {
    subscriptions_.clear();
    return;
  }
  // Each index must match the position of its Add call in InitializeRewardedAds, since an id
  // belongs to the event that issued it. Adding or moving a handler means changing that list,
  // these indices and the 8 above together.
  auto& ev = s->Ads().Rewarded;
  ev.OnAdLoaded.Remove(subscriptions_[0]);
  ev.OnAdLoadFailed.Remove(subscriptions_[1]);
  ev.OnAdDisplayed.Remove(subscriptions_[2]);
  ev.OnAdClicked.Remove(subscriptions_[3]);
  ev.OnAdRevenuePaid.Remove(subscriptions_[4]);
  ev.OnAdHidden.Remove(subscriptions_[5]);
  ev.OnAdDisplayFailed.Remove(subscriptions_[6]);
  ev.OnAdReceivedReward.Remove(subscriptions_[7]);
  subscriptions_.clear();
}

void AdsManager::InitializeRewardedAds() {
  ServicesSystem* s = ServicesSystem::Find();
  if (!s) return;
  // Dropping earlier subscriptions first keeps a second call from running each handler twice,
  // which would also grant each reward twice.
  Unsubscribe();
  auto& ev = s->Ads().Rewarded;
  subscriptions_ = {
      ev.OnAdLoaded.Add([this](const std::string& u, const AdInfo& i) { OnRewardedAdLoadedEvent(u, i); }),
      ev.OnAdLoadFailed.Add([this](const std::string& u, const AdErrorInfo& e) { OnRewardedAdLoadFailedEvent(u, e); }),
      ev.OnAdDisplayed.Add([this](const std::string& u, const AdInfo& i) { OnRewardedAdDisplayedEvent(u, i); }),
      ev.OnAdClicked.Add([this](const std::string& u, const AdInfo& i) { OnRewardedAdClickedEvent(u, i); }),
      ev.OnAdRevenuePaid.Add([this](const std::string& u, const AdInfo& i) { OnRewardedAdRevenuePaidEvent(u, i); }),
      ev.OnAdHidden.Add([this](const std::string& u, const AdInfo& i) { OnRewardedAdHiddenEvent(u, i); }),
      ev.OnAdDisplayFailed.Add([this](const std::string& u, const AdErrorInfo& e, const AdInfo& i) {
        OnRewardedAdFailedToDisplayEvent(u, e, i);
      }),
      ev.OnAdReceivedReward.Add([this](const std::string& u, const AdReward& r, const AdInfo& i) {
        OnRewardedAdReceivedRewardEvent(u, r, i);
      }),
  };
  // The load comes after the subscriptions, because a failure nobody hears would schedule no
  // retry.
  LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() {
  if (ServicesSystem* s = ServicesSystem::Find()) s->Ads().LoadRewardedAd(rvID_Android);
}

bool AdsManager::IsRVReady() const {
  ServicesSystem* s = ServicesSystem::Find();
  return s && s->Ads().IsRewardedAdReady(rvID_Android);
}

void AdsManager::PlayRewardedVideoAd() {
  ServicesSystem* s = ServicesSystem::Find();
  if (s && s->Ads().IsRewardedAdReady(rvID_Android)) s->Ads().ShowRewardedAd(rvID_Android);
}

// A successful load ends the back-off, so the next failure waits 2 s again.
void AdsManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) { retryAttempt = 0; }

void AdsManager::OnRewardedAdLoadFailedEvent(const std::string&, const AdErrorInfo&) {
  ++retryAttempt;
  // The count is raised first, so the shortest wait is 2 s. A third failure in a row gives 2^3 = 8
  // s, and a tenth is capped at 2^6 = 64 s.
  float delay = std::pow(2.0f, static_cast<float>(std::min(6, retryAttempt)));
  Invoke("LoadRewardedAd", delay);
}

void AdsManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdErrorInfo&, const AdInfo&) {
  LoadRewardedAd();
}

void AdsManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {}

void AdsManager::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) { LoadRewardedAd(); }

void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&) {
  // Calling an empty std::function throws, so a reward that arrives with no action installed is
  // dropped.
  if (OnRVRewardReceived) {
    auto action = OnRVRewardReceived;  // the action may install a new one while it runs
    action();
  }
}

void AdsManager::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo&) {}

void AdsManager::Invoke(const std::string& method, float delay) {
  retryDelays_.push_back(delay);
  if (retryDelays_.size() > 64) retryDelays_.erase(retryDelays_.begin());  // a bounded history
  StartRoutine(InvokeAfter(method, delay));
}

// The name is taken by value because the routine outlives the caller's string across the wait, and
// a reference would dangle.
Routine AdsManager::InvokeAfter(std::string method, float delay) {
  co_await WaitForSeconds{delay};
  if (method == "LoadRewardedAd")
    LoadRewardedAd();
  else
    log::Warning("AdsManager: no operation named '" + method + "' to invoke");
}

}  // namespace pt
