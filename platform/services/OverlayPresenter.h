#pragma once
// The full-screen overlays of the local SDKs: the test video of a rewarded ad, the mediation
// debugger screen and the "rate us" dialog. The windowed presenter draws them with the UI
// layer; the headless one completes each at once. Completions may run inside the call.
#include <functional>
#include <string>
#include <vector>

namespace pt {

enum class VideoOutcome {
  Rewarded,      // watched to the end: reward, then closed
  ClosedEarly,   // closed before the countdown ended: no reward
  FailedToShow,  // the overlay could not be shown
};

class OverlayPresenter {
 public:
  virtual ~OverlayPresenter() = default;
  // Shows the test video with a countdown of `seconds` and a close button; calls done once.
  virtual void ShowRewardedVideo(const std::string& adUnit, float seconds, std::function<void(VideoOutcome)> done) = 0;
  // Shows the debugger screen with one line per entry until it is closed.
  virtual void ShowMediationDebugger(const std::vector<std::string>& lines) = 0;
  // Shows the "rate us" dialog; done(true) when the player rated, false when dismissed.
  virtual void ShowReviewDialog(std::function<void(bool rated)> done) = 0;
};

// Completes every overlay at once: videos end with the configured outcome (rewarded unless a
// test says otherwise), the debugger's lines go to the log, the review dialog is dismissed.
class HeadlessPresenter final : public OverlayPresenter {
 public:
  void ShowRewardedVideo(const std::string& adUnit, float seconds, std::function<void(VideoOutcome)> done) override;
  void ShowMediationDebugger(const std::vector<std::string>& lines) override;
  void ShowReviewDialog(std::function<void(bool rated)> done) override;

  VideoOutcome nextOutcome = VideoOutcome::Rewarded;
  bool reviewAnswer = false;  // the review dialog's answer: false is "Not now"
  // What was shown, for tests.
  int videosShown = 0;
  int debuggerShown = 0;
  int reviewsShown = 0;
  std::vector<std::string> lastDebuggerLines;
};

}  // namespace pt
