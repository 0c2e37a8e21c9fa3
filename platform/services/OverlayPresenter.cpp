#include "platform/services/OverlayPresenter.h"

#include "platform/core/Log.h"

namespace pt {

void HeadlessPresenter::ShowRewardedVideo(const std::string&, float, std::function<void(VideoOutcome)> done) {
  ++videosShown;
  if (done) done(nextOutcome);
}

void HeadlessPresenter::ShowMediationDebugger(const std::vector<std::string>& lines) {
  ++debuggerShown;
  lastDebuggerLines = lines;
  log::Info("ad mediation debugger:");
  for (auto& l : lines) log::Info("  " + l);
}

void HeadlessPresenter::ShowReviewDialog(std::function<void(bool)> done) {
  ++reviewsShown;
  if (done) done(false);
}

}  // namespace pt
