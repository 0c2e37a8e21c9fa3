#include <gtest/gtest.h>

#include "game/services/AdsManager.h"
#include "game/services/BootFixture.h"

namespace pt::test {
namespace {

// The ad gateway on its own object, with the services but without the start-up object.
class AdsManagerTest : public BootTest {
 protected:
  AdsManager& Gateway() {
    withServices = false;
    Launch();
    GameObject& o = engine->scenes().ActiveScene().CreateObject("Ads");
    auto& a = o.AddComponent<AdsManager>();
    return a;
  }
  // Runs frames of dt until the simulator has seen `count` load requests or `limit` seconds pass;
  // returns the game time of the frame on which the count was reached.
  double RunUntilLoads(int count, double limit, double dt = 0.05) {
    double end = engine->clock().Time() + limit;
    while (services->Ads().LoadRequests() < count && engine->clock().Time() < end) Frames(1, dt);
    return engine->clock().Time();
  }
};

TEST_F(AdsManagerTest, FailedLoadsBackOffExponentiallyAndSuccessResets) {
  struct Case {
    int failures;                // failed loads in a row, then successes
    std::vector<double> delays;  // expected waits before each retry
  };
  const Case cases[] = {
      {3, {2, 4, 8}},
      {7, {2, 4, 8, 16, 32, 64, 64}},
      {10, {2, 4, 8, 16, 32, 64, 64, 64, 64, 64}},
  };
  for (const Case& c : cases) {
    ads.failNextLoads = c.failures;
    AdsManager& a = Gateway();
    std::vector<double> failedAt;
    services->Ads().Rewarded.OnAdLoadFailed.Add([&](auto&, auto&) { failedAt.push_back(engine->clock().Time()); });
    a.InitializeRewardedAds();
    for (size_t i = 0; i < c.delays.size(); ++i) {
      double t = RunUntilLoads(static_cast<int>(i) + 2, 100);
      ASSERT_EQ(failedAt.size(), i + 1);
      EXPECT_NEAR(t - failedAt[i], c.delays[i], 0.11) << c.failures << " failures, retry " << i + 1;
      EXPECT_EQ(a.retryAttempt, static_cast<int>(i) + 1);
    }
    Frames(2);
    EXPECT_EQ(a.retryAttempt, 0) << "a successful load resets the count";
    EXPECT_TRUE(a.IsRVReady());
    // The next failure waits 2 s again.
    services->Ads().Settings().failNextLoads = 1;
    int before = services->Ads().LoadRequests();
    a.LoadRewardedAd();
    Frames(1);
    double failed = failedAt.back();
    double t = RunUntilLoads(before + 2, 100);
    EXPECT_NEAR(t - failed, 2.0, 0.11);
    EXPECT_EQ(a.ScheduledRetryDelays().back(), 2.0f);
  }
}

TEST_F(AdsManagerTest, RewardRunsTheLatestAcceptedActionAgainOnEveryReward) {
  AdsManager& a = Gateway();
  a.InitializeRewardedAds();
  Frames(1);
  ASSERT_TRUE(a.IsRVReady());
  std::vector<std::string> ran;

  // A reward with no action installed does nothing.
  a.PlayRewardedVideoAd();
  Frames(2);
  EXPECT_TRUE(ran.empty());

  ASSERT_TRUE(a.IsRVReady()) << "closing the video loaded the next one at once";
  a.PlayRewardedVideoAd();
  a.OnRVRewardReceived = [&] { ran.push_back("double"); };
  Frames(2);
  EXPECT_EQ(ran, std::vector<std::string>{"double"});

  // A second reward without a new acceptance runs the same action again.
  a.PlayRewardedVideoAd();
  Frames(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"double", "double"}));

  // A new acceptance replaces it.
  a.PlayRewardedVideoAd();
  a.OnRVRewardReceived = [&] { ran.push_back("crate"); };
  Frames(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"double", "double", "crate"}));
}

TEST_F(AdsManagerTest, ClosingEarlyOrFailingToShowGivesNoRewardAndReloadsAtOnce) {
  struct Case {
    VideoOutcome outcome;
    int failShows;
  };
  for (Case c :
       {Case{VideoOutcome::ClosedEarly, 0}, Case{VideoOutcome::FailedToShow, 0}, Case{VideoOutcome::Rewarded, 1}}) {
    AdsManager& a = Gateway();
    services->Headless().nextOutcome = c.outcome;
    services->Ads().Settings().failNextShows = c.failShows;
    a.InitializeRewardedAds();
    Frames(1);
    int ran = 0;
    a.PlayRewardedVideoAd();
    a.OnRVRewardReceived = [&] { ++ran; };
    int before = services->Ads().LoadRequests();
    Frames(1);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(services->Ads().LoadRequests(), before + 1) << "the next ad is requested at once";
    EXPECT_EQ(a.retryAttempt, 0) << "an immediate load does not touch the count";
    Frames(1);
    EXPECT_TRUE(a.IsRVReady());
  }
}

TEST_F(AdsManagerTest, PlayWithNothingReadyShowsNothingAndKeepsTheAction) {
  ads.failNextLoads = 1;
  AdsManager& a = Gateway();
  a.InitializeRewardedAds();
  Frames(1);
  ASSERT_FALSE(a.IsRVReady());
  int ran = 0;
  a.PlayRewardedVideoAd();
  a.OnRVRewardReceived = [&] { ++ran; };
  Frames(1);
  EXPECT_EQ(services->Headless().videosShown, 0);
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(a.OnRVRewardReceived);
  EXPECT_EQ(a.rvID_Android, services->Accounts().rvID_Android) << "identifiers come from the account settings";
}

}  // namespace
}  // namespace pt::test
