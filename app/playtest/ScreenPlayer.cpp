#include "app/playtest/ScreenPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "game/guidance/HintsManager.h"
#include "game/snow/SnowGrid.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/rescue/PetController.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/truck/CollectiblesManager.h"
#include "game/truck/UpgradeManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/StepLine.h"
#include "game/ui/UIController.h"
#include "game/ui/WorldLabel.h"
#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/UiOverlayPresenter.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace pt {

namespace {

constexpr float kTapSpacing = 0.4f;  // seconds between two taps
constexpr float kAcceptOfferChance = 0.5f;
constexpr float kDeepSnow = kSnowClearThreshold;  // snow that shows as a mound
constexpr float kSnowDepthWorth = 12;             // deeper snow counts this many units nearer per unit of snow
constexpr float kFullGauge = 0.99f;
constexpr double kShopInterest = 15;   // seconds the shop marker's news is acted on
constexpr double kIgnoreVehicle = 30;  // a vehicle marker that led to no road block, left alone
constexpr float kReached = 2.5f;       // a remembered spot counts as visited this close
constexpr size_t kSnowMemory = 24;
constexpr double kBlockMemory = 6;   // seconds a road block's label seen is headed for
constexpr double kFreeSeconds = 20;  // at most this long clearing round a fetched vehicle or pet
constexpr float kAroundUnit = 8;     // snow this near a fetched vehicle or pet holds it in
constexpr float kCornerReached = 1.5f;
constexpr float kReplanSeconds = 0.5f, kReplanMove = 1;
constexpr float kProgress = 2;  // units the truck must get from where it stood (a jostle in place is no progress)
constexpr double kStuckSeconds = 2, kDetourSeconds = 2.5;
constexpr float kDetourBack = 2, kDetourSide = 8;

Vec2 Flat(const Vec3& v) { return {v.x, v.z}; }
float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Flat(a) - Flat(b)); }
bool Shows(const GameObject* o) { return o && o->ActiveInHierarchy() && !o->DestroyPending(); }
template <class T>
bool Shows(const Ref<T>& r) {
  if (!r) return false;
  if constexpr (std::is_same_v<T, GameObject>)
    return Shows(r.Get());
  else
    return Shows(&r.Get()->gameObject());
}

// Where the ray through a screen point meets the level plane at `height`; false above the horizon.
bool GroundUnder(const Camera& cam, const Vec2& screen, Vec3& out, float height = 0) {
  const Ray r = cam.ScreenPointToRay(screen);
  if (r.direction.y > -1e-4f) return false;
  out = r.GetPoint((height - r.origin.y) / r.direction.y);
  return true;
}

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

ScreenPlayer::ScreenPlayer(uint64_t seed) : random_(seed) {}

void ScreenPlayer::Stop() {
  hands_.Release();
  driving_ = false;
}

void ScreenPlayer::StartLevel(Engine& engine) {
  SceneManager& scenes = engine.scenes();
  scene_ = scenes.ActiveSceneName();
  levelStart_ = engine.clock().Time();
  hands_.Forget();
  truck_ = scenes.FindWithTag("Player");
  hud_ = scenes.FindObjectOfType<UIController>();
  hints_ = HintsManager::instance;
  shop_ = UpgradeManager::instance;
  sellZone_ = scenes.FindWithTag("SnowDump");
  shopZone_ = scenes.FindWithTag("Upgrades");
  exitGate_ = scenes.FindWithTag("ExitGate");
  labels_.clear();
  for (WorldLabel* l : scenes.FindObjectsOfType<WorldLabel>()) labels_.push_back(l);
  pets_.clear();
  for (PetController* p : scenes.FindObjectsOfType<PetController>()) pets_.push_back(p);
  seenCells_.clear();
  sellSeen_ = shopSeen_ = false;
  snowSeen_.clear();
  petsSeen_.clear();
  blockUntil_ = freeUntil_ = 0;
  ignored_.clear();
  chasing_ = nullptr;
  shopWantedUntil_ = emptyingUntil_ = 0;
  lastLoad_ = 0;
  goingToSell_ = following_ = false;
  closedShopAt_ = Vec3(kFar);
  leadUntil_ = 0;
  route_ = NavPath{};
  plannedFor_ = Vec3(1e9f);
  driving_ = false;
}

void ScreenPlayer::Tick(Engine& engine) {
  hands_.Attach(engine);
  const std::string before = goal_;
  if (engine.scenes().ActiveSceneName() != scene_ || !truck_) StartLevel(engine);
  if (!truck_ || !hud_ || !Camera::Main()) {
    goal_ = "wait for a level";
  } else if (!AnswerScreens(engine)) {
    const double now = engine.clock().Time();
    if (now < levelStart_ + kSettleSeconds) {
      goal_ = "look at the level";
    } else if (now >= nextLook_) {
      nextLook_ = now + kLookSeconds;
      Decide(engine, Look(engine));
    } else if (driving_) {
      Drive(engine);
    }
  }
  if (goal_ != before) log::Info("screen player: " + goal_ + " at " + std::to_string(engine.clock().Time()) + " s");
}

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

void ScreenPlayer::Decide(Engine& engine, const Sight& s) {
  const double now = engine.clock().Time();
  // A sale: the gauge empties while the truck stands parked.
  if (s.load < lastLoad_ - 1e-3f) emptyingUntil_ = now + 0.5;
  lastLoad_ = s.load;
  if (now < emptyingUntil_) {
    goal_ = "wait out a sale";
    Stop();
    return;
  }
  const bool done = s.texts.find("ALL DONE") != std::string::npos;
  auto markOf = [&](MarkKind kind) -> const Mark* {
    const Mark* best = nullptr;
    for (const Mark& m : s.marks)
      if (m.kind == kind && (!best || FlatDistance(m.ground, s.truck) < FlatDistance(best->ground, s.truck))) best = &m;
    return best;
  };
  const Mark* sellMark = markOf(MarkKind::Sell);
  const Mark* shopMark = markOf(MarkKind::Shop);
  if (shopMark) shopWantedUntil_ = now + kShopInterest;
  // Where to sell: the pad where it was seen, else toward the sell building's marker.
  const bool canSell = sellMark || sellSeen_;
  const Vec3 sellAt = sellSeen_ ? sellAt_ : sellMark ? sellMark->ground : Vec3(0);
  // Once on its way to sell it keeps to it (the marker hides as the building comes into view)
  // until the load is sold.
  if (s.load <= kSmallLoad || done) goingToSell_ = false;
  if (s.full && canSell && (sellMark || !s.arrow) && !done) goingToSell_ = true;
  if (goingToSell_ && canSell) return Head(engine, "sell", sellAt);
  // A road block's label in view: open it on the way (a car waits behind it).
  // Its label stays in mind a while: at the view's edge it slips in and out of sight.
  if (!s.blocks.empty()) {
    blockAt_ = Nearest(s.blocks, s.truck);
    blockUntil_ = now + kBlockMemory;
  }
  if (now < blockUntil_ && FlatDistance(blockAt_, s.truck) < kReached) blockUntil_ = 0;
  if (now < blockUntil_ && !done) {
    chasing_ = nullptr;
    return Head(engine, "open a road block", blockAt_);
  }
  if (!petsSeen_.empty() && !done) return Head(engine, "fetch a pet", Nearest(petsSeen_, s.truck));
  if (s.arrow) {
    // The arrow turning right round while the truck follows it is the fetch-and-lead of a
    // vehicle or pet whose road is snowed in: the way it led is the way to clear, so the truck
    // keeps to it a while before it goes back.
    const bool turned = following_ && glm::dot(s.arrowDir, followedDir_) < kTurnedRound;
    // (It also turns round once the truck reaches what it fetched, which then stands beside it:
    // what stands nearest is the one to free, and the snow seen around it is cleared first.)
    if (turned && !done && !s.units.empty() && FlatDistance(Nearest(s.units, s.truck), s.truck) < kBeside) {
      freeAt_ = Nearest(s.units, s.truck);
      freeUntil_ = now + kFreeSeconds;
    }
    if (now < freeUntil_ && !done) {
      const Vec3* snow = nullptr;
      for (const Vec3& p : s.snowSpots)
        if (FlatDistance(p, freeAt_) < kAroundUnit &&
            (!snow || FlatDistance(p, s.truck) < FlatDistance(*snow, s.truck)))
          snow = &p;
      if (snow) {
        following_ = false;
        return Head(engine, "free what the arrow fetched", *snow);
      }
      freeUntil_ = 0;  // no snow left around it in view
    }
    if (turned && now - followingSince_ > kFollowedLong && !done && !PointedAt(s) && !s.vehicleBeside) {
      leadDir_ = followedDir_;
      leadUntil_ = now + kLeadSeconds;
      following_ = false;  // afterwards the arrow is taken afresh
    }
    if (now < leadUntil_) {
      Sight led = s;
      led.arrowDir = leadDir_;
      return Head(engine, "clear the way the arrow led", AlongArrow(led));
    }
    if (!following_ || turned) followingSince_ = now;
    following_ = true;
    followedDir_ = s.arrowDir;
    // The arrow pointing at a place in view (a pad, the exit gate, a road block): that place.
    if (const Vec3* at = PointedAt(s)) return Head(engine, done ? "exit" : "follow the arrow", *at);
    return Head(engine, done ? "exit" : "follow the arrow", AlongArrow(s));
  }
  following_ = false;
  if (FlatDistance(s.truck, closedShopAt_) > kOffThePad) closedShopAt_ = Vec3(kFar);
  if (now < shopWantedUntil_ && s.load <= kSmallLoad && (shopMark || shopSeen_) && closedShopAt_.x == kFar)
    return Head(engine, "shop", shopSeen_ ? shopAt_ : shopMark->ground);
  if (s.load >= kSellShare && canSell) {
    goingToSell_ = true;
    return Head(engine, "sell", sellAt);
  }
  // A vehicle's marker: go and look. A chased vehicle now in view (its marker gone) that shows
  // no road-block label waits for nothing the truck can open: its marker is left alone a while.
  std::erase_if(ignored_, [&](const Ignored& i) { return i.until <= now; });
  const bool chasedShows =
      chasing_ && std::any_of(s.marks.begin(), s.marks.end(), [&](const Mark& m) { return m.marker == chasing_; });
  if (chasing_ && !chasedShows) {
    ignored_.push_back({chasing_, now + kIgnoreVehicle});
    chasing_ = nullptr;
  }
  // The marker chased is kept while it shows (markers at both edges would turn the truck to and fro).
  const Mark* vehicle = nullptr;
  for (const Mark& m : s.marks) {
    if (m.kind != MarkKind::Vehicle) continue;
    if (std::any_of(ignored_.begin(), ignored_.end(), [&](const Ignored& i) { return i.marker == m.marker; })) continue;
    if (m.marker == chasing_) {
      vehicle = &m;
      break;
    }
    if (!vehicle || FlatDistance(m.ground, s.truck) < FlatDistance(vehicle->ground, s.truck)) vehicle = &m;
  }
  if (vehicle) {
    chasing_ = vehicle->marker;
    return Head(engine, "look for a stuck vehicle", vehicle->ground);
  }
  if (s.snow) return Head(engine, "plow", s.snowAt);
  if (!snowSeen_.empty()) return Head(engine, "plow snow seen before", Nearest(snowSeen_, s.truck));
  Head(engine, "look around", Unexplored(s.truck));
}

const Vec3& ScreenPlayer::Nearest(const std::vector<Vec3>& points, const Vec3& from) {
  const Vec3* best = &points[0];
  for (const Vec3& p : points)
    if (FlatDistance(p, from) < FlatDistance(*best, from)) best = &p;
  return *best;
}

// The cell of the coarse map grid a ground point lies in.
ScreenPlayer::Cell ScreenPlayer::CellOf(const Vec3& p) {
  return {static_cast<int>(std::floor(p.x / kExploreCell)), static_cast<int>(std::floor(p.z / kExploreCell))};
}

// The street point in the nearest map cell not yet seen (the view around the truck marks cells
// seen); the truck's own spot once every reachable cell is known.
Vec3 ScreenPlayer::Unexplored(const Vec3& truck) {
  NavSystem* nav = NavSystem::Find();
  if (!nav) return truck;
  const Cell here = CellOf(truck);
  for (int ring = 1; ring <= kExploreRings; ++ring)
    for (int dx = -ring; dx <= ring; ++dx)
      for (int dz = -ring; dz <= ring; ++dz) {
        if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
        const Cell c{here.x + dx, here.z + dz};
        if (seenCells_.count(c.Key())) continue;
        Vec3 onMesh;
        const Vec3 centre((static_cast<float>(c.x) + 0.5f) * kExploreCell, 0,
                          (static_cast<float>(c.z) + 0.5f) * kExploreCell);
        if (nav->SamplePosition(centre, onMesh) || NearestStreet(*nav, centre, onMesh)) {
          if (CellOf(onMesh).Key() == c.Key()) return onMesh;
        }
        seenCells_.insert(c.Key());  // no street in it: nothing to see there
      }
  return truck;
}

// The place in view the arrow points at, if any: a pad, the exit gate or a road block's label.
const Vec3* ScreenPlayer::PointedAt(const Sight& s) const {
  const Vec3* best = nullptr;
  float bestCos = -2;
  auto consider = [&](const Vec3& p) {
    const Vec2 to = Flat(p) - Flat(s.truck);
    const float d = glm::length(to);
    if (d < 1e-3f) return;
    // Within 10 degrees, or within the place's own width (a pad nearby fills a wide angle).
    const float within = std::min(kPointedAt, std::cos(std::atan(kPlaceHalfWidth / d)));
    if (const float c = glm::dot(to / d, s.arrowDir); c > within && c > bestCos) {
      bestCos = c;
      best = &p;
    }
  };
  for (const Vec3& p : s.places) consider(p);
  for (const Vec3& p : s.blocks) consider(p);
  return best;
}

// Where the arrow leads: the farthest street point on its line within kArrowReach; where the
// line crosses no street far enough ahead (a fence or a yard lies between), the street nearest
// the line's far end, which the streets lead round to.
Vec3 ScreenPlayer::AlongArrow(const Sight& s) const {
  const Vec3 dir(s.arrowDir.x, 0, s.arrowDir.y);
  const Vec3 far = s.truck + dir * kArrowReach;
  NavSystem* nav = NavSystem::Find();
  if (!nav) return far;
  for (float d = kArrowReach; d >= kArrowMinStreet; d -= kArrowStep) {
    Vec3 onMesh;
    const Vec3 p = s.truck + dir * d;
    if (nav->SamplePosition(p, onMesh) && FlatDistance(onMesh, p) < kOnStreet) return onMesh;
  }
  Vec3 street;
  return NearestStreet(*nav, far, street) ? street : far;
}

// The street point nearest `pos` on the first ring of samples around it that meets a street.
bool ScreenPlayer::NearestStreet(NavSystem& nav, const Vec3& pos, Vec3& out) {
  for (float r = kArrowStep; r <= kArrowReach; r += kArrowStep) {
    bool found = false;
    for (int k = 0; k < kRingSamples; ++k) {
      const float a = 2 * kPi * static_cast<float>(k) / kRingSamples;
      Vec3 onMesh;
      if (nav.SamplePosition(pos + Vec3(std::cos(a), 0, std::sin(a)) * r, onMesh) &&
          (!found || FlatDistance(onMesh, pos) < FlatDistance(out, pos))) {
        out = onMesh;
        found = true;
      }
    }
    if (found) return true;
  }
  return false;
}

void ScreenPlayer::Head(Engine& engine, const std::string& goal, const Vec3& target) {
  goal_ = goal;
  driving_ = true;
  target_ = target;
  Drive(engine);
}

// Drives toward target_ along the streets (the road map, snow ignored); against something the
// map does not know (a fountain, a parked car) it goes round, to one side and then the other.
void ScreenPlayer::Drive(Engine& engine) {
  const double now = engine.clock().Time();
  const Vec3 pos = truck_.Get()->transform().Position();
  if (now >= nextPlan_ || FlatDistance(plannedFor_, target_) > kReplanMove) {
    nextPlan_ = now + kReplanSeconds;
    plannedFor_ = target_;
    route_ = NavPath{};
    corner_ = 0;
    if (NavSystem* nav = NavSystem::Find()) {
      // Off the streets (in a yard, on open snow, a building's door): from and to the nearest
      // street point, the last stretch straight.
      Vec3 from = pos, to = target_, onMesh;
      if (!nav->SamplePosition(pos, onMesh)) NearestStreet(*nav, pos, from);
      if (!nav->SamplePosition(target_, onMesh)) NearestStreet(*nav, target_, to);
      nav->CalculatePath(from, to, route_, NavFilter::AllPass);
      if (from != pos) route_.corners.insert(route_.corners.begin(), from);
    }
  }
  while (corner_ < route_.corners.size() && FlatDistance(route_.corners[corner_], pos) < kCornerReached) ++corner_;
  const Vec3 aim = corner_ < route_.corners.size() ? route_.corners[corner_] : target_;
  if (glm::length(Flat(pos - lastPos_)) > kProgress) {
    lastPos_ = pos;
    progressAt_ = now;
  }
  if (now < detourUntil_) {
    const Vec2 to = detour_ - Flat(pos);
    if (glm::length(to) > kCornerReached) {
      hands_.Stick(engine, glm::normalize(to));
      return;
    }
    detourUntil_ = 0;
  }
  Vec2 ahead = Flat(aim) - Flat(pos);
  if (glm::length(ahead) < 1e-3f) {
    hands_.Release();
    return;
  }
  ahead = glm::normalize(ahead);
  if (hands_.StickHeld() && now - progressAt_ > kStuckSeconds) {
    const Vec2 side = Vec2(-ahead.y, ahead.x) * (detourLeft_ ? 1.0f : -1.0f);
    detourLeft_ = !detourLeft_;
    detour_ = Flat(pos) - ahead * kDetourBack + side * kDetourSide;
    detourUntil_ = now + kDetourSeconds;
    progressAt_ = now;
    route_ = NavPath{};
    nextPlan_ = 0;
    hands_.Release();  // and puts the finger down afresh, should the stick have lost it
    return;
  }
  if (!hands_.StickHeld()) progressAt_ = now;
  hands_.Stick(engine, ahead);
}

}  // namespace pt
