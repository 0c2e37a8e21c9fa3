#pragma once
// A player that steers only by what the screen shows, the measure of how readable the levels
// are: the guidance arrow's direction while it shows, the edge markers' places on the screen,
// the banner and step-line texts, the load gauge, the buttons on screen, the road-block labels
// and the snow the camera sees (sampled through a coarse grid of screen points). It never reads
// where hidden objects are or the game's state; what it has seen it may remember (where the
// sell and shop pads lie, where snow lay, where a pet waited). Routes between what it has seen
// come from the road map (the navigation mesh, snow ignored), the streets a player sees on screen.
//
// It looks a few times a second (kLookSeconds): answer an open screen (the mediation debugger,
// the rating, the shop, the crate offer, a reward offer); wait while the gauge empties (a sale);
// then, most urgent first: a full load to the sell pad (until it is sold); a road block's label
// seen in the last few seconds; a waiting pet seen (where it sat); the guidance arrow (to the
// place in view it points at, else along its line to the streets beyond; once it turns away
// from a vehicle or pet it fetched that stays put, first the snow seen round that one; when it
// turns right round, the way it led a while longer); the shop while its marker says an upgrade
// is affordable and the load is small; a nearly full load to sell; a vehicle's marker (until its
// vehicle is in view); the deepest snow in view; snow seen before; the nearest part of the map
// not seen yet.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/playtest/PlayerInput.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/nav/NavPath.h"
#include "platform/scene/Ref.h"

namespace pt {

class Camera;
class Engine;
class GameObject;
class HintsManager;
class NavSystem;
class PetController;
class UIController;
class UpgradeManager;
class WorldLabel;

class ScreenPlayer {
 public:
  explicit ScreenPlayer(uint64_t seed);
  // Looks (now and then) and acts for the coming frame; call before every frame.
  void Tick(Engine& engine);
  const std::string& Goal() const { return goal_; }
  PlayerInput& Hands() { return hands_; }

  static constexpr float kLookSeconds = 0.2f;  // how often the screen is read again
  static constexpr float kArrowReach = 30;     // follows the arrow to a street point up to this far ahead
  static constexpr float kArrowStep = 3, kOnStreet = 2, kArrowMinStreet = 9;
  static constexpr int kRingSamples = 12;
  static constexpr float kExploreCell = 20;  // units; the view covers a cell and its neighbours
  static constexpr int kExploreRings = 8;
  static constexpr float kTurnedRound = -0.5f;  // cosine: the arrow turned more than 120 degrees
  static constexpr double kFollowedLong = 2, kLeadSeconds = 12;
  static constexpr float kPointedAt = 0.985f;  // cosine: the arrow points at a place within 10 degrees
  static constexpr float kPlaceHalfWidth = 4;
  static constexpr float kBeside = 12;                   // ... or within a pad's half width of it
  static constexpr float kSellShare = 0.8f;              // sells a load this full when nothing is urgent
  static constexpr float kSmallLoad = 0.3f;              // visits the shop with at most this load
  static constexpr float kSettleSeconds = 0.5f;          // a new level is looked at before the first touch
  static constexpr int kSnowColumns = 7, kSnowRows = 9;  // the screen grid the snow is sampled on

  // What one look at the screen gave.
  enum class MarkKind { Sell, Shop, Vehicle };
  struct Mark {
    MarkKind kind;
    Vec3 ground;               // the ground under the marker's place on the screen
    const GameObject* marker;  // which marker (to tell one vehicle's from another's)
  };
  struct Sight {
    Vec3 truck{0};
    bool arrow = false;
    Vec2 arrowDir{0};  // on the ground, unit length
    float load = 0;    // the gauge's fill, 0..1
    bool full = false;
    std::vector<Mark> marks;
    std::vector<Vec3> blocks;    // ground under each "free the car" label on screen
    std::vector<Vec3> places;    // the open sell and shop pads and the exit gate, where in view
    std::vector<Vec3> pets;      // waiting pets in view (their arrows show)
    bool vehicleBeside = false;  // a vehicle in view within kBeside of the truck
    std::vector<Vec3> units;     // vehicles and pets in view
    bool snow = false;
    Vec3 snowAt{0};               // the most worthwhile snow in view
    std::vector<Vec3> snowSpots;  // every deep snow spot the look met
    std::string texts;            // the step line's and the banners' texts, joined
  };

 private:
  void StartLevel(Engine& engine);
  bool AnswerScreens(Engine& engine);
  bool Shop(Engine& engine, UpgradeManager& shop);
  Sight Look(Engine& engine);
  void LookForSnow(const Camera& cam, Sight& s);
  void Remember(const Camera& cam, const Sight& s);
  void Decide(Engine& engine, const Sight& s);
  bool OnScreen(const Camera& cam, const Vec3& p) const;
  Vec3 AlongArrow(const Sight& s) const;
  const Vec3* PointedAt(const Sight& s) const;
  static bool NearestStreet(NavSystem& nav, const Vec3& pos, Vec3& out);
  void Head(Engine& engine, const std::string& goal, const Vec3& target);
  void Drive(Engine& engine);
  void Stop();

  PlayerInput hands_;
  Random random_;
  std::string goal_ = "start";
  std::string scene_;
  double levelStart_ = 0;
  // This scene's, found once.
  Ref<GameObject> truck_;
  Ref<UIController> hud_;
  Ref<HintsManager> hints_;
  Ref<UpgradeManager> shop_;
  Ref<GameObject> sellZone_, shopZone_, exitGate_;  // places, seen when in view
  Ref<GameObject> debugger_, rating_;               // the SDKs' screens, when last looked for
  std::vector<Ref<WorldLabel>> labels_;
  // Memory of what was seen.
  bool sellSeen_ = false, shopSeen_ = false;
  Vec3 sellAt_{0}, shopAt_{0};
  std::vector<Vec3> snowSeen_;
  std::vector<Vec3> petsSeen_;  // where waiting pets were seen
  Vec3 blockAt_{0};             // the road block whose label was seen last, until blockUntil_
  double blockUntil_ = 0;
  Vec3 freeAt_{0};  // a fetched vehicle or pet that did not follow, until freeUntil_
  double freeUntil_ = 0;
  double shopWantedUntil_ = 0;  // the shop marker said an upgrade is affordable
  static constexpr float kFar = 1e9f, kOffThePad = 8;
  Vec3 closedShopAt_{kFar};  // where the shop was closed, until the truck has driven off
  // Markers are kept by weak reference: a destroyed marker's address may be taken by a new one,
  // and a raw pointer would then chase or ignore the wrong vehicle (and runs would differ with
  // the memory layout).
  struct Ignored {
    Ref<const GameObject> marker;
    double until;
  };
  std::vector<Ignored> ignored_;   // vehicle markers that led to no road block
  Ref<const GameObject> chasing_;  // the vehicle marker being followed
  float lastLoad_ = 0;
  bool goingToSell_ = false;
  // Following the arrow: since when, its last direction, and the way it led before it turned round.
  bool following_ = false;
  double followingSince_ = 0, leadUntil_ = 0;
  Vec2 followedDir_{0}, leadDir_{0};
  double emptyingUntil_ = 0;  // the gauge was seen falling: a sale runs
  double nextLook_ = 0, nextTap_ = 0, nextOverlaySearch_ = 0;
  bool offerSeen_ = false;
  // Exploring: the cells of a coarse grid over the map that the view has covered.
  struct Cell {
    int x, z;
    long long Key() const { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(z); }
  };
  static Cell CellOf(const Vec3& p);
  Vec3 Unexplored(const Vec3& truck);
  static const Vec3& Nearest(const std::vector<Vec3>& points, const Vec3& from);
  std::unordered_set<long long> seenCells_;
  std::vector<Ref<PetController>> pets_;
  // Driving.
  bool driving_ = false;
  Vec3 target_{0};
  NavPath route_;
  size_t corner_ = 0;
  double nextPlan_ = 0;
  Vec3 plannedFor_{1e9f};
  Vec3 lastPos_{0};
  double progressAt_ = 0;
  double detourUntil_ = 0;
  Vec2 detour_{0};
  bool detourLeft_ = true;
};

}  // namespace pt
