// The HUD's off-screen markers (vehicles, the shop, the sale zone) at the screen's edge where
// their targets lie, and the layout kept clear of them: the canvas measured, the dialogs fitted,
// the offer button and the driving hint placed.
#include <algorithm>
#include <limits>

#include "game/flow/SaveManager.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/UpgradeManager.h"
#include "game/ui/HudLayout.h"
#include "game/ui/UIController.h"
#include "platform/core/Log.h"
#include "platform/data/ObjectPath.h"
#include "platform/nav/NavPath.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"

namespace pt {

namespace {

void SetActive(const Ref<RectTransform>& r, bool on) {
  if (RectTransform* rt = r.Get()) rt->gameObject().SetActive(on);
}

// Moves a point-anchored element so that its rectangle is centred on `centre`.
void CentreOn(RectTransform& rt, Vec2 centre) { rt.anchoredPosition += centre - rt.Rect().Center(); }

}  // namespace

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
  marker->SetActive(false);  // until the next drawn frame places it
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
  FitDialogs();
}

void UIController::FitDialogs() {
  float top = canvasHeight;
  for (const Ref<RectTransform>& w : topBar)
    if (const RectTransform* r = w.Get()) top = std::min(top, r->Rect().min.y);
  constexpr float kMargin = 20;
  const UiRect room{{0, kMargin}, {canvasWidth, top - kMargin}};
  if (dialogHomes_.size() != dialogs.size()) {
    dialogHomes_.clear();
    for (const Ref<RectTransform>& d : dialogs) dialogHomes_.push_back(d ? d->anchoredPosition : Vec2(0));
  }
  for (size_t i = 0; i < dialogs.size(); ++i) {
    RectTransform* rt = dialogs[i].Get();
    if (!rt) continue;
    rt->anchoredPosition = dialogHomes_[i];
    const Vec2 size = rt->Rect().Size();
    const float s = std::min(1.0f, std::min(room.Size().y / size.y, room.Size().x / size.x));
    rt->transform().LocalScale(Vec3(s, s, 1));
    // Scaled about its pivot; then slid down (or up) into the room left under the top bar.
    const UiRect drawn = rt->DrawRect();
    if (drawn.max.y > room.max.y)
      rt->anchoredPosition.y -= drawn.max.y - room.max.y;
    else if (drawn.min.y < room.min.y)
      rt->anchoredPosition.y += room.min.y - drawn.min.y;
  }
}

void UIController::CheckIndicators() {
  MeasureCanvas();
  placedMarkers_.clear();
  vehicleSpots_.clear();
  // A vehicle on screen keeps the markers of the others off it.
  if (const Camera* cam = mainCam ? mainCam.Get() : Camera::Main())
    for (const Ref<NPCCarControllerPathfinding>& ref : NPCs)
      if (const NPCCarControllerPathfinding* npc = ref.Get()) {
        const Vec3 s = cam->WorldToScreenPoint(npc->transform().Position());
        const Vec2 c{s.x / canvasScaleFactor, s.y / canvasScaleFactor};
        if (s.z > 0 && CanvasBounds().Contains(c))
          vehicleSpots_.push_back(RectAround(c, {npcIndicatorWidth, npcIndicatorHeight}));
      }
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
    const Pickup pickups[] = {
        {speedBoost, speedBoostIndicatorRect, speedBoostIndicatorWidth, speedBoostIndicatorHeight},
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
      routes_.erase(marker);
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
  auto offScreen = [&](const Vec3& world, Vec3& p, float& x, float& y) {
    p = cam->WorldToScreenPoint(world);
    x = (p.z < 0 ? -p.x : p.x) / canvasScaleFactor;
    y = (p.z < 0 ? -p.y : p.y) / canvasScaleFactor;
    // A target within a marker's size of the edge still shows in part: the marker would sit on it.
    return p.z < 0 || x < -UIWidth || y < -UIHeight || x > canvasWidth + UIWidth || y > canvasHeight + UIHeight;
  };
  Vec3 p;
  float x, y;
  if (offScreen(targetPos, p, x, y)) {
    // The marker leads along the truck's way (through the gate, not through the fence between).
    if (const Vec3 lead = LeadPoint(targetPos, UIRect); lead != targetPos) offScreen(lead, p, x, y);
    UIRect.gameObject().SetActive(true);
    Vec2 want{x, y};
    if (p.z < 0) {
      // Behind the camera: out from the middle to the edge, never in the middle of the screen.
      const Vec2 mid = CanvasBounds().Center();
      Vec2 v = want - mid;
      if (glm::dot(v, v) < 1e-6f) v = {0, -1};
      const float reach = std::min(v.x != 0 ? mid.x / std::abs(v.x) : 1e9f, v.y != 0 ? mid.y / std::abs(v.y) : 1e9f);
      if (reach > 1) want = mid + v * reach;
    }
    const Vec2 at = PlaceClear(want, {UIWidth, UIHeight}, CanvasBounds(), MarkerTakenRects());
    UIRect.anchoredPosition = at;
    placedMarkers_.push_back(RectAround(at, {UIWidth, UIHeight}));
  } else {
    UIRect.gameObject().SetActive(false);
  }
}

Vec3 UIController::LeadPoint(const Vec3& target, const RectTransform& marker) {
  const PlayerCarController* car = playerCarController.Get();
  NavSystem* nav = NavSystem::Find();
  const Camera* cam = mainCam.Get();
  if (!car || !nav || !cam) return target;
  Route& route = routes_[&marker];
  const float now = static_cast<float>(Engine::Current().clock().Time());
  if (now - route.plannedAt > kRouteSeconds || glm::distance(route.target, target) > 2) {
    route.target = target;
    route.plannedAt = now;
    NavPath path;
    // The truck plows through snow: cells that block the traffic do not block its way.
    nav->CalculatePath(car->transform().Position(), target, path, NavFilter::AllPass);
    route.corners = path.status == NavPathStatus::Complete ? path.corners : std::vector<Vec3>{};
  }
  // A way straight to the target leaves the marker where the target is.
  if (route.corners.size() < 3) return target;
  auto onScreen = [&](const Vec3& w) {
    const Vec3 s = cam->WorldToScreenPoint(w);
    return s.z > 0 && CanvasBounds().Contains({s.x / canvasScaleFactor, s.y / canvasScaleFactor});
  };
  // The point where the way leaves the screen (halving the leg that crosses the edge); the
  // marker stands there, on the edge the truck has to drive out of.
  for (size_t i = 1; i < route.corners.size(); ++i) {
    if (onScreen(route.corners[i])) continue;
    Vec3 in = route.corners[i - 1], out = route.corners[i];
    if (!onScreen(in)) return out;
    for (int k = 0; k < 12; ++k) {
      const Vec3 mid = (in + out) * 0.5f;
      (onScreen(mid) ? in : out) = mid;
    }
    // Beyond the edge by the marker's own reach, so it counts as off screen.
    const Vec3 dir = SafeNormalize(route.corners[i] - route.corners[i - 1]);
    return out + dir * 4.0f;
  }
  return target;
}

Vec2 UIController::IndicatorPlace(Vec2 p, float UIWidth, float UIHeight) const {
  return PlaceClear(p, {UIWidth, UIHeight}, CanvasBounds(), TakenRects());
}

std::vector<UiRect> UIController::MarkerTakenRects() const {
  std::vector<UiRect> taken = TakenRects();
  taken.insert(taken.end(), placedMarkers_.begin(), placedMarkers_.end());
  taken.insert(taken.end(), vehicleSpots_.begin(), vehicleSpots_.end());
  AddShownRects(worldLabels, taken);
  return taken;
}

std::vector<UiRect> UIController::TakenRects() const {
  std::vector<UiRect> taken;
  AddShownRects(indicatorKeepClear, taken);
  AddShownRects(dialogs, taken);
  AddShownRects(overlayKeepClear, taken);
  AddShownRects(noticeBanners, taken);
  return taken;
}

std::optional<UiRect> UIController::TruckRect() const {
  const Camera* cam = mainCam ? mainCam.Get() : Camera::Main();
  const PlayerCarController* car = playerCarController.Get();
  if (!cam || !car) return std::nullopt;
  // The corners of a box round the truck (cab, bed and plow), projected.
  const Transform& t = car->transform();
  UiRect r{Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest())};
  for (float x : {-kTruckHalfSize.x, kTruckHalfSize.x})
    for (float y : {0.0f, kTruckHalfSize.y})
      for (float z : {-kTruckHalfSize.z, kTruckHalfSize.z}) {
        const Vec3 s = cam->WorldToScreenPoint(t.TransformPoint({x, y, z}));
        if (s.z <= 0) return std::nullopt;
        const Vec2 c{s.x / canvasScaleFactor, s.y / canvasScaleFactor};
        r.min = glm::min(r.min, c);
        r.max = glm::max(r.max, c);
      }
  return r;
}

void UIController::PlaceOfferButton() {
  GameObject* button = RVButton.Get();
  RectTransform* rt = button ? button->GetComponent<RectTransform>() : nullptr;
  if (!rt) return;
  MeasureCanvas();
  // Clear of every widget that can show with it, shown now or not (a banner may come later),
  // of the thumb's zone and of the truck.
  std::vector<UiRect> taken;
  for (const auto* list : {&indicatorKeepClear, &overlayKeepClear, &noticeBanners})
    for (const Ref<RectTransform>& w : *list)
      if (const RectTransform* r = w.Get(); r && r != rt) taken.push_back(r->DrawRect());
  if (const RectTransform* zone = joystickZone.Get()) taken.push_back(zone->DrawRect());
  if (std::optional<UiRect> truck = TruckRect()) taken.push_back(*truck);
  // Wanted at the right, just above the thumb's zone: in reach, beside the truck.
  const Vec2 half = rt->Rect().Size() * 0.5f;
  const UiRect canvas = CanvasBounds();
  const float zoneTop = joystickZone ? joystickZone->DrawRect().max.y : canvas.Center().y;
  const Vec2 want{canvas.max.x - kOfferMargin - half.x, zoneTop + kOfferMargin + half.y};
  CentreOn(*rt, PlaceClear(want, half, canvas, taken));
}

void UIController::PlaceDrivingHint() {
  GameObject* hint = tutorial.Get();
  RectTransform* rt = hint ? hint->GetComponent<RectTransform>() : nullptr;
  if (!rt || !hint->ActiveInHierarchy()) return;
  MeasureCanvas();
  // In the thumb's zone, under the truck: it shows where to hold without hiding what it drives.
  const UiRect canvas = CanvasBounds();
  const Vec2 half = rt->Rect().Size() * 0.5f;
  float top = canvas.max.y;
  if (const RectTransform* zone = joystickZone.Get()) top = zone->DrawRect().max.y;
  std::vector<UiRect> taken;
  AddShownRects(indicatorKeepClear, taken);
  Vec2 want{canvas.Center().x, top - half.y};
  if (std::optional<UiRect> truck = TruckRect()) {
    taken.push_back(*truck);
    want.y = std::min(want.y, truck->min.y - kHintGap - half.y);
  }
  CentreOn(*rt, PlaceClear(want, half, canvas, taken));
}

}  // namespace pt
