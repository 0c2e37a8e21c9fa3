#include "game/ui/UIController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/services/AdsManager.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/UpgradeManager.h"
#include "platform/core/Log.h"
#include "platform/data/ObjectPath.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"

namespace pt {

namespace {

GameObject* ChildAt(GameObject* o, size_t i) { return o && i < o->ChildCount() ? o->Child(i) : nullptr; }

void SetActive(const Ref<RectTransform>& r, bool on) {
  if (RectTransform* rt = r.Get()) rt->gameObject().SetActive(on);
}

// Coin products and sums saturate instead of wrapping round to a negative amount.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string MoneyLabel(int32_t amount) { return "<color=green>+$" + std::to_string(amount) + "</color>"; }

}  // namespace

UIController::UIController() = default;

void UIController::OnStart() {
  SceneManager& scenes = Engine::Current().scenes();
  if (Slider* s = snowCapacitySlider.Get())
    if (GameObject* fill = ChildAt(&s->gameObject(), 1)) snowCapacityFillImage = fill->GetComponent<Image>();
  playerCarController = scenes.FindObjectOfType<PlayerCarController>();

  canvasRect = gameObject().GetComponent<RectTransform>();
  canvas_ = gameObject().GetComponentInParent<Canvas>();
  MeasureCanvas();

  if (GameObject* label = ChildAt(RVButton.Get(), 0)) RVAmountText = label->GetComponent<Text>();

  mainCam = Camera::Main();
  if (shopBuilding) shopIndicatorRect = MakeIndicator(shopIndicator, shopIndicatorWidth, shopIndicatorHeight);
  if (sellBuilding) sellIndicatorRect = MakeIndicator(sellIndicator, sellIndicatorWidth, sellIndicatorHeight);
  if (NPCIndicator) {
    // Measured on a dormant copy (an inactive parent runs none of its hooks), then dropped.
    GameObject* holder = indicatorsHolder.Get();
    GameObject& probeParent = gameObject().GetScene().CreateObject("IndicatorProbe", holder ? holder : &gameObject());
    probeParent.SetActive(false);
    if (GameObject* probe = scenes.Instantiate(*NPCIndicator, &probeParent))
      if (auto* rt = probe->GetComponent<RectTransform>()) {
        Vec2 size = rt->Rect().Size();  // laid out in the holder, like the markers made later
        npcIndicatorWidth = size.x * 0.5f;
        npcIndicatorHeight = size.y * 0.5f;
      }
    scenes.DestroyImmediate(probeParent);
  }
  if (AfterFirstLevel()) {
    if (speedBoostIndicator)
      speedBoostIndicatorRect = MakeIndicator(speedBoostIndicator, speedBoostIndicatorWidth, speedBoostIndicatorHeight);
    if (plowBoostIndicator)
      plowBoostIndicatorRect = MakeIndicator(plowBoostIndicator, plowBoostIndicatorWidth, plowBoostIndicatorHeight);
    if (goldCrateIndicator)
      goldCrateIndicatorRect = MakeIndicator(goldCrateIndicator, goldCrateIndicatorWidth, goldCrateIndicatorHeight);
  }

  joystick = scenes.FindObjectOfType<Joystick>();
  ListenToJoystick();

  if (GameManager* gm = GameManager::instance.Get()) {
    Ref<UIController> self = this;
    auto listen = [&](Event& e, void (UIController::*fn)()) {
      e.Add([self, fn] {
        if (UIController* u = self.Get()) (u->*fn)();
      });
    };
    listen(gm->OnCoinIncreased, &UIController::OnCoinIncreased);
    listen(gm->OnCoinDecreased, &UIController::OnCoinDecreased);
    for (Event* e : {&gm->OnCarRescued, &gm->OnBusRescued, &gm->OnPetRescued, &gm->OnPassengerRescued,
                     &gm->OnSupplyDelivered, &gm->OnPlaneLanded, &gm->OnPlaneDeparted})
      listen(*e, &UIController::OnSomethingRescued);
    listen(gm->OnSnowDumped, &UIController::OnSnowDumped);
    listen(gm->OnBoosterEnd, &UIController::OnBoosterEnd);
  }
  RefreshCoins();
}

void UIController::ListenToJoystick() {
  Joystick* js = joystick.Get();
  if (!js || listenedJoystick_) return;
  Ref<UIController> self = this;
  joystickDownId_ = js->OnPointerDown.Add([self] {
    if (UIController* u = self.Get()) u->JoystickPointerDown();
  });
  listenedJoystick_ = joystick;
}

// The first frame subscribes; a HUD enabled again after being disabled listens again.
void UIController::OnEnable() {
  if (Started()) ListenToJoystick();
}

void UIController::OnDisable() {
  if (Joystick* js = listenedJoystick_.Get()) js->OnPointerDown.Remove(joystickDownId_);
  listenedJoystick_.Reset();
  joystickDownId_ = 0;
}

Ref<RectTransform> UIController::MakeIndicator(const TemplateRef& tpl, float& halfWidth, float& halfHeight) {
  if (!tpl) return nullptr;
  GameObject* marker = Engine::Current().scenes().Instantiate(*tpl, indicatorsHolder.Get());
  if (!marker) return nullptr;
  RectTransform* rt = marker->GetComponent<RectTransform>();
  if (!rt) {
    log::Error("UIController: marker template " + tpl->Name() + " has no RectTransform; it is left out");
    Engine::Current().scenes().Destroy(*marker);
    return nullptr;
  }
  marker->SetActive(false);
  Vec2 size = rt->Rect().Size();
  halfWidth = size.x * 0.5f;
  halfHeight = size.y * 0.5f;
  return rt;
}

bool UIController::AfterFirstLevel() const { return SaveManager::data->currentLevel > 1; }

void UIController::RefreshCoins() {
  const GameManager* gm = GameManager::instance.Get();
  if (Text* t = coinsText.Get(); t && gm) t->text = std::to_string(gm->CurrentCoinAmount());
}

void UIController::OnCoinIncreased() { RefreshCoins(); }
void UIController::OnCoinDecreased() { RefreshCoins(); }

void UIController::OnPhysicsStep() {
  PlayerCarController* car = playerCarController.Get();
  Slider* gauge = snowCapacitySlider.Get();
  if (car && car->isShopping) {
    if (!indicatorsHidden) {
      HideIndicators();
      if (gauge) gauge->gameObject().SetActive(false);
    }
    return;
  }
  if (indicatorsHidden) {
    indicatorsHidden = false;
    if (gauge) gauge->gameObject().SetActive(true);
  }
  if (car && gauge) {
    // A truck without capacity reads as empty rather than dividing by zero.
    float share = car->maxSnowAmount > 0 ? car->currentSnowAmount / car->maxSnowAmount : 0.0f;
    float t = std::min(1.0f, kGaugeFollowRate * Engine::Current().clock().DeltaTime());
    gauge->Value(Lerp(gauge->Value(), share, t));
    if (Image* fill = snowCapacityFillImage.Get()) fill->color = snowCapacityColors.Evaluate(gauge->Value());
  }
  if (Text* label = loadLabel.Get()) {
    const std::string& want = car && car->isFull ? fullLabelText : loadLabelText;
    if (label->text != want) label->text = want;
  }
  // The markers are placed for the picture only: a frame nobody sees (headless) places none.
  if (RenderSystem* rs = RenderSystem::Find(); !rs || rs->DrawsThisFrame()) CheckIndicators();
}

void UIController::ToggleVibration() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  gm->canVibrate = !gm->canVibrate;
  if (Button* b = vibrationToggle.Get())
    if (GameObject* mark = ChildAt(&b->gameObject(), 1)) mark->SetActive(!gm->canVibrate);
}

void UIController::JoystickPointerDown() {
  if (GameObject* t = tutorial.Get(); t && t->ActiveSelf()) t->SetActive(false);
}

// ---- reward offers ----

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
  if (GameObject* b = RVButton.Get()) b->SetActive(true);
  co_await WaitForSeconds{kOfferSeconds};
  if (GameObject* b = RVButton.Get()) b->SetActive(false);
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

// ---- off-screen markers ----

void UIController::AddNewNPCIndicator(NPCCarControllerPathfinding& npcCarController) {
  if (!NPCIndicator) return;
  GameObject* marker = Engine::Current().scenes().Instantiate(*NPCIndicator, indicatorsHolder.Get());
  if (!marker) return;
  marker->transform().LocalPosition(Vec3(0));
  marker->transform().LocalRotation(kIdentity);
  RectTransform* rt = marker->GetComponent<RectTransform>();
  if (!rt) {
    log::Error("UIController: marker template " + NPCIndicator->Name() + " has no RectTransform; no vehicle marker");
    Engine::Current().scenes().Destroy(*marker);
    return;
  }
  NPCs.push_back(&npcCarController);
  NPCIndicators.push_back(rt);
  if (GameObject* icon = FindBelow(*marker, "Outline/Circle/Icon"))
    if (Image* img = icon->GetComponent<Image>()) img->color = npcCarController.currentColor;
  marker->SetActive(false);  // until the next physics step places it
}

void UIController::HideIndicators() {
  for (auto* r : {&shopIndicatorRect, &sellIndicatorRect, &speedBoostIndicatorRect, &plowBoostIndicatorRect,
                  &goldCrateIndicatorRect})
    SetActive(*r, false);
  for (auto& r : NPCIndicators) SetActive(r, false);
  indicatorsHidden = true;
}

void UIController::MeasureCanvas() {
  Canvas* canvas = canvas_.Get();
  if (!canvas) return;
  // Measured again only when the screen changed (F11, a phone turned): the markers clamp to the
  // canvas as it is now.
  const Vec2 screen = canvas->Size();
  const float scale = canvas->ScaleFactor();
  if (measured_ && screen == measuredScreen_ && scale == canvasScaleFactor) return;
  measured_ = true;
  measuredScreen_ = screen;
  Vec2 size = canvasRect ? canvasRect->Rect().Size() : screen;
  canvasWidth = size.x;
  canvasHeight = size.y;
  canvasScaleFactor = scale;
}

void UIController::CheckIndicators() {
  MeasureCanvas();
  const SaveGameData& save = *SaveManager::data;
  if (GameObject* shop = shopBuilding.Get(); shop && shopIndicatorRect) {
    const UpgradeManager* upgrades = UpgradeManager::instance.Get();
    if (save.shopUnlocked && upgrades && upgrades->canUpgrade)
      ShowOffscreenIndicator(shop->transform().Position(), *shopIndicatorRect, shopIndicatorWidth, shopIndicatorHeight);
    else
      SetActive(shopIndicatorRect, false);
  }
  if (GameObject* sell = sellBuilding.Get(); sell && sellIndicatorRect) {
    const PlayerCarController* car = playerCarController.Get();
    if (save.sellUnlocked && car && car->isFull)
      ShowOffscreenIndicator(sell->transform().Position(), *sellIndicatorRect, sellIndicatorWidth, sellIndicatorHeight);
    else
      SetActive(sellIndicatorRect, false);
  }
  if (AfterFirstLevel()) {
    struct Pickup {
      const Ref<GameObject>& target;
      const Ref<RectTransform>& rect;
      float w, h;
    };
    const Pickup pickups[] = {{speedBoost, speedBoostIndicatorRect, speedBoostIndicatorWidth, speedBoostIndicatorHeight},
                              {plowBoost, plowBoostIndicatorRect, plowBoostIndicatorWidth, plowBoostIndicatorHeight},
                              {goldCrate, goldCrateIndicatorRect, goldCrateIndicatorWidth, goldCrateIndicatorHeight}};
    for (const Pickup& p : pickups) {
      RectTransform* rt = p.rect.Get();
      if (!rt) continue;
      if (GameObject* target = p.target.Get())
        ShowOffscreenIndicator(target->transform().Position(), *rt, p.w, p.h);
      else
        rt->gameObject().SetActive(false);
    }
  }
  for (size_t i = NPCs.size(); i-- > 0;) {
    NPCCarControllerPathfinding* npc = NPCs[i].Get();
    RectTransform* marker = NPCIndicators[i].Get();
    // A vehicle that was destroyed on the way loses its marker like one that arrived.
    if (!npc || npc->destinationReached || !marker) {
      if (marker) Engine::Current().scenes().Destroy(marker->gameObject());
      NPCIndicators.erase(NPCIndicators.begin() + static_cast<std::ptrdiff_t>(i));
      NPCs.erase(NPCs.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ShowOffscreenIndicator(npc->transform().Position(), *marker, npcIndicatorWidth, npcIndicatorHeight);
  }
}

void UIController::ShowOffscreenIndicator(const Vec3& targetPos, RectTransform& UIRect, float UIWidth, float UIHeight) {
  if (!mainCam) mainCam = Camera::Main();
  const Camera* cam = mainCam.Get();
  if (!cam) {
    UIRect.gameObject().SetActive(false);
    return;
  }
  Vec3 p = cam->WorldToScreenPoint(targetPos);
  float x = p.z < 0 ? -p.x : p.x;
  float y = p.z < 0 ? -p.y : p.y;
  x /= canvasScaleFactor;
  y /= canvasScaleFactor;
  if (x < 0 || y < 0 || x > canvasWidth || y > canvasHeight) {
    UIRect.gameObject().SetActive(true);
    UIRect.anchoredPosition = IndicatorPlace({x, y}, UIWidth, UIHeight);
  } else {
    UIRect.gameObject().SetActive(false);
  }
}

Vec2 UIController::IndicatorPlace(Vec2 p, float UIWidth, float UIHeight) const {
  // The upper bounds win over the lower ones for a marker wider than the canvas.
  p = {std::min(std::max(p.x, UIWidth), canvasWidth - UIWidth), std::min(std::max(p.y, UIHeight), canvasHeight - UIHeight)};
  // The areas the marker's centre must stay out of: each widget grown by the marker's half size.
  std::vector<UiRect> keep;
  for (const Ref<RectTransform>& ref : indicatorKeepClear) {
    const RectTransform* w = ref.Get();
    if (!w || !w->gameObject().ActiveInHierarchy()) continue;
    UiRect r = w->Rect();
    keep.push_back({{r.min.x - UIWidth, r.min.y - UIHeight}, {r.max.x + UIWidth, r.max.y + UIHeight}});
  }
  auto blocker = [&](const Vec2& c) -> const UiRect* {
    for (const UiRect& k : keep)
      if (c.x > k.min.x && c.x < k.max.x && c.y > k.min.y && c.y < k.max.y) return &k;
    return nullptr;
  };
  auto inCanvas = [&](const Vec2& c) {
    return c.x >= UIWidth - 0.01f && c.x <= canvasWidth - UIWidth + 0.01f && c.y >= UIHeight - 0.01f &&
           c.y <= canvasHeight - UIHeight + 0.01f;
  };
  if (!blocker(p)) return p;
  // Push the point out of the widget it lies in, to each of its four sides, and again from there
  // for neighbouring widgets; the free spot nearest the clamped point wins.
  std::vector<Vec2> frontier{p};
  Vec2 best = p;
  float bestCost = -1;
  for (int depth = 0; depth < 4 && !frontier.empty(); ++depth) {
    std::vector<Vec2> next;
    for (const Vec2& c : frontier) {
      const UiRect* k = blocker(c);
      if (!k) continue;
      for (Vec2 side : {Vec2{k->min.x, c.y}, Vec2{k->max.x, c.y}, Vec2{c.x, k->min.y}, Vec2{c.x, k->max.y}}) {
        if (!inCanvas(side)) continue;
        if (blocker(side)) {
          next.push_back(side);
          continue;
        }
        float cost = glm::length(side - p);
        if (bestCost < 0 || cost < bestCost) {
          best = side;
          bestCost = cost;
        }
      }
    }
    frontier = std::move(next);
  }
  return best;
}

void UIController::Reflect(Fields<UIController>& f) {
  f.Field("tutorial", &UIController::tutorial)
      .Field("coinsText", &UIController::coinsText)
      .Field("snowCapacitySlider", &UIController::snowCapacitySlider)
      .Field("snowCapacityColors", &UIController::snowCapacityColors)
      .Field("vibrationToggle", &UIController::vibrationToggle)
      .Field("NPCIndicator", &UIController::NPCIndicator)
      .Field("shopIndicator", &UIController::shopIndicator)
      .Field("sellIndicator", &UIController::sellIndicator)
      .Field("speedBoostIndicator", &UIController::speedBoostIndicator)
      .Field("plowBoostIndicator", &UIController::plowBoostIndicator)
      .Field("goldCrateIndicator", &UIController::goldCrateIndicator)
      .Field("indicatorsHolder", &UIController::indicatorsHolder)
      .Field("sellBuilding", &UIController::sellBuilding)
      .Field("shopBuilding", &UIController::shopBuilding)
      .Field("indicatorKeepClear", &UIController::indicatorKeepClear)
      .Field("loadLabel", &UIController::loadLabel)
      .Field("loadLabelText", &UIController::loadLabelText)
      .Field("fullLabelText", &UIController::fullLabelText)
      .Field("RVButton", &UIController::RVButton)
      .Field("rescueRVMultiplier", &UIController::rescueRVMultiplier)
      .Field("snowDumpRVMultiplier", &UIController::snowDumpRVMultiplier)
      .Action("AcceptRVOffer", &UIController::AcceptRVOffer)
      .Action("ToggleVibration", &UIController::ToggleVibration);
}

}  // namespace pt
