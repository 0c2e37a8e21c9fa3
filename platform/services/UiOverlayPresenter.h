#pragma once
// The windowed overlays of the local SDKs, drawn with the UI layer on a top canvas in the
// persistent scene: the rewarded test video (a countdown, then the reward; the close button
// ends it early without one), the mediation debugger's lines (one screen at a time; a tap
// anywhere closes it), and the "rate us" dialog.
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/services/OverlayPresenter.h"

namespace pt {

class UiOverlayPresenter final : public OverlayPresenter {
 public:
  void ShowRewardedVideo(const std::string& adUnit, float seconds, std::function<void(VideoOutcome)> done) override;
  void ShowMediationDebugger(const std::vector<std::string>& lines) override;
  void ShowReviewDialog(std::function<void(bool rated)> done) override;
  bool DebuggerOpen() const {
    GameObject* o = debugger_.Get();
    return o && !o->DestroyPending();
  }
  // The debugger screen showing now, opened by any presenter, or null: a player reads it without
  // searching the scenes for it.
  static GameObject* OpenDebugger() {
    GameObject* o = lastDebugger_.Get();
    return o && !o->DestroyPending() ? o : nullptr;
  }
  // The rating dialog showing now, or null; the same for the players.
  static GameObject* OpenReviewDialog() {
    GameObject* o = lastReview_.Get();
    return o && !o->DestroyPending() ? o : nullptr;
  }

 private:
  Ref<GameObject> debugger_;
  static inline Ref<GameObject> lastDebugger_;
  static inline Ref<GameObject> lastReview_;
};

}  // namespace pt
