/*
 * Decides from the tags of colliders entering and leaving a trigger when a gate opens, and drives
 * its animator and light. An arrival either unlocks the gate or leaves a waiting flag for the
 * other party's arrival to read. Leaving withdraws that flag and, once the last counted collider
 * is gone, locks an open gate again.
 */
#include "game/traffic/GateController.h"

#include "game/flow/GameManager.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace pt {

void GateController::Reflect(Fields<GateController>& f) {
  using G = GateController;
  f.Field("canPlayerOpen", &G::canPlayerOpen)
      .Field("gateAnimator", &G::gateAnimator)
      .Field("lightRenderer", &G::lightRenderer)
      .Field("closedColor", &G::closedColor)
      .Field("openedColor", &G::openedColor)
      .Field("holdingCarCount", &G::holdingCarCount)
      .ReadOnly("locked", &G::locked)
      .ReadOnly("waitingForPlayer", &G::waitingForPlayer)
      .ReadOnly("waitingForNPC", &G::waitingForNPC);
}

// Colliders are counted even while the gate is open, so one that follows keeps it from closing
// when the first leaves.
void GateController::OnTriggerBegin(Collider& other) {
  bool player = other.gameObject().CompareTag("Player");
  bool vehicle = other.gameObject().CompareTag(NPCCarControllerPathfinding::kVehicleTag);
  if (player || vehicle) ++holdingCarCount;
  if (!locked) return;
  if (player) {
    GameManager* gm = GameManager::instance.Get();
    bool levelCompleted = gm && gm->levelCompleted;
    // waitingForPlayer is set only with canPlayerOpen, by a vehicle that came first; the truck's
    // arrival then completes the pair.
    if ((!canPlayerOpen && levelCompleted) || waitingForPlayer)
      locked = false;
    else
      waitingForNPC = true;
  }
  if (vehicle) {
    if (!canPlayerOpen || waitingForNPC)
      locked = false;
    else
      waitingForPlayer = true;
  }
  if (!locked) {
    SetOpen(true);
    waitingForPlayer = waitingForNPC = false;
  }
}

void GateController::OnTriggerEnd(Collider& other) {
  bool player = other.gameObject().CompareTag("Player");
  bool vehicle = other.gameObject().CompareTag(NPCCarControllerPathfinding::kVehicleTag);
  if (player) waitingForNPC = false;
  if (vehicle) waitingForPlayer = false;
  // Other colliders were not counted on entry, so they must not lower the count.
  if (!player && !vehicle) return;
  --holdingCarCount;
  if (holdingCarCount > 0 || locked) return;
  SetOpen(false);
  locked = true;
}

void GateController::SetOpen(bool open) {
  if (Animator* a = gateAnimator.Get()) a->SetBool(kOpenParam, open);
  if (MeshRenderer* r = lightRenderer.Get())
    r->MaterialInstance().SetColor(kLightProperty, open ? openedColor : closedColor);
}

}  // namespace pt
