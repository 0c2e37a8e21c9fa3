// The screens that stop play, as the screen player answers them: the debugger, the rating, the
// crate and reward offers, and the shop's rows.
#include "app/playtest/ScreenPlayer.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "app/playtest/ScreenSight.h"
#include "game/truck/CollectiblesManager.h"
#include "game/truck/UpgradeManager.h"
#include "game/ui/UIController.h"
#include "platform/services/UiOverlayPresenter.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace pt {

namespace {

using sight::Shows;

constexpr float kTapSpacing = 0.4f;  // seconds between two taps
constexpr float kAcceptOfferChance = 0.5f;

// The first whole number in a label ("150", "<b>50</b>"), or the largest int without one.
int32_t NumberIn(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && !std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  if (i == s.size()) return std::numeric_limits<int32_t>::max();
  long long n = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 1000000000; ++i)
    n = n * 10 + (s[i] - '0');
  return static_cast<int32_t>(n);
}

}  // namespace

// The screens that stop play until tapped: the debugger, the rating, the shop, the crate offer; a reward
// offer is taken or left by a seeded toss while driving on.
bool ScreenPlayer::AnswerScreens(Engine& engine) {
  const double now = engine.clock().Time();
  auto tap = [&](const GameObject& o) {
    if (now < nextTap_) return;
    hands_.Tap(o);
    nextTap_ = now + kTapSpacing;
  };
  // The overlays are looked for at each look only (a search of the scene); a shown one is kept.
  if (now >= nextOverlaySearch_) {
    nextOverlaySearch_ = now + kLookSeconds;
    debugger_ = engine.scenes().FindByName("Mediation Debugger");
    rating_ = UiOverlayPresenter::OpenReviewDialog();
  }
  if (GameObject* dbg = debugger_.Get(); Shows(dbg)) {
    goal_ = "close the debugger";
    Stop();
    if (GameObject* shade = dbg->FindChild("Shade")) tap(*shade);
    return true;
  }
  if (GameObject* rate = rating_.Get(); Shows(rate)) {
    goal_ = "answer the rating";
    Stop();
    if (GameObject* panel = rate->FindChild("Panel"))
      if (GameObject* later = panel->FindChild("Later")) tap(*later);
    return true;
  }
  if (UpgradeManager* shop = shop_.Get(); shop && Shows(shop->upgradePanel)) return Shop(engine, *shop);
  if (CollectiblesManager* pickups = CollectiblesManager::instance.Get();
      pickups && Shows(pickups->goldCrateOfferPanel)) {
    goal_ = "answer the crate offer";
    Stop();
    if (now >= nextTap_) {
      const char* name = random_.Value() < kAcceptOfferChance ? "AcceptButton" : "CancelButton";
      if (GameObject* b = pickups->goldCrateOfferPanel.Get()->FindChild(name)) tap(*b);
    }
    return true;
  }
  UIController* hud = hud_.Get();
  if (Shows(hud->RVButton)) {
    if (!offerSeen_ && random_.Value() < kAcceptOfferChance) {
      Stop();  // one finger: it leaves the stick to tap
      hands_.Tap(*hud->RVButton.Get());
    }
    offerSeen_ = true;
  } else {
    offerSeen_ = false;
  }
  return false;
}

// In the shop: the row the objectives name (an upgrade level to own), else the cheapest price
// that can be tapped; then CLOSE.
bool ScreenPlayer::Shop(Engine& engine, UpgradeManager& shop) {
  goal_ = "buy upgrades";
  Stop();
  shopWantedUntil_ = 0;
  closedShopAt_ = truck_.Get()->transform().Position();  // the pad stays shut till the truck has left it
  const double now = engine.clock().Time();
  if (now < nextTap_) return true;
  struct Row {
    Button* button;
    Text* price;
    const char* word;  // how the objectives name the track
  };
  const Row rows[] = {{shop.speedUpgradeButton.Get(), shop.speedPriceText.Get(), "speed"},
                      {shop.plowUpgradeButton.Get(), shop.plowPriceText.Get(), "plow"},
                      {shop.truckUpgradeButton.Get(), shop.truckPriceText.Get(), "truck"}};
  std::string objectives;
  if (GameObject* panel = engine.scenes().FindByName("ObjectivesText"); Shows(panel))
    if (auto* t = panel->GetComponent<Text>()) objectives = t->text;
  std::transform(objectives.begin(), objectives.end(), objectives.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  const Row* pick = nullptr;
  for (const Row& r : rows) {
    if (!r.button || !r.button->interactable || !Shows(&r.button->gameObject())) continue;
    const bool named = objectives.find(r.word) != std::string::npos;
    const bool pickNamed = pick && objectives.find(pick->word) != std::string::npos;
    if (!pick || (named && !pickNamed) ||
        (named == pickNamed && r.price && pick->price && NumberIn(r.price->text) < NumberIn(pick->price->text)))
      pick = &r;
  }
  if (pick) {
    hands_.Tap(pick->button->gameObject());
  } else if (GameObject* close = shop.upgradePanel.Get()->FindChild("CloseButton")) {
    goal_ = "leave the shop";
    hands_.Tap(*close);
  }
  nextTap_ = now + kTapSpacing;
  return true;
}

}  // namespace pt
