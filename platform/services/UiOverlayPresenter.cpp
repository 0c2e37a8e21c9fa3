/*
 * Builds three full-screen overlays in code and turns button presses into results. Each show
 * function needs a current engine; given one, it makes a root object, hangs labels and buttons
 * under it, and leaves the closing to press handlers that destroy that root. The handlers hold a
 * Ref and look the object up again at press time, skipping the work when it is null. For the video
 * and the rating dialog, the caller's callback is moved out and cleared before it runs, so
 * repeated presses report one result.
 */
#include "platform/services/UiOverlayPresenter.h"

#include <cmath>
#include <memory>

#include "platform/routine/Behaviour.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"

namespace pt {

namespace {

// A full-screen, input-catching canvas above everything else, kept across level loads.
GameObject& OverlayRoot(const char* name) { return UiScreenRoot(name, 1000, Color{0.05f, 0.07f, 0.1f, 0.92f}); }

// Counts the test video down in game seconds and reports how it ended, once.
class VideoCountdown : public Behaviour {
 public:
  float seconds = 5;
  Ref<Text> counter;
  Ref<Button> close;
  std::function<void(VideoOutcome)> done;

  void OnStart() override { StartRoutine(Run()); }
  // A non-empty callback means the result is still owed. It moves to a local first, so the final
  // call uses nothing of this component once its object is handed to Destroy, and a nested Finish
  // returns at the check above.
  void Finish(VideoOutcome outcome) {
    if (!done) return;
    auto d = std::move(done);
    done = nullptr;
    Engine::Current().scenes().Destroy(gameObject());
    d(outcome);
  }

 private:
  Routine Run() {
    // The last wait is cut to what remains, so the total matches seconds: 2.5 shows 3, 2, 1 and
    // waits 1, 1 and 0.5.
    for (float left = seconds; left > 0; left -= 1.0f) {
      if (Text* t = counter.Get()) t->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
      co_await WaitForSeconds{std::min(1.0f, left)};
    }
    // Earning the reward closes nothing; the flag only changes which outcome the close button
    // reports later.
    rewarded_ = true;
    if (Text* t = counter.Get()) t->text = "<color=#FFE14D>Reward earned!</color>\nTap X to close";
  }
  bool rewarded_ = false;

 public:
  bool Rewarded() const { return rewarded_; }
};

}  // namespace

void UiOverlayPresenter::ShowRewardedVideo(const std::string& adUnit, float seconds,
                                           std::function<void(VideoOutcome)> done) {
  if (!Engine::CurrentOrNull()) {
    if (done) done(VideoOutcome::FailedToShow);
    return;
  }
  GameObject& root = OverlayRoot("Test Video");
  Scene& s = root.GetScene();
  auto& title = UiElement(s, "Title", &root, Vec2(0.5f), Vec2(0.5f), Vec2(0, 300), Vec2(900, 200));
  // Only the last four characters of the ad unit are shown: a ten-character one is cut from index
  // 6, and one of four or fewer is shown whole, without the subtraction wrapping.
  UiLabel(
      s, title,
      "TEST VIDEO\n<color=#9BA685>ad unit ..." + adUnit.substr(adUnit.size() > 4 ? adUnit.size() - 4 : 0) + "</color>",
      64);
  auto& count = UiElement(s, "Countdown", &root, Vec2(0.5f), Vec2(0.5f), Vec2(0, -50), Vec2(900, 250));
  auto& video = root.AddComponent<VideoCountdown>();
  video.seconds = seconds;
  video.counter = &UiLabel(s, count, "", 72);
  video.done = std::move(done);
  Button& close =
      UiButton(s, root, "Close", "X", Vec2(1, 1), Vec2(-110, -110), Vec2(140, 140), Color{0.8f, 0.2f, 0.2f, 1});
  Ref<VideoCountdown> v = &video;
  close.OnClick.Add([v] {
    if (VideoCountdown* c = v.Get()) c->Finish(c->Rewarded() ? VideoOutcome::Rewarded : VideoOutcome::ClosedEarly);
  });
}

void UiOverlayPresenter::ShowMediationDebugger(const std::vector<std::string>& lines) {
  if (!Engine::CurrentOrNull()) return;
  // A root already queued for destruction can still be reached through the Ref, so it counts as
  // closed here and a new screen may open.
  if (GameObject* open = debugger_.Get(); open && !open->DestroyPending()) return;  // already showing
  GameObject& root = OverlayRoot("Mediation Debugger");
  debugger_ = lastDebugger_ = &root;
  Scene& s = root.GetScene();
  std::string text = "<color=#CEFF33>AD MEDIATION DEBUGGER</color>";
  for (auto& l : lines) text += "\n" + l;
  text += "\n\n<color=#9BA685>Tap anywhere to close</color>";
  auto& body = UiElement(s, "Body", &root, Vec2(0), Vec2(1), Vec2(0, -40), Vec2(-80, -320));
  Text& t = UiLabel(s, body, text, 44, TextAnchor::UpperLeft);
  t.autoSize = true;
  t.maxSize = 44;
  // The text lies over the shade, so it must let presses through to the shade's button.
  t.raycastTarget = false;
  Button& close =
      UiButton(s, root, "Close", "X", Vec2(1, 1), Vec2(-110, -110), Vec2(140, 140), Color{0.8f, 0.2f, 0.2f, 1});
  Ref<GameObject> r = &root;
  auto dismiss = [r] {
    if (GameObject* o = r.Get()) Engine::Current().scenes().Destroy(*o);
  };
  close.OnClick.Add(dismiss);
  // The shade behind the text takes every other press: one tap anywhere closes the screen.
  if (GameObject* shade = root.FindChild("Shade"))
    if (Button* b = shade->GetComponent<Button>()) b->OnClick.Add(dismiss);
}

void UiOverlayPresenter::ShowReviewDialog(std::function<void(bool rated)> done) {
  if (!Engine::CurrentOrNull()) {
    if (done) done(false);
    return;
  }
  GameObject& root = OverlayRoot("Rate Us");
  lastReview_ = &root;
  Scene& s = root.GetScene();
  auto& panel = UiElement(s, "Panel", &root, Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(900, 700));
  auto& bg = panel.AddComponent<Image>();
  bg.sprite = SpriteShape::RoundedRect;
  bg.color = Color{0.15f, 0.2f, 0.28f, 1};
  auto& question = UiElement(s, "Question", &panel, Vec2(0, 0.5f), Vec2(1, 1), Vec2(0), Vec2(0));
  UiLabel(s, question, "Enjoying Plowtown?\nRate us!", 64);
  // Each button stores its own copy of the answer handler. The shared pointer gives both copies
  // one callback, so clearing it through either button silences the other too.
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(done));
  Ref<GameObject> r = &root;
  auto answer = [r, shared](bool rated) {
    if (GameObject* o = r.Get()) Engine::Current().scenes().Destroy(*o);
    if (*shared) {
      auto d = std::move(*shared);
      *shared = nullptr;
      d(rated);
    }
  };
  UiButton(s, panel, "Rate", "RATE", Vec2(0.5f, 0), Vec2(-200, 130), Vec2(340, 140), Color{0.23f, 0.7f, 0.45f, 1})
      .OnClick.Add([answer] { answer(true); });
  UiButton(s, panel, "Later", "NOT NOW", Vec2(0.5f, 0), Vec2(200, 130), Vec2(340, 140), Color{0.4f, 0.45f, 0.5f, 1})
      .OnClick.Add([answer] { answer(false); });
}

}  // namespace pt
