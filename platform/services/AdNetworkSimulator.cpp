/*
 * Plays the part of an ad network without any real one. Calls change the per-unit state in units_
 * and post their results to the callback queue, so listeners hear of them when the queue runs and
 * not inside the call. A load marks its unit ready, a show uses that up and hands the video to the
 * presenter, and the presenter's outcome comes back through the queue as events. The callbacks
 * keep a plain pointer to the simulator, which must therefore outlive them.
 */
#include "platform/services/AdNetworkSimulator.h"

#include <algorithm>

#include "platform/services/LocalLog.h"

namespace pt {
namespace {
// Ad unit identifiers are account settings: screens and logs show only their last four digits.
std::string Masked(const std::string& unit) {
  // "abcdef1234" shows as "****1234"; a unit of four characters or fewer is hidden entirely, since
  // its tail would be the whole of it.
  return unit.size() <= 4 ? std::string("****") : "****" + unit.substr(unit.size() - 4);
}
constexpr const char* kNetwork = "local simulator";
}  // namespace

AdNetworkSimulator::AdNetworkSimulator(CallbackQueue& queue, OverlayPresenter& presenter, AdSimulatorSettings settings)
    : queue_(queue), presenter_(&presenter), settings_(settings), random_(settings.seed) {}

void AdNetworkSimulator::Log(const std::string& line) const {
  if (verbose_) LogLocalService("ads", line, LogLevel::Debug);
}

void AdNetworkSimulator::InitializeSdk() {
  if (initialized_) return;
  Log(sdkKeySet_ ? "initialising" : "initialising without an SDK key");
  // IsInitialized stays false until the queue runs this, and is already true when the listeners
  // are called.
  queue_.Post([this] {
    initialized_ = true;
    OnSdkInitialized.Invoke();
  });
}

void AdNetworkSimulator::LoadRewardedAd(const std::string& adUnit) {
  ++loadRequests_;
  Unit& u = units_[adUnit];
  ++u.pendingLoads;
  bool fail;
  // The result is settled at the request, so later changes to the settings don't affect a load
  // under way. Injected failures are used up first and draw no random number.
  if (settings_.failNextLoads > 0) {
    --settings_.failNextLoads;
    fail = true;
  } else {
    // With a fill rate of 0.8 a draw of 0.85 fails and 0.5 succeeds. The second test makes a rate
    // of 0 fail even on a draw of exactly 0.
    fail = random_.Value() > std::clamp(settings_.fillRate, 0.0f, 1.0f) || settings_.fillRate <= 0;
  }
  Log("load requested for " + Masked(adUnit));
  queue_.PostAt(queue_.Now() + settings_.loadLatency, [this, adUnit, fail] {
    Unit& unit = units_[adUnit];
    --unit.pendingLoads;
    if (fail) {
      ++unit.consecutiveFailures;
      // A failed load leaves an ad that was already loaded in place.
      Rewarded.OnAdLoadFailed.Invoke(adUnit, AdErrorInfo{204, "no fill"});
    } else {
      // Set before the event, so a listener can show the ad at once.
      unit.ready = true;
      unit.consecutiveFailures = 0;
      Rewarded.OnAdLoaded.Invoke(adUnit, AdInfo{adUnit, kNetwork, 0});
    }
  });
}

bool AdNetworkSimulator::IsRewardedAdReady(const std::string& adUnit) const {
  auto it = units_.find(adUnit);
  return it != units_.end() && it->second.ready;
}

void AdNetworkSimulator::ShowRewardedAd(const std::string& adUnit) {
  Unit& u = units_[adUnit];
  AdInfo info{adUnit, kNetwork, 0.01};
  if (!u.ready) {
    queue_.Post([this, adUnit, info] {
      Rewarded.OnAdDisplayFailed.Invoke(adUnit, AdErrorInfo{-1, "not ready"}, info);
    });
    return;
  }
  // Cleared before the injected failure is tested, so a failed show uses up the ad as well and
  // needs a new load.
  u.ready = false;  // a video is shown once
  if (settings_.failNextShows > 0) {
    --settings_.failNextShows;
    queue_.Post([this, adUnit, info] {
      Rewarded.OnAdDisplayFailed.Invoke(adUnit, AdErrorInfo{-2, "display failed"}, info);
    });
    return;
  }
  ++u.shown;
  // Posted before the presenter is called, so it is queued ahead of the outcome even if the
  // presenter answers immediately.
  queue_.Post([this, adUnit, info] { Rewarded.OnAdDisplayed.Invoke(adUnit, info); });
  // Copied now, so the reward is the one set when the video started.
  const int amount = settings_.rewardAmount;
  presenter_->ShowRewardedVideo(adUnit, settings_.videoSeconds, [this, adUnit, info, amount](VideoOutcome outcome) {
    queue_.Post([this, adUnit, info, amount, outcome] {
      switch (outcome) {
        case VideoOutcome::Rewarded:
          Rewarded.OnAdRevenuePaid.Invoke(adUnit, info);
          Rewarded.OnAdReceivedReward.Invoke(adUnit, AdReward{"reward", amount}, info);
          Rewarded.OnAdHidden.Invoke(adUnit, info);
          break;
        // Closing early brings neither revenue nor reward.
        case VideoOutcome::ClosedEarly: Rewarded.OnAdHidden.Invoke(adUnit, info); break;
        case VideoOutcome::FailedToShow:
          Rewarded.OnAdDisplayFailed.Invoke(adUnit, AdErrorInfo{-3, "overlay failed"}, info);
          break;
      }
    });
  });
}

std::vector<std::string> AdNetworkSimulator::DebuggerLines() const {
  std::vector<std::string> lines;
  lines.push_back(std::string("SDK: ") + (initialized_ ? "initialised" : "not initialised") +
                  (sdkKeySet_ ? ", key set" : ", no key") + (userId_.empty() ? ", no user id" : ", user id set"));
  lines.push_back("load requests: " + std::to_string(loadRequests_));
  for (auto& [unit, u] : units_) {
    // Ready wins over loading: a unit with an ad in hand and another load pending shows "ready".
    std::string state = u.ready ? "ready" : u.pendingLoads > 0 ? "loading" : "not loaded";
    lines.push_back("rewarded " + Masked(unit) + ": " + state + ", retry count " +
                    std::to_string(u.consecutiveFailures) + ", shown " + std::to_string(u.shown));
  }
  return lines;
}

void AdNetworkSimulator::ShowMediationDebugger() { presenter_->ShowMediationDebugger(DebuggerLines()); }

}  // namespace pt
