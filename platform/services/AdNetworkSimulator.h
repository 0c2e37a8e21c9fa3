#pragma once
// A local ad network: loads take a set latency and succeed with a set fill rate (seeded), and
// failures can be injected. Showing a ready video hands it to the overlay presenter; the
// displayed, reward, hidden and failed events are then delivered through the callback queue.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/services/AdMediation.h"
#include "platform/services/CallbackQueue.h"
#include "platform/services/OverlayPresenter.h"

namespace pt {

struct AdSimulatorSettings {
  double loadLatency = 1.0;   // seconds from a load request to its loaded / failed event
  float fillRate = 1.0f;      // share of loads that succeed, [0, 1]
  int failNextLoads = 0;      // this many loads fail first, whatever the fill rate
  int failNextShows = 0;      // this many shows of a ready ad fail to display
  float videoSeconds = 5.0f;  // countdown of the test video
  int rewardAmount = 1;
  uint64_t seed = 1;
};

class AdNetworkSimulator final : public AdMediation {
 public:
  AdNetworkSimulator(CallbackQueue& queue, OverlayPresenter& presenter, AdSimulatorSettings settings);

  void SetSdkKey(const std::string& key) override { sdkKeySet_ = !key.empty(); }
  void SetUserId(const std::string& id) override { userId_ = id; }
  void SetVerboseLogging(bool on) override { verbose_ = on; }
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }
  void ShowMediationDebugger() override;

  void LoadRewardedAd(const std::string& adUnit) override;
  bool IsRewardedAdReady(const std::string& adUnit) const override;
  void ShowRewardedAd(const std::string& adUnit) override;

  AdSimulatorSettings& Settings() { return settings_; }
  void SetPresenter(OverlayPresenter& p) { presenter_ = &p; }
  // For tests and the debugger screen.
  int LoadRequests() const { return loadRequests_; }
  const std::string& UserId() const { return userId_; }
  bool VerboseLogging() const { return verbose_; }
  std::vector<std::string> DebuggerLines() const;

 private:
  struct Unit {
    bool ready = false;
    int pendingLoads = 0;
    int consecutiveFailures = 0;
    int shown = 0;
  };
  void Log(const std::string& line) const;
  CallbackQueue& queue_;
  OverlayPresenter* presenter_;
  AdSimulatorSettings settings_;
  Random random_;
  std::map<std::string, Unit> units_;
  std::string userId_;
  bool sdkKeySet_ = false;
  bool verbose_ = false;
  bool initialized_ = false;
  int loadRequests_ = 0;
};

}  // namespace pt
