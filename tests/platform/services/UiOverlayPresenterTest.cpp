/*
 * Shows the presenter's video, review and debugger overlays in a real UI and works them by tapping
 * objects found by name. A show call builds the overlay, a tap reports the answer through the
 * callback given to that call, and a later frame takes the closed overlay out of the scene. Tests
 * step a frame where they need the old objects gone.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/services/UiOverlayPresenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace pt::test {
namespace {

class UiOverlayPresenterTest : public EngineTest {
 protected:
  // Members are built before this body, so presenter exists before the UI is installed and must
  // not need it until something is shown.
  UiOverlayPresenterTest() { ui = &InstallUi(*engine); }
  // Presses and releases a point of the canvas (the screen is 720 x 1280 pixels).
  void Tap(const char* buttonName) {
    // A failed assertion leaves Tap but not the calling test, which goes on without the tap.
    GameObject* o = scenes().FindByName(buttonName);
    ASSERT_NE(o, nullptr) << buttonName;
    auto* rt = o->GetComponent<RectTransform>();
    // The rectangle is in canvas units, and the scale factor turns its centre into the screen
    // pixels that the pointer calls take.
    Vec2 p = rt->DrawRect().Center() * rt->GetCanvas()->ScaleFactor();
    ui->PointerPress(p);
    ui->PointerRelease(p);
  }
  UiSystem* ui = nullptr;
  UiOverlayPresenter presenter;
};

TEST_F(UiOverlayPresenterTest, VideoRewardsOnlyAfterTheCountdown) {
  std::optional<VideoOutcome> outcome;
  presenter.ShowRewardedVideo("4135bf60620ff935", 3, [&](VideoOutcome o) { outcome = o; });
  Frames(60);
  Tap("Close");  // one second in: closed early
  EXPECT_EQ(outcome, VideoOutcome::ClosedEarly);
  Frames(1);
  EXPECT_EQ(scenes().FindByName("Test Video"), nullptr);

  outcome.reset();
  presenter.ShowRewardedVideo("4135bf60620ff935", 3, [&](VideoOutcome o) { outcome = o; });
  // 200 frames are about 3.3 s, past the 3 s countdown, so closing now earns the reward; the 60
  // frames above were 1 s.
  Frames(200);
  EXPECT_FALSE(outcome.has_value());  // waits for the player to close it
  Tap("Close");
  EXPECT_EQ(outcome, VideoOutcome::Rewarded);
  // No frame has run since the close, so the button can still be found and pressed, yet it must
  // not report again.
  Tap("Close");  // gone: nothing more happens
  EXPECT_EQ(outcome, VideoOutcome::Rewarded);
}

TEST_F(UiOverlayPresenterTest, ReviewDialogAnswersOnceAndDebuggerCloses) {
  std::vector<bool> answers;
  presenter.ShowReviewDialog([&](bool rated) { answers.push_back(rated); });
  Tap("Rate");
  Frames(1);
  presenter.ShowReviewDialog([&](bool rated) { answers.push_back(rated); });
  Tap("Later");
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  presenter.ShowMediationDebugger({"Rewarded video: ready", "Retry count: 0"});
  GameObject* dbg = scenes().FindByName("Mediation Debugger");
  ASSERT_NE(dbg, nullptr);
  EXPECT_NE(dbg->GetComponentInChildren<Text>()->text.find("Retry count: 0"), std::string::npos);
  Tap("Close");
  Frames(1);
  EXPECT_EQ(scenes().FindByName("Mediation Debugger"), nullptr);
}

// A second request while the debugger shows stacks nothing, and one tap anywhere closes it.
TEST_F(UiOverlayPresenterTest, DebuggerOpensOnceAndOneTapAnywhereClosesIt) {
  auto count = [&] {
    int n = 0;
    // An overlay that is closed but not yet destroyed still turns up in the scene, so it is left
    // out of the count.
    scenes().ForEachObject([&](GameObject& o) { n += o.Name() == "Mediation Debugger" && !o.DestroyPending(); });
    return n;
  };
  for (const char* tapAt : {"Close", "Body"}) {
    SCOPED_TRACE(tapAt);
    for (int i = 0; i < 4; ++i) presenter.ShowMediationDebugger({"Rewarded video: ready"});
    Frames(1);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(presenter.DebuggerOpen());
    Tap(tapAt);
    Frames(1);
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(presenter.DebuggerOpen());
  }
}

}  // namespace
}  // namespace pt::test
