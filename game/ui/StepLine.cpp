/*
 * Tracks one current step through its banner object and decides each frame whether the banner, the
 * chip or neither may show. Begin and Done only change the references and the label text; OnUpdate
 * does the showing, first putting the banner away or bringing it back, then placing and switching
 * the chip. current_ names the step, and held_ is set only while this class itself keeps that
 * step's banner hidden.
 */
#include "game/ui/StepLine.h"

#include <algorithm>

#include "game/truck/PlayerCarController.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"

namespace pt {

Ref<StepLine> StepLine::instance;

void StepLine::Reflect(Fields<StepLine>& f) {
  f.Field("chip", &StepLine::chip)
      .Field("label", &StepLine::label)
      .Field("keepClear", &StepLine::keepClear)
      .Field("hideWhileActive", &StepLine::hideWhileActive)
      .Field("gap", &StepLine::gap)
      .Field("margin", &StepLine::margin)
      .ReadOnly("currentStep", &StepLine::CurrentText);
}

// The same object is published twice: under its own type and as the StepDisplay in use.
void StepLine::OnCreate() {
  instance = this;
  StepDisplay::live = this;
}

// Each reference is cleared only if it still points here, so a newer step line that registered in
// the meantime stays registered.
void StepLine::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
  if (StepDisplay::live.Get() == this) StepDisplay::live.Reset();
}

void StepLine::OnStart() {
  truck_ = Engine::Current().scenes().FindObjectOfType<PlayerCarController>();
  if (RectTransform* c = chip.Get()) c->gameObject().SetActive(false);
}

void StepLine::Begin(GameObject& banner) {
  // A banner put away for an earlier step is forgotten, so it does not come back when the dialog
  // closes. Beginning the same banner again keeps it held, and it still returns.
  if (GameObject* held = held_.Get(); held && held != &banner) held_.Reset();
  current_ = &banner;
  if (Text* t = label.Get())
    if (const Text* source = banner.GetComponentInChildren<Text>(true)) t->text = source->text;
}

void StepLine::Done(const GameObject& banner) {
  // A late report from a step that was already replaced must not clear its successor's text.
  if (!IsCurrent(banner)) return;
  current_.Reset();
  held_.Reset();
  if (Text* t = label.Get()) t->text.clear();
}

// Reads the label rather than a copy of its own, so the result is also empty when no label is set.
std::string StepLine::CurrentText() const {
  const Text* t = label.Get();
  return current_ && t ? t->text : std::string();
}

bool StepLine::Showing() const {
  const RectTransform* c = chip.Get();
  return c && c->gameObject().ActiveInHierarchy();
}

bool StepLine::DialogOpen() const {
  for (const Ref<GameObject>& d : hideWhileActive)
    if (const GameObject* o = d.Get(); o && o->ActiveInHierarchy()) return true;
  return false;
}

bool StepLine::Hidden() const {
  const GameObject* banner = current_.Get();
  // A held banner is inactive just like one that has finished, so it is tested by itself: its text
  // is still to be shown large, and the chip must not come first.
  if (!banner || banner->ActiveInHierarchy() || banner == held_.Get()) return true;  // its banner says it
  if (Engine::Current().clock().TimeScale() <= 0) return true;
  if (const PlayerCarController* truck = truck_.Get(); truck && (truck->isShopping || truck->isDumping)) return true;
  return DialogOpen();
}

void StepLine::HoldBannerForDialogs() {
  // A step's banner never covers an open dialog (the shop's rows): it waits, and shows in full
  // once the dialog has closed.
  GameObject* banner = current_.Get();
  if (!banner) return;
  const bool dialog = DialogOpen();
  // Only a banner that is switched on gets held. One that had already gone is not recorded, so
  // closing the dialog does not show it a second time.
  if (dialog && banner->ActiveSelf()) {
    banner->SetActive(false);
    held_ = banner;
  } else if (!dialog && held_.Get() == banner) {
    held_.Reset();
    banner->SetActive(true);
  }
}

void StepLine::Place() {
  RectTransform* c = chip.Get();
  const Canvas* canvas = c ? c->gameObject().GetComponentInParent<Canvas>() : nullptr;
  if (!canvas) return;
  // Anchored at the canvas's top centre; the width leaves the side margins free.
  const Vec2 size = canvas->Size();
  c->anchorMin = c->anchorMax = {0.5f, 1};
  c->pivot = {0.5f, 1};
  // With a margin of 40, a canvas 1000 units wide allows the chip at most 920.
  c->sizeDelta.x = std::min(c->sizeDelta.x, size.x - 2 * margin);
  const float half = c->sizeDelta.x * 0.5f;
  const float left = size.x * 0.5f - half, right = size.x * 0.5f + half;
  // Just under the lowest widget in the chip's columns.
  float top = size.y - gap;
  for (const Ref<RectTransform>& ref : keepClear) {
    const RectTransform* w = ref.Get();
    if (!w || !w->gameObject().ActiveInHierarchy()) continue;
    const UiRect r = w->Rect();
    // Widgets that merely touch the chip's columns do not count. On a canvas 1800 high with a gap
    // of 16, top starts at 1784; a widget whose lower edge is at 1700 brings it down to 1684.
    if (r.max.x > left && r.min.x < right) top = std::min(top, r.min.y - gap);
  }
  // The offset is measured from the top edge, so it is negative: 1684 - 1800 = -116.
  c->anchoredPosition = {0, top - size.y};
}

void StepLine::OnUpdate() {
  // Runs before the chip is looked up, so banners wait for dialogs even in a HUD without a chip.
  HoldBannerForDialogs();
  RectTransform* c = chip.Get();
  if (!c) return;
  const bool show = !Hidden();
  // Placed before it is switched on, so the chip does not appear at its previous spot.
  if (show) Place();
  if (c->gameObject().ActiveSelf() != show) c->gameObject().SetActive(show);
}

}  // namespace pt
