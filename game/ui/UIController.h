#pragma once
// The level HUD, on the root HUD canvas. Keeps the coin label equal to the saved coin count,
// tints and fills the load gauge from the truck's load every physics step, carries the
// vibration toggle, hides the driving tutorial at the first joystick touch, and after a rescue,
// a snow sale or a boost's end briefly shows one reward-offer button that plays a rewarded video
// for double money (or a repeat of the boost). It also keeps the off-screen markers: the shop
// while an upgrade is affordable, the sell building while the load is full, the pick-ups (from
// level 2 on) and every vehicle still on its way; a marker shows only while its target is off
// screen, pushed inside the canvas by half its size. The shop state hides gauge and markers.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/traffic/VehicleIndicators.h"
#include "game/truck/CollectiblesDisplay.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gradient.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace pt {

class PlayerCarController;
class NPCCarControllerPathfinding;

class UIController : public Behaviour, public CollectiblesDisplay, public VehicleIndicators {
 public:
  UIController();

  // Scene references and tuning.
  Ref<GameObject> tutorial;
  Ref<Text> coinsText;
  Ref<Slider> snowCapacitySlider;  // child 1 carries the fill image
  Gradient snowCapacityColors;
  Ref<Button> vibrationToggle;  // child 1 is the vibration-off mark
  Ref<GameObject> RVButton;     // child 0 carries the amount label
  // The gauge's caption (optional): loadLabelText, or fullLabelText while the load is full, so
  // a full gauge says what to do.
  Ref<Text> loadLabel;
  std::string loadLabelText = "LOAD";
  std::string fullLabelText = "Full! Sell your snow";
  int32_t rescueRVMultiplier = 2;
  int32_t snowDumpRVMultiplier = 2;

  // Marker templates (each optional but NPCIndicator), their parent, and the building targets.
  TemplateRef NPCIndicator;
  TemplateRef shopIndicator, sellIndicator, speedBoostIndicator, plowBoostIndicator, goldCrateIndicator;
  Ref<GameObject> indicatorsHolder;  // spans the canvas; markers anchor at its lower-left corner
  Ref<GameObject> sellBuilding, shopBuilding;
  // HUD widgets the markers keep off: a marker that would cover one moves to its nearest free
  // side (inside the canvas). Inactive widgets are ignored.
  std::vector<Ref<RectTransform>> indicatorKeepClear;
  // Widgets that come and go (the step line, the offer, the banners, the level's notices): the
  // markers, the world labels and the offer keep off them too while they show.
  std::vector<Ref<RectTransform>> overlayKeepClear;
  std::vector<Ref<RectTransform>> noticeBanners;
  // Where the thumb steers: the offer button keeps out of it, and the driving hint stays in it
  // (below the truck).
  Ref<RectTransform> joystickZone;
  // Panels over the play (the shop, the crate offer): scaled down where needed so that they sit
  // below the top bar (topBar), whatever the screen's shape.
  std::vector<Ref<RectTransform>> dialogs;
  std::vector<Ref<RectTransform>> topBar;

  // speedBoost, plowBoost, goldCrate, lastBoostCountdown and LastBoostFunction: see
  // CollectiblesDisplay, written by the pick-up manager.

  // State.
  int32_t lastRVMoneyAmount = 0;  // 0: the current offer repeats the last boost
  Ref<Image> snowCapacityFillImage;
  Ref<PlayerCarController> playerCarController;
  Ref<Joystick> joystick;
  bool indicatorsHidden = false;  // true while the truck shops
  Ref<Text> RVAmountText;
  std::optional<RoutineId> RVRoutine;

  Ref<RectTransform> shopIndicatorRect, sellIndicatorRect, speedBoostIndicatorRect, plowBoostIndicatorRect,
      goldCrateIndicatorRect;
  // Half sizes of each marker kind, canvas units.
  float npcIndicatorWidth = 0, npcIndicatorHeight = 0, shopIndicatorWidth = 0, shopIndicatorHeight = 0,
        sellIndicatorWidth = 0, sellIndicatorHeight = 0, speedBoostIndicatorWidth = 0, speedBoostIndicatorHeight = 0,
        plowBoostIndicatorWidth = 0, plowBoostIndicatorHeight = 0, goldCrateIndicatorWidth = 0,
        goldCrateIndicatorHeight = 0;
  std::vector<Ref<NPCCarControllerPathfinding>> NPCs;  // entry i owns NPCIndicators[i]
  std::vector<Ref<RectTransform>> NPCIndicators;
  Ref<RectTransform> canvasRect;
  float canvasWidth = 0, canvasHeight = 0;  // canvas units, measured again when the screen changes
  Ref<Camera> mainCam;
  float canvasScaleFactor = 1;  // screen pixels per canvas unit

  // Click actions.
  void AcceptRVOffer();
  void ToggleVibration();

  // Gives a vehicle on its way a marker tinted with its colour; removed once it arrives.
  void AddNewNPCIndicator(NPCCarControllerPathfinding& npcCarController) override;
  void HideIndicators();
  void CheckIndicators();
  // Shows the marker at the target's screen point pushed inside the canvas by (UIWidth, UIHeight)
  // while the target is off screen (strictly outside; the border counts as on screen); hides
  // it otherwise. A target behind the camera has its screen point negated first.
  void ShowOffscreenIndicator(const Vec3& targetPos, RectTransform& UIRect, float UIWidth, float UIHeight);
  // A centre clamped into the canvas and moved off the keep-clear widgets, the overlays and the
  // dialogs that show (the world labels' rule).
  Vec2 IndicatorPlace(Vec2 p, float UIWidth, float UIHeight) const;
  // The rectangles a world label keeps off (as above); a marker keeps off these, the world
  // labels, the vehicles on screen and the markers placed before it in this step.
  std::vector<UiRect> TakenRects() const;
  std::vector<UiRect> MarkerTakenRects() const;
  // The labels standing over scene objects (WorldLabel adds its own): the markers keep off them.
  std::vector<Ref<RectTransform>> worldLabels;
  // The truck's outline on the canvas (empty without a truck or camera).
  std::optional<UiRect> TruckRect() const;
  UiRect CanvasBounds() const { return {Vec2(0), {canvasWidth, canvasHeight}}; }
  // Puts the offer button beside the truck, clear of the thumb's zone, the truck and the
  // widgets that show; and the driving hint inside the thumb's zone below the truck.
  void PlaceOfferButton();
  void PlaceDrivingHint();
  // Where the marker of an off-screen target points: the first point of the truck's way there
  // that lies off screen (the target itself without a way, or when the way runs straight).
  Vec3 LeadPoint(const Vec3& target, const RectTransform& marker);

  // Listeners.
  void OnCoinIncreased();
  void OnCoinDecreased();
  void OnSomethingRescued();
  void OnSnowDumped();
  void OnBoosterEnd();
  void JoystickPointerDown();

  static constexpr float kOfferSeconds = 4;
  static constexpr float kGaugeFollowRate = 3;             // per second, of the distance to the load share
  static constexpr Vec3 kTruckHalfSize{1.4f, 2.2f, 2.9f};  // world units; the height is the full one
  static constexpr float kHintGap = 24;                    // canvas units between the truck and the hint
  static constexpr float kOfferMargin = 20;                // canvas units round the offer button
  static constexpr float kRouteSeconds = 0.5f;             // game time between two plans of a route

  static void Reflect(Fields<UIController>& f);
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPhysicsStep() override;
  void OnUpdate() override;

 private:
  bool RVReady() const;
  bool OfferPressed() const;
  void StartOffer(Routine routine);
  void RefreshCoins();
  Routine ShowRescueRVOffer();
  Routine ShowSnowDumpRVOffer();
  Routine ShowBoosterExtendOffer();
  Routine ShowOffer(std::string label);
  void GrantReward();
  Ref<RectTransform> MakeIndicator(const TemplateRef& tpl, float& halfWidth, float& halfHeight);
  bool AfterFirstLevel() const;
  void ListenToJoystick();
  void MeasureCanvas();
  void FitDialogs();
  Ref<Canvas> canvas_;
  std::vector<UiRect> placedMarkers_;  // the markers shown so far in this step
  std::vector<UiRect> vehicleSpots_;   // vehicles on screen: markers keep off them
  // The way the truck can drive to an off-screen target (round fences, through gates), planned
  // again at most every kRouteSeconds or when the target has moved; per marker.
  struct Route {
    Vec3 target{0};
    float plannedAt = -1e9f;
    std::vector<Vec3> corners;
  };
  std::unordered_map<const RectTransform*, Route> routes_;
  std::vector<Vec2> dialogHomes_;  // the dialogs' places as the scene has them
  Vec2 measuredScreen_{0};
  bool measured_ = false;

  Event::Id joystickDownId_ = 0;
  Ref<Joystick> listenedJoystick_;
};

}  // namespace pt
