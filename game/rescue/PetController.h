#pragma once
// A dog waiting in the snow. Once the truck comes within about 5.5 units it follows: every
// 0.5 s of game time it tests the way home; while snow blocks it, it trails the point 3 units
// behind the truck and asks the guidance arrow for help, and once the way is clear it walks
// home by itself. Touching its home pays the reward, counts a pet rescue and removes the dog.
// The dog empties the snow cells it walks through.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavPath.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/Ref.h"

namespace pt {

class Animator;
class Collider;
class NavAgent;
class PlayerCarController;

class PetController : public Behaviour {
 public:
  Ref<GameObject> destination;       // home; the collider on it is the arrival trigger
  Ref<GameObject> destHighLightObj;  // shown once following, hidden on arrival
  Ref<GameObject> arrow;             // over the waiting pet, hidden once following
  TemplateRef rescueFX;              // optional effect at arrival
  int32_t rescueReward = 500;

  // The truck starts the pet when its squared distance is below this (strictly).
  static constexpr float kFollowDistanceSq = 30;
  static constexpr float kPathCheckSeconds = 0.5f;
  static constexpr float kTrailBehind = 3;
  // The animation bool that plays the walk.
  static constexpr const char* kFollowingParam = "Following";

  static void Reflect(Fields<PetController>& f);
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnTriggerBegin(Collider& other) override;
  void OnTriggerEnd(Collider& other) override;
  void OnDisable() override;

  bool FollowingPlayer() const { return followingPlayer; }
  // The walk plays from a speed of 1 unit per second (squared length at least 1).
  static bool IsWalking(const Vec3& velocity) { return glm::dot(velocity, velocity) >= 1.0f; }

 private:
  void StartFollowing(PlayerCarController& truck);
  void CheckPath(PlayerCarController& truck);
  void Rescue();
  void ReleaseSnowCells();

  Ref<Collider> destinationCollider;
  Ref<PlayerCarController> playerCarController;
  bool followingPlayer = false;
  Ref<NavAgent> navMeshAgent;
  NavPath navmeshPath;
  double lastPathCheckTime = 0;
  float startStoppingDistance = 0;
  Ref<Animator> animator;
  bool rescued_ = false;
  // Snow cells entered and not yet left, so a pet that disappears frees them.
  std::vector<Ref<Collider>> occupiedCells_;
};

}  // namespace pt
