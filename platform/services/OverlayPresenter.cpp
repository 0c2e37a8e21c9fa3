/*
 * Counts overlay calls and answers videos and review dialogs from preset fields, with no UI.
 */
#include "platform/services/OverlayPresenter.h"

#include "platform/services/LocalLog.h"

namespace pt {

void HeadlessPresenter::ShowRewardedVideo(const std::string&, float, std::function<void(VideoOutcome)> done) {
  ++videosShown;
  // done runs before this call returns, so the caller's own state must be ready beforehand.
  if (done) done(nextOutcome);
}

void HeadlessPresenter::ShowMediationDebugger(const std::vector<std::string>& lines) {
  ++debuggerShown;
  lastDebuggerLines = lines;
  LogLocalService("ads", "mediation debugger opened");
  for (auto& l : lines) LogLocalService("ads", "debugger: " + l);
}

void HeadlessPresenter::ShowReviewDialog(std::function<void(bool)> done) {
  ++reviewsShown;
  if (done) done(reviewAnswer);
}

}  // namespace pt
