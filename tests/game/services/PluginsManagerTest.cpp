/*
 * Checks what a start of the app sets going: the services, the first level load, the ad requests,
 * the analytics lines, the review request and the hidden debugger gesture. Launch() loads the boot
 * scene and runs no frame, so a test can still change the save record or ask for a scene before
 * the first frame acts on it. Results are read from the headless services' counters and from the
 * analytics file. A test that calls Launch() again gets a new engine with fresh services.
 */
#include <gtest/gtest.h>

#include "game/services/BootFixture.h"
#include "game/services/PluginsManager.h"
#include "platform/data/Json.h"
#include "platform/render/PerformanceSettings.h"

namespace pt::test {
namespace {

using PluginsManagerTest = BootTest;

TEST_F(PluginsManagerTest, StartUpRunsTheServicesAndLoadsTheSavedLevel) {
  Launch();
  // Set after the boot scene loaded and before the first frame, and still obeyed: the level to
  // play is read from the record during the frames below. The boot scene has build index 0, so
  // level 5 is index 5.
  SaveManager::data->currentLevel = 5;
  EXPECT_TRUE(PluginsManager::instance);
  EXPECT_TRUE(AdsManager::instance);
  EXPECT_EQ(services->Ads().UserId(), services->DeviceUniqueIdentifier());
  EXPECT_TRUE(services->Ads().VerboseLogging());
  Frames(2);
  EXPECT_EQ(engine->scenes().ActiveBuildIndex(), 5);
  EXPECT_TRUE(engine->scenes().FindByName("Services")) << "kept across the load";
  EXPECT_EQ(services->Social().Activations(), 1);
  EXPECT_TRUE(services->Ads().IsInitialized());
  EXPECT_TRUE(services->Analytics().Initialized());
  ASSERT_TRUE(services->Attribution().Started());
  EXPECT_EQ(services->Attribution().Config().environment, AttributionEnvironment::Production);
  EXPECT_TRUE(services->Attribution().Config().sendInBackground);
  EXPECT_TRUE(services->Attribution().Config().allowSuppressLogLevel);
  GameObject* agent = engine->scenes().FindByName("Attribution");
  ASSERT_TRUE(agent);
  EXPECT_TRUE(agent->GetComponent<AttributionAgent>());
  EXPECT_EQ(services->StoreReview().Requests(), 0) << "no review away from level 2";
  auto lines = AnalyticsLines();
  // The boot scene's load hides the kit's debugger; the first frame then starts analytics.
  std::vector<std::string> events;
  for (auto& l : lines) events.push_back(Json::parse(l)["event"]);
  // The whole list is compared, so an extra event or a changed order fails as well as a missing
  // one.
  EXPECT_EQ(events,
            (std::vector<std::string>{"HideDebugger", "initialize", "GameStart", "HideDebugger", "HideDebugger"}));
  EXPECT_FALSE(DataFileExists());
  // One load at initialisation, one after the boot scene loaded, one after the level loaded.
  EXPECT_EQ(services->Ads().LoadRequests(), 3);
}

TEST_F(PluginsManagerTest, NoAccountSettingReachesTheLog) {
  // The lowest level lets the chattiest messages reach the sink too. It goes back to Info before
  // the assertions, since a failed one returns early and would leave Debug set for later tests.
  log::SetLevel(LogLevel::Debug);
  Launch();
  Frames(5);
  SaveManager::data->currentLevel = 2;
  engine->scenes().LoadScene(2);
  Frames(5);
  services->Ads().ShowMediationDebugger();
  log::SetLevel(LogLevel::Info);
  const AccountSettings& a = services->Accounts();
  // Without any captured line the search below would pass without checking anything.
  ASSERT_FALSE(logLines.empty());
  for (const std::string& secret : {a.adSdkKey, a.attributionAppToken, a.bannerID_Android, a.interstitialID_Android,
                                    a.rvID_Android, a.bannerID_iOS, a.interstitialID_iOS, a.rvID_iOS})
    for (auto& line : logLines) ASSERT_EQ(line.find(secret), std::string::npos) << line;
}

// The review covers the screen: on each load of level 2 it waits for a calm moment, a few
// seconds after the level's first sale, and never shows over the level's first seconds.
TEST_F(PluginsManagerTest, LevelTwoAsksForTheReviewAfterItsFirstSaleOnEachLoad) {
  // The loader reads this flag when a level loads, so it must be set before the frames run.
  // Without a game manager in the level, sale() below would have no instance to call.
  levelGameManager = true;
  Launch();
  SaveManager::data->currentLevel = 2;
  Frames(3);
  EXPECT_EQ(engine->scenes().ActiveBuildIndex(), 2);
  Frames(600);  // ten seconds of driving
  EXPECT_EQ(services->StoreReview().Requests(), 0) << "not over the level's start nor mid-drive";
  // The instance is looked up on each call because every level load creates a new game manager.
  auto sale = [&] { GameManager::instance.Get()->SnowDumped(); };
  sale();
  // Stops 30 frames, half a second, short of the wait; the 60 frames further down end half a
  // second past it.
  Frames(static_cast<int>(PluginsManager::kReviewAfterSaleSeconds * 60) - 30);
  EXPECT_EQ(services->StoreReview().Requests(), 0) << "the sale's own offer goes first";
  Frames(60);
  EXPECT_EQ(services->StoreReview().Requests(), 1);
  EXPECT_EQ(services->Headless().reviewsShown, 1);
  EXPECT_FALSE(PluginsManager::instance->_reviewInfo) << "the ticket is cleared after the flow";
  sale();
  // 400 frames are about 6.7 s, longer than the wait after a sale, so a second request would have
  // shown up by now.
  Frames(400);
  EXPECT_EQ(services->StoreReview().Requests(), 1) << "once per level load";
  engine->scenes().LoadScene(2);  // after level 8 play continues with level 2
  Frames(3);
  sale();
  Frames(400);
  EXPECT_EQ(services->StoreReview().Requests(), 2);
  // A refused request launches nothing.
  int shown = services->Headless().reviewsShown;
  // Set before the load so that it meets the one request this load makes. The check compares the
  // reviews shown, not the requests made.
  services->StoreReview().failNextRequest = true;
  engine->scenes().LoadScene(2);
  Frames(3);
  sale();
  Frames(400);
  EXPECT_EQ(services->Headless().reviewsShown, shown);
  // Another level asks for none, sale or not.
  const int before = services->StoreReview().Requests();
  SaveManager::data->currentLevel = 3;
  engine->scenes().LoadScene(3);
  Frames(3);
  sale();
  Frames(400);
  EXPECT_EQ(services->StoreReview().Requests(), before);
}

TEST_F(PluginsManagerTest, ALevelAskedForBeforeTheFirstFrameWinsAndMissingLevelsStayInBoot) {
  Launch();
  SaveManager::data->currentLevel = 5;
  // Asked for before any frame ran, so the record's level 5 must not replace it.
  engine->scenes().LoadScene(3);  // the --level option
  Frames(2);
  EXPECT_EQ(engine->scenes().ActiveBuildIndex(), 3);

  Launch(0);  // a build list with the boot scene only
  // Cleared after the launch so that just the frames' warnings count. One warning over three
  // frames means the missing level is not tried again on each frame.
  warnings = 0;
  Frames(3);
  EXPECT_EQ(engine->scenes().ActiveBuildIndex(), 0);
  EXPECT_EQ(warnings, 1);
}

TEST_F(PluginsManagerTest, SceneLoadRequestsAnAdEvenWhenOneIsReady) {
  Launch();
  Frames(3);
  ASSERT_TRUE(AdsManager::instance->IsRVReady());
  // An ad is already loaded here, so the extra request comes from the scene load and not from a
  // need for one.
  int before = services->Ads().LoadRequests();
  engine->scenes().LoadScene(4);
  Frames(1);
  EXPECT_EQ(services->Ads().LoadRequests(), before + 1);
}

TEST_F(PluginsManagerTest, LogEventSendsTheTableTextsOnly) {
  Launch();
  Frames(2);
  SaveGameData& d = *SaveManager::data;
  // The nine counters get the different values 3 to 11, so a text built from the wrong counter
  // fails.
  d.currentSpeedLevel = 3;
  d.currentPlowLevel = 4;
  d.carsUnblocked = 5;
  d.carsExited = 6;
  d.petsRescued = 7;
  d.passengersRescued = 8;
  d.supplyDelivered = 9;
  d.planesLanded = 10;
  d.planesDeparted = 11;
  d.currentLevel = 8;
  struct Case {
    const char* name;
    const char* text;  // null: nothing is sent
  };
  const Case cases[] = {
      {"Truck", "Truck Unlocked"},
      {"Speed", "Speed Increased:3"},
      {"Size", "Plow Size Increased:4"},
      {"Unblocked", "Car Unblocked:5"},
      {"Exit", "Car Exits:6"},
      {"Pet", "Rescued pet:7"},
      {"Passenger", "Rescued Passenger:8"},
      {"Supply", "Supply Delivered:9"},
      {"PlaneLanded", "Plane Landed:10"},
      {"PlaneDeparted", "Plane Departed:11"},
      {"Level", "Level Completed:8"},
      {"Coins", nullptr},
      {"speed", nullptr},
      {"LEVEL", nullptr},
      {"", nullptr},
      {"Speed ", nullptr},
  };
  // Names must match exactly: a different case, a trailing space or an unknown name adds no line
  // to the file.
  for (const Case& c : cases) {
    size_t before = AnalyticsLines().size();
    PluginsManager::instance->LogEvent(c.name);
    auto lines = AnalyticsLines();
    if (!c.text) {
      EXPECT_EQ(lines.size(), before) << "'" << c.name << "' sends nothing";
      continue;
    }
    ASSERT_GT(lines.size(), before) << c.name;
    // The count taken before the call is also the index of the first line it added.
    Json j = Json::parse(lines[before]);
    EXPECT_EQ(j["event"], "design");
    EXPECT_EQ(j["text"], c.text);
    // This name adds two lines, the design text and then a completion event with the level and
    // attempt number.
    if (std::string(c.name) == "Level") {
      ASSERT_EQ(lines.size(), before + 2);
      Json lc = Json::parse(lines[before + 1]);
      EXPECT_EQ(lc["event"], "LevelComplete");
      EXPECT_EQ(lc["level"], 8);
      EXPECT_EQ(lc["attemptNum"], 1);
    } else {
      EXPECT_EQ(lines.size(), before + 1);
    }
  }
}

TEST_F(PluginsManagerTest, EleventhPressInOneFixedWindowOpensTheDebugger) {
  struct Case {
    const char* what;
    int firstPressFrame;  // presses on consecutive frames from here
    int presses;
    int opened;
  };
  const Case cases[] = {
      {"ten presses do nothing", 10, 10, 0},
      {"the eleventh opens it", 10, 11, 1},
      // The count starts over once it opens: the tap that closes it does not open it again.
      {"further presses do not open it again", 10, 13, 1},
      {"another eleven open it again", 10, 22, 2},
      // The window ends at about 5 s (frame ~300); presses across it start again from zero.
      {"a window ending between presses restarts the count", 295, 11, 0},
  };
  // Each case starts the app anew, so neither the press count nor the window carries over. With 22
  // presses the count reaches eleven twice; with 13 the last two are left over. Presses on frames
  // 295 to 305 are split by the window's end near frame 300, and neither part reaches eleven.
  for (const Case& c : cases) {
    Launch();
    int frame = 0;
    // Reads the loop's frame number by reference, so it answers true on exactly the case's run of
    // consecutive frames.
    InputHooks::primaryPressed = [&] { return frame >= c.firstPressFrame && frame < c.firstPressFrame + c.presses; };
    for (frame = 0; frame < 600; ++frame) Frames(1);
    EXPECT_EQ(services->Headless().debuggerShown, c.opened) << c.what;
  }
}

TEST_F(PluginsManagerTest, PerformanceSettingsUseThreeQuartersOfTheScreen) {
  struct Case {
    ScreenSize screen, expected;
  };
  const Case cases[] = {
      {{2400, 1080}, {1800, 810}},
      {{1001, 1002}, {751, 752}},  // 750.75 -> 751; 751.5 -> 752 (even)
      {{1006, 1}, {754, 1}},       // 754.5 -> 754 (even); 0.75 -> 1
      {{2, 0}, {2, 0}},            // 1.5 -> 2
  };
  for (const Case& c : cases)
    EXPECT_EQ(PerformanceResolution(c.screen), c.expected) << c.screen.width << "x" << c.screen.height;
  // No frame runs before the checks: the settings are applied while the boot scene loads.
  Launch();
  EXPECT_EQ(PerformanceSettings::QualityLevel(), 1);
  EXPECT_EQ(PerformanceSettings::TargetFrameRate(), 60);
  EXPECT_EQ(PerformanceSettings::SleepTimeout(), -1);
  EXPECT_FLOAT_EQ(PerformanceSettings::RenderScale(), 0.75f);
}

}  // namespace
}  // namespace pt::test
