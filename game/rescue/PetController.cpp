/*
 * Moves the pet from waiting to following to rescued. OnPhysicsStep watches for the truck,
 * StartFollowing switches the navigation agent on, and CheckPath then repeatedly chooses between
 * trailing the truck and walking home. Trigger contacts run alongside: they mark snow cells as
 * occupied and detect arrival, which leads to Rescue. The cells held in occupiedCells_ must be
 * given back, either as the pet leaves them or together in OnDisable.
 */
#include "game/rescue/PetController.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/flow/SaveGameData.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/rescue/RescueModule.h"
#include "game/truck/PlayerCarController.h"
#include "game/guidance/HintsManager.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/scene/Engine.h"

namespace pt {

using SnowField = SnowTriggersManagerPathfinding;

void PetController::Reflect(Fields<PetController>& f) {
  f.Field("destination", &PetController::destination)
      .Field("destHighLightObj", &PetController::destHighLightObj)
      .Field("arrow", &PetController::arrow)
      .Field("rescueFX", &PetController::rescueFX)
      .Field("rescueReward", &PetController::rescueReward)
      .ReadOnly("followingPlayer", &PetController::followingPlayer);
}

void PetController::OnStart() {
  GameObject& self = gameObject();
  SceneManager& scenes = Engine::Current().scenes();
  if (self.ChildCount() > 0) animator = self.Child(0)->GetComponent<Animator>();
  playerCarController = scenes.FindObjectOfType<PlayerCarController>();
  if (GameObject* home = destination.Get()) destinationCollider = home->GetComponent<Collider>();
  navMeshAgent = self.GetComponent<NavAgent>();
  // Remembered because CheckPath sets the agent's distance to 0 for the way home and needs this
  // value again if the way closes.
  if (NavAgent* agent = navMeshAgent.Get()) startStoppingDistance = agent->stoppingDistance;
  if (!playerCarController || !destinationCollider || !navMeshAgent)
    log::Error("PetController on \"" + self.Name() + "\": needs a truck in the scene, a collider on its " +
               "destination and a NavAgent on its object");
}

void PetController::OnPhysicsStep() {
  PlayerCarController* truck = playerCarController.Get();
  if (!truck || rescued_) return;
  if (!followingPlayer) {
    // A truck offset by (3, 0, 4) gives 25 and starts the pet; (4, 0, 4) gives 32 and does not.
    if (SqrDistance(truck->transform().Position(), transform().Position()) < kFollowDistanceSq) StartFollowing(*truck);
    // Tested again because StartFollowing may just have set it; the pet then goes on to its first
    // path check in this same step.
    if (!followingPlayer) return;
  }
  NavAgent* agent = navMeshAgent.Get();
  if (Animator* a = animator.Get()) {
    a->SetBool(kFollowingParam, IsWalking(agent ? agent->Velocity() : Vec3(0)));
  }
  double now = RescueGameTime();
  // Strictly later than the interval: with steps of 0.2 s, a check at 10.0 is followed by one at
  // 10.6. In between, the agent keeps its last order even if the truck moves on.
  if (now > lastPathCheckTime + kPathCheckSeconds) {
    lastPathCheckTime = now;
    CheckPath(*truck);
  }
}

void PetController::StartFollowing(PlayerCarController& truck) {
  followingPlayer = true;
  if (GameObject* a = arrow.Get()) a->SetActive(false);
  if (GameObject* h = destHighLightObj.Get()) h->SetActive(true);
  if (NavAgent* agent = navMeshAgent.Get()) {
    agent->Enabled(true);
    // Copied once, so later changes to the truck's value do not reach the pet.
    agent->speed = truck.startMoveSpeed;
  }
}

void PetController::CheckPath(PlayerCarController& truck) {
  NavAgent* agent = navMeshAgent.Get();
  GameObject* home = destination.Get();
  if (!agent || !home) return;
  NavPathStatus status = agent->CalculatePath(home->transform().Position(), navmeshPath);
  HintsManager* hints = HintsManager::instance.Get();
  // A partial path counts as blocked too. The choice is made afresh at each check, so a way that
  // closes again sends the pet back to trailing.
  if (status != NavPathStatus::Complete) {
    const Transform& t = truck.transform();
    // With the truck at (10, 0, 5) facing +z, the pet heads for (10, 0, 2).
    agent->SetDestination(t.Position() - kTrailBehind * t.Forward());
    agent->stoppingDistance = startStoppingDistance;
    if (hints) hints->RequestHelp(gameObject(), *home, true);
  } else {
    // Reuses the path just calculated. The zero stopping distance below lets the pet walk right up
    // to its home, since arrival needs contact with the collider.
    agent->SetPath(navmeshPath);
    agent->stoppingDistance = 0;
    if (hints) hints->RemoveHelpUnit(gameObject());
  }
}

void PetController::OnTriggerBegin(Collider& other) {
  if (rescued_) return;
  if (other.gameObject().CompareTag("SnowTrigger")) {
    if (SnowField* field = SnowField::FieldOf(other)) {
      field->CollectSnow(other);
      // Recorded only when a field took the cell, so that each entry stands for one later
      // FreeupCollider.
      occupiedCells_.push_back(&other);
    }
  }
  if (&other == destinationCollider.Get()) Rescue();
}

// Does not test rescued_, so cells left between the rescue and the deferred destroy are still
// freed.
void PetController::OnTriggerEnd(Collider& other) {
  if (!other.gameObject().CompareTag("SnowTrigger")) return;
  auto it = std::find_if(occupiedCells_.begin(), occupiedCells_.end(),
                         [&](const Ref<Collider>& c) { return c.Get() == &other; });
  if (it == occupiedCells_.end()) return;  // already released when the pet went away
  // Removed from the list before freeing, so ReleaseSnowCells cannot free the same entry again.
  occupiedCells_.erase(it);
  if (SnowField* field = SnowField::FieldOf(other)) field->FreeupCollider(other);
}

void PetController::Rescue() {
  rescued_ = true;  // a second contact before the deferred destroy pays nothing
  PayRescue(rescueReward, "Dog Rescued!", &GameManager::PetRescued, &SaveGameData::petsRescued, "Pet");
  if (HintsManager* hints = HintsManager::instance.Get()) hints->RemoveHelpUnit(gameObject());
  if (GameObject* h = destHighLightObj.Get()) h->SetActive(false);
  SceneManager& scenes = Engine::Current().scenes();
  if (rescueFX)
    if (GameObject* fx = scenes.Instantiate(*rescueFX)) fx->transform().Position(transform().Position());
  scenes.Destroy(gameObject());
}

void PetController::ReleaseSnowCells() {
  std::vector<Ref<Collider>> cells;
  // Empties the member list first: an OnTriggerEnd arriving during the loop finds nothing to erase
  // and cannot disturb the iteration or free a cell twice.
  cells.swap(occupiedCells_);
  for (auto& c : cells)
    if (Collider* cell = c.Get())
      if (SnowField* field = SnowField::FieldOf(*cell)) field->FreeupCollider(*cell);
}

void PetController::OnDisable() {
  // Deactivated or destroyed: nothing may stay occupied or keep asking for help.
  ReleaseSnowCells();
  if (HintsManager* hints = HintsManager::instance.Get()) hints->RemoveHelpUnit(gameObject());
}

}  // namespace pt
