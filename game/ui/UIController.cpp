/*
 * Connects the HUD to the scene and the game's events, then divides the running work: the physics
 * step handles the gauge, its caption and the shopping state, while OnUpdate places the markers in
 * frames that are drawn. The two share indicatorsHidden, which the step sets through
 * HideIndicators when the truck starts to shop and clears afterwards; OnUpdate places nothing
 * while it is set. OnStart must come first, because it finds the canvas, creates the fixed markers
 * and takes the half sizes that placement relies on.
 */
#include "game/ui/UIController.h"

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/truck/PlayerCarController.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"

namespace pt {

namespace {

// Gives null for a null parent or an index past the last child, so callers can pass an unset
// reference straight in.
GameObject* ChildAt(GameObject* o, size_t i) { return o && i < o->ChildCount() ? o->Child(i) : nullptr; }

}  // namespace

UIController::UIController() = default;

void UIController::OnStart() {
  SceneManager& scenes = Engine::Current().scenes();
  if (Slider* s = snowCapacitySlider.Get())
    if (GameObject* fill = ChildAt(&s->gameObject(), 1)) snowCapacityFillImage = fill->GetComponent<Image>();
  playerCarController = scenes.FindObjectOfType<PlayerCarController>();

  canvasRect = gameObject().GetComponent<RectTransform>();
  canvas_ = gameObject().GetComponentInParent<Canvas>();
  // Needs canvas_ and canvasRect, so both are looked up before it. Without a canvas it returns at
  // once and the measured sizes stay 0.
  MeasureCanvas();

  if (GameObject* label = ChildAt(RVButton.Get(), 0)) RVAmountText = label->GetComponent<Text>();

  mainCam = Camera::Main();
  // Without the building no marker is made; the reference stays empty and CheckIndicators skips
  // that kind.
  if (shopBuilding) shopIndicatorRect = MakeIndicator(shopIndicator, shopIndicatorWidth, shopIndicatorHeight);
  if (sellBuilding) sellIndicatorRect = MakeIndicator(sellIndicator, sellIndicatorWidth, sellIndicatorHeight);
  if (NPCIndicator) {
    // Measured on a dormant copy (an inactive parent runs none of its hooks), then dropped.
    GameObject* holder = indicatorsHolder.Get();
    GameObject& probeParent = gameObject().GetScene().CreateObject("IndicatorProbe", holder ? holder : &gameObject());
    probeParent.SetActive(false);
    if (GameObject* probe = scenes.Instantiate(*NPCIndicator, &probeParent))
      if (auto* rt = probe->GetComponent<RectTransform>()) {
        // One measurement serves all vehicle markers, since AddNewNPCIndicator creates them later
        // from this same template.
        Vec2 size = rt->Rect().Size();  // laid out in the holder, like the markers made later
        npcIndicatorWidth = size.x * 0.5f;
        npcIndicatorHeight = size.y * 0.5f;
      }
    scenes.DestroyImmediate(probeParent);
  }
  // On level 1 the pick-up markers are never created; CheckIndicators repeats the same test before
  // using them.
  if (AfterFirstLevel()) {
    if (speedBoostIndicator)
      speedBoostIndicatorRect = MakeIndicator(speedBoostIndicator, speedBoostIndicatorWidth, speedBoostIndicatorHeight);
    if (plowBoostIndicator)
      plowBoostIndicatorRect = MakeIndicator(plowBoostIndicator, plowBoostIndicatorWidth, plowBoostIndicatorHeight);
    if (goldCrateIndicator)
      goldCrateIndicatorRect = MakeIndicator(goldCrateIndicator, goldCrateIndicatorWidth, goldCrateIndicatorHeight);
  }

  joystick = scenes.FindObjectOfType<Joystick>();
  // The first subscription has to happen here: OnEnable skips it until the component has started,
  // as the joystick is not known earlier.
  ListenToJoystick();

  if (GameManager* gm = GameManager::instance.Get()) {
    // The listeners hold a Ref instead of a bare pointer, so an event raised after the HUD is gone
    // finds nothing to call. OnDisable does not remove them, so the coin label stays current while
    // the HUD is disabled.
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
  // The events report changes only, so the starting amount is written once by hand.
  RefreshCoins();
}

void UIController::ListenToJoystick() {
  Joystick* js = joystick.Get();
  // listenedJoystick_ doubles as the mark of a live subscription, so a repeated call does not add
  // a second listener.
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
  // The id belongs to the joystick that was subscribed to, so it is removed from that one and not
  // from whatever joystick refers to now. Clearing the reference lets OnEnable subscribe again.
  if (Joystick* js = listenedJoystick_.Get()) js->OnPointerDown.Remove(joystickDownId_);
  listenedJoystick_.Reset();
  joystickDownId_ = 0;
}

// Creates a marker under the holder, switched off until CheckIndicators wants it, and reports half
// its size: a 96 by 64 marker gives 48 and 32, the distances from its centre to its edges that
// placement works with. With no template, no instance or no RectTransform the result is empty and
// the half sizes keep their values.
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

// Reads the total from the game manager instead of adding up changes, so a missed event cannot
// leave the label off after the next one. Without a manager the text stays as it is.
void UIController::RefreshCoins() {
  const GameManager* gm = GameManager::instance.Get();
  if (Text* t = coinsText.Get(); t && gm) t->text = std::to_string(gm->CurrentCoinAmount());
}

void UIController::OnCoinIncreased() { RefreshCoins(); }
void UIController::OnCoinDecreased() { RefreshCoins(); }

void UIController::OnPhysicsStep() {
  // Measuring and placing the hint come before the shopping check, so a change of screen size is
  // followed while the truck shops too.
  MeasureCanvas();
  PlaceDrivingHint();
  PlayerCarController* car = playerCarController.Get();
  Slider* gauge = snowCapacitySlider.Get();
  if (car && car->isShopping) {
    // Done only in the first step of a shop visit; HideIndicators sets the flag that skips it
    // afterwards.
    if (!indicatorsHidden) {
      HideIndicators();
      if (gauge) gauge->gameObject().SetActive(false);
    }
    return;
  }
  // Only the gauge is switched back on here. The markers return when CheckIndicators next decides
  // which of them are needed.
  if (indicatorsHidden) {
    indicatorsHidden = false;
    if (gauge) gauge->gameObject().SetActive(true);
  }
  if (car && gauge) {
    // A truck without capacity reads as empty rather than dividing by zero.
    float share = car->maxSnowAmount > 0 ? car->currentSnowAmount / car->maxSnowAmount : 0.0f;
    // Covers a fixed share of the remaining distance: with a step of 0.02 s, t is 0.06, and a
    // gauge at 0.5 heading for 1.0 moves to 0.53. The cap at 1 stops steps longer than a third of
    // a second from overshooting.
    float t = std::min(1.0f, kGaugeFollowRate * Engine::Current().clock().DeltaTime());
    gauge->Value(Lerp(gauge->Value(), share, t));
    // The colour follows the value shown, not the true load, so tint and fill move together.
    if (Image* fill = snowCapacityFillImage.Get()) fill->color = snowCapacityColors.Evaluate(gauge->Value());
  }
  if (Text* label = loadLabel.Get()) {
    // Without a truck the caption falls back to the plain load text.
    const std::string& want = car && car->isFull ? fullLabelText : loadLabelText;
    if (label->text != want) label->text = want;
  }
}

// The markers are placed for the picture only, in the frame that draws it: a frame nobody sees
// (headless) places none. (In a fixed step they were missed headless: the one frame in 60 drawn
// there takes no step.) While the truck shops they stay hidden.
void UIController::OnUpdate() {
  if (indicatorsHidden) return;
  // With no render system at all the markers are still placed; only one that reports an undrawn
  // frame skips them.
  if (RenderSystem* rs = RenderSystem::Find(); !rs || rs->DrawsThisFrame()) CheckIndicators();
}

void UIController::ToggleVibration() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) return;
  // The setting lives in the game manager and changes even when the button or its mark is absent;
  // the mark is on while vibration is off.
  gm->canVibrate = !gm->canVibrate;
  if (Button* b = vibrationToggle.Get())
    if (GameObject* mark = ChildAt(&b->gameObject(), 1)) mark->SetActive(!gm->canVibrate);
}

void UIController::JoystickPointerDown() {
  // Later touches find the tutorial already inactive and change nothing.
  if (GameObject* t = tutorial.Get(); t && t->ActiveSelf()) t->SetActive(false);
}

// Registers the scene references, the tuning values and the two click actions. What OnStart finds
// or measures is left out, since it is worked out anew at each start.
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
      .Field("overlayKeepClear", &UIController::overlayKeepClear)
      .Field("noticeBanners", &UIController::noticeBanners)
      .Field("joystickZone", &UIController::joystickZone)
      .Field("dialogs", &UIController::dialogs)
      .Field("topBar", &UIController::topBar)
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
