// The music while a rewarded video shows: the ad gateway plays the local test video (its
// countdown, its close button) and the sound director ducks the music 20 dB as the video appears
// and brings it back when the video closes, watched or skipped, and when it fails to show.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/services/AdsManager.h"
#include "game/sound/GameClips.h"
#include "game/sound/GameSounds.h"
#include "platform/services/UiOverlayPresenter.h"
#include "platform/ui/Button.h"
#include "SoundFigures.h"
#include "support/SystemsFixture.h"

namespace pt::test {
namespace {

class VideoDuckTest : public SystemsTest {
 protected:
  static StandardSystemsOptions Options() {
    StandardSystemsOptions o = TestSystems(Systems::Services | Systems::Audio | Systems::Ui);
    o.services.ads.loadLatency = 0;
    return o;
  }
  VideoDuckTest() : SystemsTest(Options()) {
    audio = systems.audio;
    audio->Muted(false);
    audio->Recorder([this](const float* s, size_t n) { heard.insert(heard.end(), s, s + n); });
    systems.services->SetPresenter(presenter);
    AdsManager::instance = nullptr;
    GameObject& o = scenes().PersistentScene().CreateObject("Services");
    sounds = &o.AddComponent<GameSounds>();
    ads = &o.AddComponent<AdsManager>();
    ads->InitializeRewardedAds();
    RegisterGameClips();
    PlayParams music;  // any loop stands in for the music
    music.loop = true;
    music.bus = AudioBus::Music;
    EXPECT_NE(audio->Play("EngineHum", music), 0u);
  }
  // The level of what is heard over the next `seconds`, in dB.
  float Level(float seconds) {
    heard.clear();
    Steps(static_cast<int>(seconds / kDt));
    return Db(Rms(heard));
  }
  UiOverlayPresenter presenter;
  AudioSystem* audio = nullptr;
  GameSounds* sounds = nullptr;
  AdsManager* ads = nullptr;
  std::vector<float> heard;
};

TEST_F(VideoDuckTest, TheMusicIsDuckedWhileTheVideoShowsAndComesBackHoweverItEnds) {
  struct Case {
    const char* end;
    float watchSeconds;  // before the close button is pressed
    bool failsToShow;    // the network fails to show it; or, with overlayFails, it fails as it shows
    bool overlayFails;
    int rewards;
  } cases[] = {
      {"watched to the reward", 6, false, false, 1},
      {"skipped", 1, false, false, 0},
      {"not shown", 1, true, false, 0},
      {"failed as it showed", 1, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    int rewards = 0;
    ads->OnRVRewardReceived = [&rewards] { ++rewards; };
    Steps(2);
    ASSERT_TRUE(ads->IsRVReady());
    const float before = Level(0.5f);
    if (c.overlayFails) {
      systems.services->Headless().nextOutcome = VideoOutcome::FailedToShow;
      systems.services->SetPresenter(systems.services->Headless());
    } else if (c.failsToShow) {
      systems.services->Ads().Settings().failNextShows = 1;
    }
    ads->PlayRewardedVideoAd();
    Steps(25);  // the video's start is announced, the duck ramps down
    const float during = Level(c.watchSeconds - 0.5f);
    if (c.failsToShow) {
      EXPECT_EQ(scenes().FindByName("Test Video"), nullptr);
      EXPECT_NEAR(during, before, 0.2f) << "no video, no duck";
      continue;
    }
    EXPECT_NEAR(during - before, Db(GameSounds::kVideoMusicGain), 0.5f);
    GameObject* close = scenes().FindByName("Close");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->GetComponent<Button>()->Click());
    Steps(25);  // the close is announced, the music ramps back
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_NEAR(Level(0.5f), before, 0.2f) << "the music is back";
  }
}

}  // namespace
}  // namespace pt::test
