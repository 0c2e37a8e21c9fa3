/*
 * Checks the HUD's rewarded video offers, and also its coin label, vibration toggle, tutorial
 * overlay and load gauge. An offer test pays coins first and then raises the game event, because
 * the HUD offers twice the coins just paid; it does so only while the ad gateway has a video
 * ready. AcceptRVOffer then starts the video, and a later reward report makes the HUD grant what
 * lastRVMoneyAmount holds at that moment, or repeat the boost. Offer timing is counted in steps of
 * kStep, so the tests run without real waiting.
 */
#include <functional>
#include <string>
#include <vector>

#include "game/ui/HudFixture.h"

namespace pt::test {
namespace {

using HudOffersTest = HudTest;

TEST_F(HudOffersTest, QualifyingEventsOfferTheirMultipliedRewardOnlyWithAVideoAndAPayout) {
  struct Case {
    const char* name;
    std::function<void(GameManager&)> raise;
    int32_t paid;
    bool videoReady;
    const char* label;  // nullptr: no offer
  };
  const Case cases[] = {
      {"car rescue", [](GameManager& g) { g.CarRescued(); }, 120, true, "<color=green>+$240</color>"},
      {"bus rescue", [](GameManager& g) { g.BusRescued(); }, 150, true, "<color=green>+$300</color>"},
      {"pet rescue", [](GameManager& g) { g.PetRescued(); }, 500, true, "<color=green>+$1000</color>"},
      {"passenger", [](GameManager& g) { g.PassengerRescued(); }, 150, true, "<color=green>+$300</color>"},
      {"supply", [](GameManager& g) { g.SupplyDelivered(); }, 150, true, "<color=green>+$300</color>"},
      {"plane landed", [](GameManager& g) { g.PlaneLanded(); }, 200, true, "<color=green>+$400</color>"},
      {"plane departed", [](GameManager& g) { g.PlaneDeparted(); }, 200, true, "<color=green>+$400</color>"},
      {"snow sale", [](GameManager& g) { g.SnowDumped(); }, 35, true, "<color=green>+$70</color>"},
      {"rescue paying nothing", [](GameManager& g) { g.CarRescued(); }, 0, true, nullptr},
      {"sale paying nothing", [](GameManager& g) { g.SnowDumped(); }, 0, true, nullptr},
      {"no video ready", [](GameManager& g) { g.CarRescued(); }, 120, false, nullptr},
      {"cleared cell is not an offer", [](GameManager& g) { g.SnowTriggerCleared(); }, 50, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts a fresh level per case, so an offer left showing by the previous case cannot pass for
    // this one.
    Start(2, c.videoReady);
    Pay(c.paid);
    c.raise(Gm());
    EXPECT_EQ(OfferShown(), c.label != nullptr);
    if (c.label) {
      EXPECT_EQ(OfferLabel(), c.label);
    }
  }
}

TEST_F(HudOffersTest, RescueOfferShowsFourSecondsAndItsRewardPaysTheDoubleWithANotification) {
  Start();
  Pay(120);
  Gm().CarRescued();
  ASSERT_TRUE(OfferShown());
  EXPECT_EQ(Hud().lastRVMoneyAmount, 240);
  // 195 steps of 0.02 s; the 10 steps below bring the total to 4.1 s, so the 4 s end falls between
  // the two checks.
  Seconds(3.9f);
  EXPECT_TRUE(OfferShown());
  Seconds(0.2f);
  EXPECT_FALSE(OfferShown()) << "the offer ends 4 s after it started";

  // A second rescue, accepted this time.
  Pay(120);
  Gm().CarRescued();
  // Read after the 120 were paid, so the check below sees just the 240 the video adds.
  int32_t before = Gm().CurrentCoinAmount();
  Hud().AcceptRVOffer();
  EXPECT_FALSE(OfferShown()) << "pressing hides the button at once";
  Steps(3);  // the video plays and reports its reward
  EXPECT_EQ(Gm().CurrentCoinAmount(), before + 240);
  EXPECT_EQ(Hud().coinsText->text, std::to_string(before + 240)) << "the coin label follows the reward";
  ASSERT_TRUE(MoneyBanner()->ActiveSelf());
  EXPECT_EQ(MoneyBannerText(), "+$240");
}

TEST_F(HudOffersTest, ANewOfferReplacesTheRunningOneWithAFreshWait) {
  Start();
  Pay(120);
  Gm().CarRescued();
  Seconds(2);
  // The first offer would end 2 s from here. The new label reads 80, twice the latest payment of
  // 40, not twice the 160 paid in all.
  Pay(40);
  Gm().SnowDumped();
  EXPECT_EQ(OfferLabel(), "<color=green>+$80</color>");
  EXPECT_EQ(Hud().lastRVMoneyAmount, 80);
  Seconds(3.9f);
  EXPECT_TRUE(OfferShown()) << "the rescue offer's end does not hide the sale offer";
  Seconds(0.2f);
  EXPECT_FALSE(OfferShown());
}

TEST_F(HudOffersTest, TheRewardGrantsTheOfferCurrentWhenTheVideoReportsIt) {
  Start();
  Pay(100);
  Gm().CarRescued();
  // The accepted showing fails, so no reward arrives by itself and the test can choose when to
  // report it.
  services->Ads().Settings().failNextShows = 1;  // the video stays available for the sale offer
  Hud().AcceptRVOffer();
  Steps(2);
  ASSERT_TRUE(Ads().IsRVReady());
  // Before the reward arrives, a sale opens a newer, smaller offer; then the network reports
  // the reward of the accepted video.
  Pay(30);
  Gm().SnowDumped();
  ASSERT_EQ(Hud().lastRVMoneyAmount, 60);
  int32_t before = Gm().CurrentCoinAmount();
  // Calls the gateway's handler as the network would. The 100 paid at first had raised an offer of
  // 200; the sale replaced it, so 60 are granted.
  Ads().OnRewardedAdReceivedRewardEvent(Ads().rvID_Android, AdReward{}, AdInfo{});
  EXPECT_EQ(Gm().CurrentCoinAmount(), before + 60);
  EXPECT_EQ(MoneyBannerText(), "+$60");
}

TEST_F(HudOffersTest, BoostEndOffersAnExtensionAboutHalfTheTimeAndItsRewardRepeatsTheBoost) {
  int boostsApplied = 0;
  configureHud = [&](UIController& ui) {
    ui.lastBoostCountdown = [] { return 20; };
    ui.LastBoostFunction = [&] { ++boostsApplied; };
  };
  Start();
  int offers = 0;
  const int kTrials = 400;
  for (int i = 0; i < kTrials; ++i) {
    // Hidden by hand, so OfferShown tells whether this event alone brought up an offer.
    Hud().RVButton->SetActive(false);
    Gm().BoosterEnded();
    if (OfferShown()) {
      ++offers;
      EXPECT_EQ(OfferLabel(), "<color=green>+20Sec</color>");
      EXPECT_EQ(Hud().lastRVMoneyAmount, 0);
    }
  }
  // At an even chance 400 trials give 200 offers on average with a standard deviation of 10, so
  // the limits of 160 and 240 lie four deviations away and a chance failure is very rare.
  EXPECT_GT(offers, kTrials * 4 / 10);
  EXPECT_LT(offers, kTrials * 6 / 10);

  for (int i = 0; i < 50 && !OfferShown(); ++i) Gm().BoosterEnded();
  ASSERT_TRUE(OfferShown());
  int32_t coins = Gm().CurrentCoinAmount();
  Hud().AcceptRVOffer();
  Steps(3);
  EXPECT_EQ(boostsApplied, 1);
  EXPECT_EQ(Gm().CurrentCoinAmount(), coins) << "an extension grants no coins";
}

TEST_F(HudOffersTest, AcceptingWithoutAVideoHidesTheButtonAndGrantsNothing) {
  Start();
  Pay(120);
  Gm().CarRescued();
  // The video goes away (another showing used it) before the player presses.
  services->Ads().Settings().failNextLoads = 1000000;
  Ads().PlayRewardedVideoAd();
  Steps(3);
  ASSERT_FALSE(Ads().IsRVReady());
  Hud().RVButton->SetActive(true);
  // Read after the other showing, so a reward paid by that one does not count against this press.
  int32_t coins = Gm().CurrentCoinAmount();
  Hud().AcceptRVOffer();
  Steps(3);
  EXPECT_FALSE(OfferShown());
  EXPECT_EQ(Gm().CurrentCoinAmount(), coins);
}

TEST_F(HudOffersTest, CoinLabelVibrationToggleAndTutorialOverlay) {
  SaveManager::data->coinCount = 1234;
  Start();
  EXPECT_EQ(Hud().coinsText->text, "1234") << "plain digits on the first frame, before any coin event";
  Gm().CurrentCoinAmount(1000);
  EXPECT_EQ(Hud().coinsText->text, "1000");

  GameObject& offMark = *Hud().vibrationToggle->gameObject().Child(1);
  Hud().ToggleVibration();
  EXPECT_FALSE(Gm().canVibrate);
  EXPECT_TRUE(offMark.ActiveSelf());
  Hud().ToggleVibration();
  EXPECT_TRUE(Gm().canVibrate);
  EXPECT_FALSE(offMark.ActiveSelf());

  ASSERT_TRUE(Hud().tutorial->ActiveSelf());
  Hud().joystick->PointerDown({300, 300});
  EXPECT_FALSE(Hud().tutorial->ActiveSelf());
  Hud().joystick->PointerUp();
  // A disabled HUD no longer listens to the joystick.
  Hud().tutorial->SetActive(true);
  Hud().Enabled(false);
  Hud().joystick->PointerDown({300, 300});
  EXPECT_TRUE(Hud().tutorial->ActiveSelf());
  Hud().joystick->PointerUp();
  // Enabled again, it listens again, once.
  Hud().Enabled(true);
  Hud().Enabled(false);
  Hud().Enabled(true);
  // Each switch-on adds a handler and each switch-off must take it away; a count of 2 would mean
  // one was left behind.
  EXPECT_EQ(Hud().joystick->OnPointerDown.Count(), 1u);
  Hud().joystick->PointerDown({300, 300});
  EXPECT_FALSE(Hud().tutorial->ActiveSelf());
}

TEST_F(HudOffersTest, GaugeFollowsTheLoadAndTheShopStateHidesGaugeAndMarkers) {
  Start();
  Slider& gauge = *Hud().snowCapacitySlider;
  Truck().maxSnowAmount = 10;
  Truck().currentSnowAmount = 5;
  Steps(1);
  // The target is 5 / 10 = 0.5 and 3 x 0.02 = 0.06 of the gap closes in a step, so the gauge goes
  // from 0 to 0.03.
  EXPECT_NEAR(gauge.Value(), 0.5f * 3 * kStep, 1e-5f) << "one step moves 3 x dt of the way";
  Seconds(4);
  EXPECT_NEAR(gauge.Value(), 0.5f, 1e-3f);
  Color half = Hud().snowCapacityColors.Evaluate(gauge.Value());
  EXPECT_EQ(Hud().snowCapacityFillImage->color, half);

  // A marker showing for the full truck's sell building off screen.
  SaveManager::data->sellUnlocked = true;
  Truck().isFull = true;
  sell->transform().Position({-300, 900, 0});
  Steps(1);
  RectTransform& sellMarker = *Hud().sellIndicatorRect;
  ASSERT_TRUE(sellMarker.gameObject().ActiveSelf());

  Truck().isShopping = true;
  Truck().currentSnowAmount = 0;
  Steps(1);
  EXPECT_FALSE(gauge.gameObject().ActiveSelf());
  EXPECT_FALSE(sellMarker.gameObject().ActiveSelf());
  EXPECT_TRUE(Hud().indicatorsHidden);
  float kept = gauge.Value();
  Steps(10);
  EXPECT_EQ(gauge.Value(), kept) << "the gauge does not move while shopping";

  Truck().isShopping = false;
  Steps(1);
  EXPECT_TRUE(gauge.gameObject().ActiveSelf());
  EXPECT_TRUE(sellMarker.gameObject().ActiveSelf());
  EXPECT_FALSE(Hud().indicatorsHidden);
  // The load is now 0, so one step takes 6% off the kept value of about 0.5 and leaves about 0.47.
  EXPECT_NEAR(gauge.Value(), kept * (1 - 3 * kStep), 1e-5f) << "the gauge resumes from its last value";
}

TEST_F(HudOffersTest, EmptyCapacityReadsAsAnEmptyGauge) {
  Start();
  Truck().maxSnowAmount = 0;
  Truck().currentSnowAmount = 3;
  Steps(5);
  // With a capacity of 0 there is no ratio to show, and the gauge must stay at exactly 0 rather
  // than take on an infinite or invalid value.
  EXPECT_EQ(Hud().snowCapacitySlider->Value(), 0.0f);
}

}  // namespace
}  // namespace pt::test
