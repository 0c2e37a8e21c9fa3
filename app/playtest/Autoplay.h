#pragma once
// The automatic player: reads the game state like a player reads the screen and plays through
// the same joystick and button input.
//
// First the screens, in this order: close the mediation debugger, wait for a level, leave a
// completed one, answer an open offer (by a seeded choice), wait out a sale, buy what the shop
// affords and leave it, wait while the truck is stopped for an offer. Then, a few times a
// second, the map: task sources offer tasks (AutoplayTasks.h) and the most urgent is taken, the
// nearest of its kind: drive out through the exit once the objectives are met; visit the shop
// when an upgrade is affordable and the load is small; rescue work within 20 units; sell a full
// load; rescue work further away (fetch pets and bring them home, open road blocks where
// vehicles wait, plow the snow on the routes of whoever asks for help, clear the airport's
// current runway and call its plane), the nearest first; sell a nearly full load; plow the
// nearest snow (deeper counts nearer) for money. Routes come from the navigation mesh ignoring
// snow, since the truck plows through it. The map is read from lists, not scans of the scenes:
// the level's fixed parts gathered once as it starts, the vehicles from their own enabling.
#include <cstdint>
#include <string>
#include <vector>

#include "app/playtest/AutoplayTasks.h"
#include "app/playtest/PlayerInput.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/nav/NavPath.h"
#include "platform/scene/Ref.h"

namespace pt {

class Engine;
class GameManager;
class GameObject;
class Level_8_Manager;
class PetController;
class PlayerCarController;
class SceneManager;
class SnowTriggersManagerPathfinding;
class UIController;

// The level's fixed parts the automatic player reads, active or not (it looks at the active ones).
struct AutoplayLists {
  std::vector<Ref<SnowTriggersManagerPathfinding>> snowFields;
  std::vector<Ref<PetController>> pets;
  std::vector<Ref<Level_8_Manager>> airports;
  std::vector<Ref<GameObject>> roadBlocks, exitGates, shops, sellZones;  // by their tags
};

class Autoplay {
 public:
  explicit Autoplay(uint64_t seed);
  // Decides and acts for the coming frame; call before every frame.
  void Tick(Engine& engine);
  // What the driver is doing, for the debug overlay and reports ("sell", "plow", ...).
  const std::string& Goal() const { return goal_; }
  // The player's hands, which a script's presses borrow (the player skips its turn meanwhile).
  PlayerInput& Hands() { return hands_; }

  static constexpr float kSellShare = 0.8f;          // sells from this share of the capacity on
  static constexpr float kReplanSeconds = 0.5f;      // route refresh
  static constexpr float kAcceptOfferChance = 0.5f;  // offers are taken by a seeded coin toss
  static constexpr float kDecideSeconds = 0.2f;      // how often the map is read again

 private:
  void Decide(Engine& engine);
  void StartLevel(SceneManager& scenes, const std::string& scene);
  bool CloseDebugger(Engine& engine);
  bool AnswerScreens(Engine& engine, GameManager& gm, PlayerCarController& truck);
  bool AnswerOffers(Engine& engine);
  bool Shop(Engine& engine);
  void DriveTo(Engine& engine, const Vec3& target, bool stopInside, float arriveRadius);
  // Takes up a task: drive to its place (to rest inside its zone when it has one).
  void Go(Engine& engine, const Vec3& pos, const AutoplayTask& task);
  void Follow(Engine& engine, const Vec3& pos);
  void Stop();

  PlayerInput hands_;
  Ref<PlayerCarController> truck_;  // this scene's, found once
  Ref<UIController> hud_;
  AutoplayLists lists_;
  Random random_;
  std::string goal_ = "start";
  std::string scene_;
  double nextTap_ = 0;                      // game time of the next allowed button tap
  double nextPlan_ = 0;                     // game time of the next route refresh
  static constexpr float kNoTarget = 1e9f;  // the planned-for target while there is no route
  Vec3 planTarget_{kNoTarget};
  NavPath route_;
  size_t corner_ = 0;
  double stuckSince_ = -1;  // game time the truck stopped making progress
  Vec3 lastPos_{0};
  double reverseUntil_ = 0;  // goes round an obstacle until then (or until the detour is reached)
  Vec2 detour_{0};           // the point it goes round by
  bool detourLeft_ = true;   // the side of the next detour
  static constexpr float kDetourBack = 2, kDetourSide = 8;  // units behind and beside the truck
  static constexpr double kDetourSeconds = 2.5;
  bool offerSeen_ = false;         // the showing reward offer has been decided
  bool shopClosedInside_ = false;  // left the shop and still in its zone, which stays shut
  double nextDecision_ = 0;
  struct Drive {
    bool active = false;
    Vec3 target{0};
    float arrive = 0;
    bool restInZone = false;
    Vec3 zoneMin{0}, zoneMax{0};
  } drive_;
  double liftCheck_ = 0;  // earliest time to re-press a finger the truck did not notice
};

}  // namespace pt
