// The HUD's reward offers: a button that shows for a few seconds after a rescue, a sale or a
// booster, and pays out (or extends the booster) once its video has been watched.
#include <algorithm>
#include <limits>
#include <string>

#include "game/flow/GameManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/UIController.h"
#include "platform/scene/Engine.h"

namespace pt {

namespace {

// Coin products and sums saturate instead of wrapping round to a negative amount.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string MoneyLabel(int32_t amount) { return "<color=green>+$" + std::to_string(amount) + "</color>"; }

}  // namespace

bool UIController::RVReady() const {
  const AdsManager* ads = AdsManager::instance.Get();
  return ads && ads->IsRVReady();
}

void UIController::StartOffer(Routine routine) {
  if (RVRoutine) StopRoutine(*RVRoutine);
  RVRoutine = StartRoutine(std::move(routine));
}

void UIController::OnSomethingRescued() {
  const GameManager* gm = GameManager::instance.Get();
  if (!gm || !RVReady() || gm->lastCoinChangeAmount <= 0) return;
  StartOffer(ShowRescueRVOffer());
}

void UIController::OnSnowDumped() {
  const GameManager* gm = GameManager::instance.Get();
  if (!gm || !RVReady() || gm->lastCoinChangeAmount <= 0) return;
  StartOffer(ShowSnowDumpRVOffer());
}

void UIController::OnBoosterEnd() {
  if (!RVReady() || !(Engine::Current().random().Value() > 0.5f)) return;
  StartOffer(ShowBoosterExtendOffer());
}

Routine UIController::ShowRescueRVOffer() {
  lastRVMoneyAmount = Saturate(int64_t{GameManager::instance->lastCoinChangeAmount} * rescueRVMultiplier);
  return ShowOffer(MoneyLabel(lastRVMoneyAmount));
}

Routine UIController::ShowSnowDumpRVOffer() {
  lastRVMoneyAmount = Saturate(int64_t{GameManager::instance->lastCoinChangeAmount} * snowDumpRVMultiplier);
  return ShowOffer(MoneyLabel(lastRVMoneyAmount));
}

Routine UIController::ShowBoosterExtendOffer() {
  lastRVMoneyAmount = 0;
  int32_t seconds = lastBoostCountdown ? lastBoostCountdown() : 0;
  return ShowOffer("<color=green>+" + std::to_string(seconds) + "Sec</color>");
}

Routine UIController::ShowOffer(std::string label) {
  if (Text* t = RVAmountText.Get()) t->text = label;
  if (GameObject* b = RVButton.Get()) {
    PlaceOfferButton();
    b->SetActive(true);
  }
  co_await WaitForSeconds{kOfferSeconds};
  // A press that began on the button counts when the finger lifts: the button stays until then
  // (hiding it under the finger would drop a click made near the end of the offer).
  while (OfferPressed()) co_await NextFrame{};
  if (GameObject* b = RVButton.Get()) b->SetActive(false);
}

bool UIController::OfferPressed() const {
  const GameObject* b = RVButton.Get();
  const Button* button = b && b->ActiveInHierarchy() ? b->GetComponent<Button>() : nullptr;
  return button && button->Pressed();
}

void UIController::AcceptRVOffer() {
  if (GameObject* b = RVButton.Get()) b->SetActive(false);
  AdsManager* ads = AdsManager::instance.Get();
  if (!ads) return;
  ads->PlayRewardedVideoAd();
  // The HUD may be gone with its level by the time the reward arrives; then nothing is granted.
  Ref<UIController> self = this;
  ads->OnRVRewardReceived = [self] {
    if (UIController* u = self.Get()) u->GrantReward();
  };
}

void UIController::GrantReward() {
  if (lastRVMoneyAmount <= 0) {
    if (LastBoostFunction) LastBoostFunction();
    return;
  }
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  gm->CurrentCoinAmount(GameManager::AddCoins(gm->CurrentCoinAmount(), lastRVMoneyAmount));
  gm->ShowMoneyNotification(lastRVMoneyAmount);
}

}  // namespace pt
