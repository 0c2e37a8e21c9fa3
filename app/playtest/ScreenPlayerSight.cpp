// What the screen player reads off the screen: markers, labels, places, pets and vehicles in
// view, the step's texts, the snow in view, and what it keeps in mind of them.
#include "app/playtest/ScreenPlayer.h"

#include <algorithm>
#include <limits>

#include "app/playtest/ScreenSight.h"
#include "game/guidance/HintsManager.h"
#include "game/rescue/PetController.h"
#include "game/snow/SnowGrid.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/StepLine.h"
#include "game/ui/UIController.h"
#include "game/ui/WorldLabel.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace pt {

namespace {

using sight::Flat;
using sight::FlatDistance;
using sight::kReached;
using sight::Shows;

constexpr float kDeepSnow = kSnowClearThreshold;  // snow that shows as a mound
constexpr float kSnowDepthWorth = 12;             // deeper snow counts this many units nearer per unit of snow
constexpr float kFullGauge = 0.99f;
constexpr size_t kSnowMemory = 24;

// Where the ray through a screen point meets the level plane at `height`; false above the horizon.
bool GroundUnder(const Camera& cam, const Vec2& screen, Vec3& out, float height = 0) {
  const Ray r = cam.ScreenPointToRay(screen);
  if (r.direction.y > -1e-4f) return false;
  out = r.GetPoint((height - r.origin.y) / r.direction.y);
  return true;
}

}  // namespace

bool ScreenPlayer::OnScreen(const Camera& cam, const Vec3& p) const {
  const Vec3 s = cam.WorldToScreenPoint(p);
  return s.z > 0 && s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(cam.PixelWidth()) &&
         s.y <= static_cast<float>(cam.PixelHeight());
}

ScreenPlayer::Sight ScreenPlayer::Look(Engine& engine) {
  Sight s;
  const Camera& cam = *Camera::Main();
  UIController& hud = *hud_.Get();
  s.truck = truck_.Get()->transform().Position();
  if (HintsManager* hints = hints_.Get(); hints && Shows(hints->arrow)) {
    const Vec2 f = Flat(hints->arrow.Get()->transform().Forward());
    if (glm::length(f) > 1e-3f) {
      s.arrow = true;
      s.arrowDir = glm::normalize(f);
    }
  }
  if (Slider* gauge = hud.snowCapacitySlider.Get()) s.load = gauge->NormalizedValue();
  const Text* loadLabel = hud.loadLabel.Get();
  s.full =
      s.load >= kFullGauge || (loadLabel && Shows(&loadLabel->gameObject()) && loadLabel->text == hud.fullLabelText);
  auto mark = [&](MarkKind kind, const RectTransform* r) {
    Vec2 at;
    Vec3 ground;
    if (r && Shows(&r->gameObject()) && PlayerInput::ScreenCentre(r->gameObject(), at) && GroundUnder(cam, at, ground))
      s.marks.push_back({kind, ground, &r->gameObject()});
  };
  if (!hud.indicatorsHidden) {
    mark(MarkKind::Sell, hud.sellIndicatorRect.Get());
    mark(MarkKind::Shop, hud.shopIndicatorRect.Get());
    for (const auto& r : hud.NPCIndicators) mark(MarkKind::Vehicle, r.Get());
  }
  for (const auto& ref : labels_) {
    const WorldLabel* l = ref.Get();
    Vec2 at;
    Vec3 ground;
    if (l && Shows(l->label) && PlayerInput::ScreenCentre(l->label.Get()->gameObject(), at) &&
        GroundUnder(cam, at, ground, l->height))
      s.blocks.push_back(ground);
  }
  const TutorialManager* tutorial = TutorialManager::instance.Get();
  auto place = [&](const Ref<GameObject>& o, const Ref<GameObject>* lock) {
    if (Shows(o) && OnScreen(cam, o.Get()->transform().Position()) && !(lock && Shows(*lock)))
      s.places.push_back(o.Get()->transform().Position());
  };
  place(sellZone_, tutorial ? &tutorial->sellLock : nullptr);
  place(shopZone_, tutorial ? &tutorial->shopLock : nullptr);
  place(exitGate_, nullptr);
  // Waiting pets in view: the arrow over each shows where.
  for (const auto& ref : pets_)
    if (const PetController* pet = ref.Get(); pet && Shows(pet->arrow) && OnScreen(cam, pet->transform().Position()))
      s.pets.push_back(pet->transform().Position());
  // Vehicles and pets in view; a vehicle right beside the truck.
  for (const auto& ref : hud.NPCs)
    if (const NPCCarControllerPathfinding* v = ref.Get()) {
      const Vec3 p = v->transform().Position();
      if (!OnScreen(cam, p)) continue;
      s.units.push_back(p);
      if (FlatDistance(p, s.truck) < kBeside) s.vehicleBeside = true;
    }
  for (const auto& ref : pets_)
    if (const PetController* pet = ref.Get(); pet && OnScreen(cam, pet->transform().Position()))
      s.units.push_back(pet->transform().Position());
  // The step's text, on its banner or (once the banner has gone) on the step line.
  if (StepLine* line = StepLine::instance.Get()) s.texts = line->CurrentText();
  Remember(cam, s);
  LookForSnow(cam, s);
  return s;
}

// The snow in view: rays through a grid of screen points (jittered, so looks cover the gaps)
// meet the snow mounds; the deep snow nearest the truck, deeper counting nearer, is the pick.
void ScreenPlayer::LookForSnow(const Camera& cam, Sight& s) {
  PhysicsWorld* world = PhysicsWorld::CurrentOrNull();
  if (!world) return;
  static const LayerMask snowLayer = LayerMask::Of({kSnowTriggerLayer});
  const float w = static_cast<float>(cam.PixelWidth()), h = static_cast<float>(cam.PixelHeight());
  // The view is sampled where the world shows, below the top bar's widgets and above the joystick's hint.
  float best = std::numeric_limits<float>::max();
  for (int c = 0; c < kSnowColumns; ++c)
    for (int r = 0; r < kSnowRows; ++r) {
      const Vec2 at{(static_cast<float>(c) + random_.Range(0.1f, 0.9f)) * w / kSnowColumns,
                    (static_cast<float>(r) + random_.Range(0.1f, 0.9f)) * h / kSnowRows};
      const Ray ray = cam.ScreenPointToRay(at);
      RaycastHit hit;
      if (!world->Raycast(ray.origin, ray.direction, hit, cam.farClipPlane, snowLayer, QueryTriggers::Collide))
        continue;
      SnowTriggersManagerPathfinding* field = SnowTriggersManagerPathfinding::FieldOf(*hit.collider);
      const float amount = field ? field->SnowOn(*hit.collider) : 0;
      if (amount < kDeepSnow) continue;
      const Vec3 p = hit.collider->transform().Position();
      if (snowSeen_.size() < kSnowMemory) snowSeen_.push_back(p);
      s.snowSpots.push_back(p);
      const float score = FlatDistance(p, s.truck) - amount * kSnowDepthWorth;
      if (score < best) {
        best = score;
        s.snow = true;
        s.snowAt = p;
      }
    }
}

// Keeps what the view shows: where the sell and shop pads lie (while no lock barrier stands
// on them). Snow spots in view are forgotten (the look that follows finds what is still
// there), and so are those reached.
void ScreenPlayer::Remember(const Camera& cam, const Sight& s) {
  const TutorialManager* tutorial = TutorialManager::instance.Get();
  auto pad = [&](const Ref<GameObject>& zone, const Ref<GameObject>* lock, bool& seen, Vec3& at) {
    const GameObject* z = zone.Get();
    if (!z || !OnScreen(cam, z->transform().Position()) || (lock && Shows(*lock))) return;
    seen = true;
    at = z->transform().Position();
  };
  pad(sellZone_, tutorial ? &tutorial->sellLock : nullptr, sellSeen_, sellAt_);
  pad(shopZone_, tutorial ? &tutorial->shopLock : nullptr, shopSeen_, shopAt_);
  std::erase_if(snowSeen_, [&](const Vec3& p) { return FlatDistance(p, s.truck) < kReached || OnScreen(cam, p); });
  // A waiting pet seen is remembered where it sat (at the view's edge it slips in and out of
  // sight), until that spot shows again without it.
  std::erase_if(petsSeen_, [&](const Vec3& p) {
    return OnScreen(cam, p) &&
           std::none_of(s.pets.begin(), s.pets.end(), [&](const Vec3& q) { return FlatDistance(p, q) < kReached; });
  });
  for (const Vec3& p : s.pets)
    if (std::none_of(petsSeen_.begin(), petsSeen_.end(), [&](const Vec3& q) { return FlatDistance(p, q) < kReached; }))
      petsSeen_.push_back(p);
  const Cell here = CellOf(s.truck);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz) seenCells_.insert(Cell{here.x + dx, here.z + dz}.Key());
}

}  // namespace pt
