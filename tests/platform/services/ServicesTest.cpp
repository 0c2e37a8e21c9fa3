/*
 * Drives the local ads, analytics, review, social, identifier and haptics services and checks what
 * they report, write and log. Most tests install the services on an engine and step it by frames:
 * a request returns first, and its outcome arrives through a callback when a later frame runs. Ad
 * outcomes are chosen through the simulator's settings and the headless presenter, then recorded
 * as strings so that their order can be compared. The review quota and callback queue tests work
 * without the engine's loop and pump a queue by hand at times they choose. Files go to a directory
 * made for the test, while account settings are read from the source tree.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/data/Json.h"
#include "platform/services/AccountSettings.h"
#include "platform/services/DeviceId.h"
#include "platform/services/ServicesModule.h"
#include "support/EngineFixture.h"

namespace pt {
namespace {
namespace fs = std::filesystem;

// A missing file gives an empty list, but a line that is not JSON makes parse throw, which fails
// the test.
std::vector<Json> ReadLines(const std::string& path) {
  std::vector<Json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
  return out;
}

class ServicesTest : public test::EngineTest {
 protected:
  // Test name and process id together keep tests running in parallel apart. The directory is only
  // cleared here, not created, so a test that puts its own files there first has to make it.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("pt_services_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override {
    // The engine goes before the directory, so anything the services still do while shutting down
    // finds their files in place.
    engine.reset();
    fs::remove_all(dir);
  }
  // Works on the current engine, so a test that replaces the engine has to call this again, and
  // Record after it, because the handlers belong to that installation's ads.
  ServicesSystem& Install(AdSimulatorSettings ads = {}) {
    ServicesConfig c;
    c.dataDir = dir.string();
    c.accountSettingsPath = std::string(PT_SOURCE_DIR) + "/assets/config/services.json";
    c.ads = ads;
    std::string error;
    ServicesSystem* s = InstallServices(*engine, c, error);
    EXPECT_TRUE(s) << error;
    return *s;
  }
  // Records every rewarded-ad event as "<event>" in order.
  void Record(AdMediation& ads) {
    auto& e = ads.Rewarded;
    e.OnAdLoaded.Add([this](auto&, auto&) { events.push_back("loaded"); });
    e.OnAdLoadFailed.Add([this](auto&, auto&) { events.push_back("loadFailed"); });
    e.OnAdDisplayed.Add([this](auto&, auto&) { events.push_back("displayed"); });
    e.OnAdRevenuePaid.Add([this](auto&, auto&) { events.push_back("revenue"); });
    e.OnAdHidden.Add([this](auto&, auto&) { events.push_back("hidden"); });
    e.OnAdDisplayFailed.Add([this](auto&, auto&, auto&) { events.push_back("displayFailed"); });
    e.OnAdReceivedReward.Add([this](auto&, auto&, auto&) { events.push_back("reward"); });
  }
  fs::path dir;
  std::vector<std::string> events;
};

TEST_F(ServicesTest, LoadsCompleteAfterTheLatencyOnTheFrameLoop) {
  AdSimulatorSettings set;
  set.loadLatency = 0.5;
  auto& s = Install(set);
  Record(s.Ads());
  s.Ads().LoadRewardedAd("u1");
  EXPECT_TRUE(events.empty()) << "never inside the call";
  // 29 frames are about 0.483 s and the two below make 31, about 0.517 s. The check avoids frame
  // 30, where rounding in the summed frame times would decide whether 0.5 s has been reached.
  Frames(29);  // 29/60 s < 0.5 s
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(s.Ads().IsRewardedAdReady("u1"));
  Frames(2);
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
  EXPECT_TRUE(s.Ads().IsRewardedAdReady("u1"));
  EXPECT_FALSE(s.Ads().IsRewardedAdReady("u2"));
}

TEST_F(ServicesTest, FillRateAndInjectedFailures) {
  struct Case {
    float fillRate;
    int failNext;
    std::vector<std::string> expected;  // outcomes of four loads in a row
  };
  // The fill rates are only 0 and 1, so chance plays no part in the results. In the second case
  // the two injected failures are used up first, and loads three and four succeed.
  const Case cases[] = {
      {1.0f, 0, {"loaded", "loaded", "loaded", "loaded"}},
      {1.0f, 2, {"loadFailed", "loadFailed", "loaded", "loaded"}},
      {0.0f, 0, {"loadFailed", "loadFailed", "loadFailed", "loadFailed"}},
  };
  for (const Case& c : cases) {
    // The old engine is destroyed before the next is built; assigning the new one directly would
    // have both alive for a moment.
    engine.reset();
    engine = std::make_unique<Engine>();
    AdSimulatorSettings set;
    set.loadLatency = 0;
    set.fillRate = c.fillRate;
    set.failNextLoads = c.failNext;
    auto& s = Install(set);
    events.clear();
    Record(s.Ads());
    for (int i = 0; i < 4; ++i) {
      // One frame per load gives one outcome per load. The unit is never shown here, so the first
      // case also tells that loading a unit that is already ready reports loaded again.
      s.Ads().LoadRewardedAd("u");
      Frames(1);
    }
    EXPECT_EQ(events, c.expected) << "fill " << c.fillRate << " fail " << c.failNext;
  }
}

TEST_F(ServicesTest, ShowingDeliversDisplayedRewardAndHiddenInOrder) {
  struct Case {
    VideoOutcome outcome;
    int failShows;
    std::vector<std::string> expected;
  };
  // The two failures differ: FailedToShow breaks off after the video was displayed, while an
  // injected show failure comes before that, so displayed is never reported. The reward comes
  // before hidden, and closing early brings neither revenue nor reward.
  const Case cases[] = {
      {VideoOutcome::Rewarded, 0, {"displayed", "revenue", "reward", "hidden"}},
      {VideoOutcome::ClosedEarly, 0, {"displayed", "hidden"}},
      {VideoOutcome::FailedToShow, 0, {"displayed", "displayFailed"}},
      {VideoOutcome::Rewarded, 1, {"displayFailed"}},
  };
  for (const Case& c : cases) {
    engine.reset();
    engine = std::make_unique<Engine>();
    AdSimulatorSettings set;
    set.loadLatency = 0;
    set.failNextShows = c.failShows;
    auto& s = Install(set);
    s.Headless().nextOutcome = c.outcome;
    s.Ads().LoadRewardedAd("u");
    Frames(1);
    // Clears the previous case's events. Recording starts only after the load has completed, so
    // loaded is not part of the expected lists.
    events.clear();
    Record(s.Ads());
    s.Ads().ShowRewardedAd("u");
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_EQ(events, c.expected);
    // Holds for all four cases: a show that failed uses up the loaded ad too.
    EXPECT_FALSE(s.Ads().IsRewardedAdReady("u")) << "a video is shown once";
  }
}

TEST_F(ServicesTest, ShowWithoutReadyAdFailsToDisplay) {
  auto& s = Install();
  Record(s.Ads());
  s.Ads().ShowRewardedAd("u");
  Frames(1);
  EXPECT_EQ(events, std::vector<std::string>{"displayFailed"});
  // The presenter is never asked to show anything when no ad is ready.
  EXPECT_EQ(s.Headless().videosShown, 0);
}

TEST_F(ServicesTest, DebuggerListsStateAndRetryCountWithoutIdentifiers) {
  AdSimulatorSettings set;
  set.loadLatency = 0;
  // Matches the three loads below: each fails and adds one to the retry count, and the fourth
  // load, after the debugger check, succeeds and sets it back to 0.
  set.failNextLoads = 3;
  auto& s = Install(set);
  const std::string unit = s.Accounts().rvID_Android;
  for (int i = 0; i < 3; ++i) {
    s.Ads().LoadRewardedAd(unit);
    Frames(1);
  }
  s.Ads().ShowMediationDebugger();
  ASSERT_EQ(s.Headless().debuggerShown, 1);
  std::string all;
  for (auto& l : s.Headless().lastDebuggerLines) all += l + "\n";
  EXPECT_NE(all.find("not loaded, retry count 3"), std::string::npos) << all;
  EXPECT_EQ(all.find(unit), std::string::npos) << "ad unit identifiers are account settings";
  s.Ads().LoadRewardedAd(unit);
  Frames(1);
  EXPECT_NE(s.Ads().DebuggerLines().back().find("ready, retry count 0"), std::string::npos);
}

TEST_F(ServicesTest, AccountSettingsAreCheckedWithoutShowingValues) {
  AccountSettings a;
  std::string error;
  ASSERT_TRUE(LoadAccountSettings(std::string(PT_SOURCE_DIR) + "/assets/config/services.json", a, error)) << error;
  EXPECT_EQ(a.adSdkKey.size(), 86u);
  EXPECT_EQ(a.attributionAppToken.size(), 12u);
  EXPECT_EQ(a.rvID_Android.size(), 16u);

  fs::create_directories(dir);
  Json good = Json::parse(std::ifstream(std::string(PT_SOURCE_DIR) + "/assets/config/services.json"));
  struct Case {
    const char* key;
    Json value;  // null: removed
  };
  // Each case breaks one key: a wrong length, wrong characters, a missing key, a number in place
  // of text, or an unknown key. The 86 exclamation marks and the 12 capital letters have the right
  // lengths, so checking the size alone would let them through.
  const Case cases[] = {
      {"adSdkKey", "short"},
      {"adSdkKey", std::string(86, '!')},
      {"attributionAppToken", "ABCDEFGHIJKL"},
      {"rvID_iOS", "0123456789ABCDEF"},
      {"rvID_Android", nullptr},
      {"bannerID_Android", 12},
      {"surprise", "x"},
  };
  for (const Case& c : cases) {
    // A fresh copy each time, so that every file has a single fault and the error has to name that
    // key.
    Json j = good;
    if (c.value.is_null())
      j.erase(c.key);
    else
      j[c.key] = c.value;
    std::string path = (dir / "bad.json").string();
    std::ofstream(path) << j.dump();
    error.clear();
    EXPECT_FALSE(LoadAccountSettings(path, a, error)) << c.key;
    EXPECT_NE(error.find(c.key), std::string::npos) << error;
    EXPECT_EQ(error.find(good["adSdkKey"].get<std::string>()), std::string::npos);
  }
  EXPECT_FALSE(LoadAccountSettings((dir / "missing.json").string(), a, error));
}

TEST_F(ServicesTest, AnalyticsWritesOneJsonLinePerEvent) {
  auto& s = Install();
  EXPECT_FALSE(fs::exists(dir / "analytics.jsonl")) << "no file before the first event";
  // Moves the clock to 30/60 = 0.5 s, so the time checked below cannot be mistaken for a default
  // of 0.
  Frames(30);
  s.Analytics().Initialize();
  s.Publisher().GameStart();
  s.Analytics().DesignEvent("Speed Increased:3");
  s.Publisher().LevelComplete(8, 1);
  s.Publisher().HideDebugger();
  auto lines = ReadLines((dir / "analytics.jsonl").string());
  // One line for each of the five calls above, in call order, so lines[1] is GameStart and
  // lines[3] is LevelComplete.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1]["event"], "GameStart");
  EXPECT_EQ(lines[1]["source"], "publisher");
  EXPECT_NEAR(lines[1]["time"].get<double>(), 30.0 / 60.0, 1e-5) << "stamped with the frame's time";
  EXPECT_EQ(lines[2]["text"], "Speed Increased:3");
  EXPECT_EQ(lines[3]["level"], 8);
  EXPECT_EQ(lines[3]["attemptNum"], 1);
  EXPECT_FALSE(lines[3].contains("score")) << "absent parameters are not sent";
  // The byte 0xFF never occurs in UTF-8. ReadLines parses the whole file again, so the repaired
  // line has to be valid JSON as well.
  s.Analytics().DesignEvent("bad \xff text");  // not UTF-8: written with a replacement, never thrown
  EXPECT_EQ(ReadLines((dir / "analytics.jsonl").string()).size(), 6u);
}

TEST_F(ServicesTest, DeviceIdIsMadeOnceAndKept) {
  std::string a = LoadOrCreateDeviceId(dir.string());
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(LoadOrCreateDeviceId(dir.string()), a);
  std::ofstream(dir / "DeviceId") << "garbage";
  // A damaged file is replaced, not returned. The new identifier differs from the first, so it is
  // not worked out from something fixed such as the directory, and the last call shows that it was
  // saved.
  std::string b = LoadOrCreateDeviceId(dir.string());
  EXPECT_NE(b, a);
  EXPECT_EQ(LoadOrCreateDeviceId(dir.string()), b);
}

TEST_F(ServicesTest, SocialAndReviewCompleteOnTheFrameLoop) {
  auto& s = Install();
  bool socialDone = false;
  s.Social().Initialize([&] { socialDone = true; });
  EXPECT_FALSE(socialDone);
  Frames(1);
  EXPECT_TRUE(socialDone);
  EXPECT_TRUE(s.Social().IsInitialized());

  // Starts as Busy so that NoError can only come from the callback.
  ReviewError err = ReviewError::Busy;
  std::shared_ptr<ReviewInfo> ticket;
  s.StoreReview().RequestReviewFlow([&](ReviewError e, std::shared_ptr<ReviewInfo> t) { err = e, ticket = t; });
  Frames(1);
  ASSERT_EQ(err, ReviewError::NoError);
  ASSERT_TRUE(ticket);
  bool launched = false;
  s.StoreReview().LaunchReviewFlow(ticket, [&] { launched = true; });
  // The dialog is shown inside the call; only the completion waits for the next frame.
  EXPECT_EQ(s.Headless().reviewsShown, 1);
  Frames(1);
  EXPECT_TRUE(launched);

  s.StoreReview().failNextRequest = true;
  // The ticket still holds the first request's value, so finding it empty below shows that the
  // failed request passed on a null one.
  s.StoreReview().RequestReviewFlow([&](ReviewError e, std::shared_ptr<ReviewInfo> t) { err = e, ticket = t; });
  Frames(1);
  EXPECT_EQ(err, ReviewError::Busy);
  EXPECT_FALSE(ticket);
}

// The review dialog shows once per install, whatever the answer; later flows (this run or a
// later launch on the same data directory) complete without it.
TEST_F(ServicesTest, ReviewDialogAtMostOncePerInstall) {
  for (bool rated : {false, true}) {
    SCOPED_TRACE(rated ? "rated" : "not now");
    // Each answer starts as a new install, with no marker left by the previous one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string quota = (dir / "StoreReview").string();
    int shown = 0;
    for (int launch = 0; launch < 2; ++launch) {  // two runs of the game
      // A new queue, presenter and review object stand for a restarted game; only the quota file
      // carries over.
      CallbackQueue q;
      HeadlessPresenter p;
      p.reviewAnswer = rated;
      LocalStoreReview review(q, p, quota);
      // The marker is taken into account at construction: unused on the first launch, used on the
      // second before any flow has run.
      EXPECT_EQ(review.QuotaUsed(), launch > 0);
      for (int flow = 0; flow < 3; ++flow) {  // level 2 loaded again and again
        std::shared_ptr<ReviewInfo> ticket;
        review.RequestReviewFlow([&](ReviewError, std::shared_ptr<ReviewInfo> t) { ticket = t; });
        // The pump times rise through both steps of each flow: 0, 0.5, 1, 1.5, 2, 2.5.
        q.Pump(flow);
        ASSERT_TRUE(ticket);
        bool ended = false;
        review.LaunchReviewFlow(ticket, [&] { ended = true; });
        q.Pump(flow + 0.5);
        EXPECT_TRUE(ended) << "every flow ends, shown or not";
      }
      // The presenter's count starts at 0 with each launch, so the sum over both is what shows a
      // single dialog per install.
      shown += p.reviewsShown;
      EXPECT_EQ(review.QuotaState(), rated ? "rated" : "declined");
    }
    EXPECT_EQ(shown, 1);
  }
  // A link planted at the old fixed temporary name during play is never written through: the
  // marker goes through a temporary of its own.
  {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "victim") << "untouched";
    fs::create_symlink(dir / "victim", dir / "StoreReview.tmp");
    CallbackQueue q;
    HeadlessPresenter p;
    LocalStoreReview review(q, p, (dir / "StoreReview").string());
    // The completion callback may be null. The presenter keeps its default answer, which is why
    // the marker reads declined.
    review.LaunchReviewFlow(std::make_shared<ReviewInfo>(), nullptr);
    q.Pump(1);
    std::ifstream victim(dir / "victim"), marker(dir / "StoreReview");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "untouched");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(marker), {}), "declined\n");
  }
  // Without a file the quota holds for the run.
  CallbackQueue q;
  HeadlessPresenter p;
  LocalStoreReview review(q, p);
  // Both flows are launched before any pump, so the quota has to be taken in the first call, not
  // when its callback runs.
  for (int flow = 0; flow < 2; ++flow) review.LaunchReviewFlow(std::make_shared<ReviewInfo>(), nullptr);
  q.Pump(1);
  EXPECT_EQ(p.reviewsShown, 1);
}

// Every line of the local stand-ins says that the service is local and that nothing is sent,
// and none shows an account setting.
TEST_F(ServicesTest, LocalServicesSayTheyAreLocalAndNeverLogSecrets) {
  AdSimulatorSettings set;
  set.loadLatency = 0;
  auto& s = Install(set);
  std::vector<std::string> lines;
  // Level, stderr output and sinks belong to the whole process. They are put back before the
  // checks, so later tests log as usual and no sink is left pointing at this test's list.
  LogLevel before = log::Level();
  log::SetLevel(LogLevel::Debug);
  log::SetStderr(false);
  int id = log::AddSink([&](LogLevel, std::string_view m) { lines.emplace_back(m); });
  const AccountSettings& acc = s.Accounts();
  s.Ads().SetSdkKey(acc.adSdkKey);
  s.Ads().SetVerboseLogging(true);
  s.Ads().InitializeSdk();
  s.Ads().LoadRewardedAd(acc.rvID_Android);
  s.Analytics().Initialize();
  AttributionConfig c;
  c.appToken = acc.attributionAppToken;
  c.sendInBackground = true;
  s.Attribution().Start(c);
  s.Social().Initialize([&] { s.Social().ActivateApp(); });
  s.StoreReview().RequestReviewFlow(
      [&](ReviewError, std::shared_ptr<ReviewInfo> t) { s.StoreReview().LaunchReviewFlow(t, [] {}); });
  // Some callbacks start further work: the review request's launches the flow, and the social one
  // activates the app. Three frames give these chains time to finish before logging is restored.
  Frames(3);
  s.Ads().ShowMediationDebugger();
  log::RemoveSink(id);
  log::SetStderr(true);
  log::SetLevel(before);

  // Guards the loop below, which would pass without checking anything if no line had been
  // captured.
  ASSERT_GE(lines.size(), 9u);
  for (const char* service : {"ads", "analytics", "attribution", "social", "store review"}) {
    std::string prefix = std::string(service) + " (local): ";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.rfind(prefix, 0) == 0; })) << service;
  }
  const std::string tail = "; nothing is sent";
  for (auto& l : lines) {
    EXPECT_NE(l.find(" (local): "), std::string::npos) << l;
    EXPECT_TRUE(l.size() > tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) << l;
    // These three values were all handed to services above, so a line that repeated its input
    // would be caught here.
    for (const std::string* secret : {&acc.attributionAppToken, &acc.adSdkKey, &acc.rvID_Android})
      EXPECT_EQ(l.find(*secret), std::string::npos) << l;
  }
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](auto& l) {
    return l.find("events are written to " + (dir / "analytics.jsonl").string()) != std::string::npos;
  })) << "the log says where the local analytics go";
  EXPECT_TRUE(s.Attribution().Started());
}

TEST_F(ServicesTest, HapticPulsesAreClampedRecordedAndSentToTheRumble) {
  auto& s = Install();
  std::vector<std::pair<float, float>> rumbles;
  s.Haptic().rumble = [&](float i, float sh) { rumbles.push_back({i, sh}); };
  // Six frames put the first pulse at 6/60 = 0.1 s, which its recorded time has to match.
  Frames(6);
  s.Haptic().TransientPulse(0.5f, 0.25f);
  s.Haptic().TransientPulse(3.0f, -1.0f);
  ASSERT_EQ(s.Haptic().Pulses().size(), 2u);
  // Intensity 3.0 is cut to 1 and sharpness -1.0 raised to 0, so both ends of the range are
  // covered.
  EXPECT_FLOAT_EQ(s.Haptic().Pulses()[1].intensity, 1.0f);
  EXPECT_FLOAT_EQ(s.Haptic().Pulses()[1].sharpness, 0.0f);
  EXPECT_NEAR(s.Haptic().Pulses()[0].time, 6.0 / 60.0, 1e-5);
  EXPECT_EQ(rumbles.size(), 2u);
  for (int i = 0; i < 100; ++i) s.Haptic().TransientPulse(0.1f, 0.1f);
  // The history stops growing at kHistory while the counter goes on: 2 + 100 = 102.
  EXPECT_EQ(s.Haptic().Pulses().size(), Haptics::kHistory);
  EXPECT_EQ(s.Haptic().PulseCount(), 102);
  PlayHapticPulse(0.3f, 0.3f);
  EXPECT_EQ(s.Haptic().PulseCount(), 103) << "the game's entry point reaches the current services";
}

TEST(CallbackQueueTest, RunsDueCallbacksInTimeThenPostingOrder) {
  CallbackQueue q;
  std::vector<int> order;
  // Posted first but due last, so running the callbacks in plain posting order would fail the
  // test.
  q.PostAt(2.0, [&] { order.push_back(3); });
  q.PostAt(1.0, [&] { order.push_back(1); });
  q.PostAt(1.0, [&] {
    order.push_back(2);
    q.Post([&] { order.push_back(4); });  // due now: runs in the same pump
  });
  q.Pump(0.5);
  EXPECT_TRUE(order.empty());
  // Both callbacks due at 1.0 run in the order they were posted. The one they add is due at once
  // and runs in this pump too, giving 1, 2, 4.
  q.Pump(1.0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4}));
  // A callback whose time has long passed still runs, at the first pump after it: due at 2.0, run
  // at 5.0.
  q.Pump(5.0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3}));
  EXPECT_EQ(q.Pending(), 0u);
}

}  // namespace
}  // namespace pt
