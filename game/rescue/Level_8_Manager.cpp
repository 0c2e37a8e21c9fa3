/*
 * Runs the runway turns from two inputs: the game manager's snow-cleared event, which sends the
 * arrow to the exit, and trigger contacts, which start planes. One shared reference,
 * currentCleaningTriggersManager, holds whose turn it is, and both paths pick their exit point
 * from it. A contact starts LandPlane or DepartPlane as a routine, which spawns the plane, hands
 * over through PassTurn, then waits, pays and cleans up.
 */
#include "game/rescue/Level_8_Manager.h"

#include "game/flow/GameManager.h"
#include "game/flow/SaveGameData.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/rescue/RescueModule.h"
#include "game/guidance/HintsManager.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace pt {

void Level_8_Manager::Reflect(Fields<Level_8_Manager>& f) {
  f.Field("planePrefabs", &Level_8_Manager::planePrefabs)
      .Field("landingPlaneSpawnPoint", &Level_8_Manager::landingPlaneSpawnPoint)
      .Field("departingPlaneSpawnPoint", &Level_8_Manager::departingPlaneSpawnPoint)
      .Field("landExitPoint", &Level_8_Manager::landExitPoint)
      .Field("departExitPoint", &Level_8_Manager::departExitPoint)
      .Field("landAreaClearHint", &Level_8_Manager::landAreaClearHint)
      .Field("departAreaClearHint", &Level_8_Manager::departAreaClearHint)
      .Field("landAreaTriggersManager", &Level_8_Manager::landAreaTriggersManager)
      .Field("departAreaTriggersManager", &Level_8_Manager::departAreaTriggersManager)
      .Field("rescueReward", &Level_8_Manager::rescueReward);
}

// The landing area has the first turn. The listener holds a Ref instead of a bare pointer, so an
// event arriving after this component is gone does nothing.
void Level_8_Manager::OnStart() {
  currentCleaningTriggersManager = landAreaTriggersManager;
  if (GameManager* gm = GameManager::instance.Get()) {
    Ref<Level_8_Manager> self = this;
    clearedListener_ = gm->OnSnowTriggerCleared.Add([self] {
      if (Level_8_Manager* m = self.Get()) m->CheckCleaningArea();
    });
  }
}

void Level_8_Manager::OnDestroy() {
  if (GameManager* gm = GameManager::instance.Get()) gm->OnSnowTriggerCleared.Remove(clearedListener_);
}

// Compares the referenced objects, so if both references are empty this counts as the landing
// turn.
bool Level_8_Manager::IsLandingTurn() const {
  return currentCleaningTriggersManager.Get() == landAreaTriggersManager.Get();
}

void Level_8_Manager::CheckCleaningArea() {
  SnowTriggersManagerPathfinding* area = currentCleaningTriggersManager.Get();
  // The value is a fraction, not 0 to 100: 0.96 passes, exactly 0.95f does not.
  if (!area || !(area->clearedPercent > kArrowCleared)) return;
  HintsManager* hints = HintsManager::instance.Get();
  // The old request goes first because both calls are made under this same object. Nothing records
  // that the exit arrow was shown, so further clearing above the limit renews it.
  if (hints) hints->RemoveHelpUnit(gameObject());
  bool landing = IsLandingTurn();
  GameObject* exitPoint = (landing ? landExitPoint : departExitPoint).Get();
  if (hints && exitPoint) hints->RequestHelp(gameObject(), *exitPoint, false);
  if (GameObject* hint = (landing ? landAreaClearHint : departAreaClearHint).Get()) hint->SetActive(false);
}

void Level_8_Manager::OnTriggerBegin(Collider& other) {
  GameManager* gm = GameManager::instance.Get();
  if (gm && gm->objectivesCompleted) return;
  int playerLayer = Layers::IndexOf("Player");
  if (playerLayer < 0 || other.gameObject().Layer() != playerLayer) return;
  // Clearing 0.90 is enough here although the exit arrow has not appeared yet, because this limit
  // is lower than the arrow's.
  if (SnowTriggersManagerPathfinding* area = currentCleaningTriggersManager.Get();
      area && area->clearedPercent > kPlaneStartCleared) {
    // Each routine hands the turn over before its first wait, so the checks below see the new turn.
    StartRoutine(IsLandingTurn() ? LandPlane() : DepartPlane());
  }
  // After a landing has just started this is already the departure exit, so a contact close to
  // that point removes the arrow PassTurn has just requested.
  GameObject* exitPoint = (IsLandingTurn() ? landExitPoint : departExitPoint).Get();
  // Compares squares to save the root; an offset of (6, 0, 8) gives 36 + 64 = 100 and still counts
  // as reached.
  if (exitPoint && SqrDistance(exitPoint->transform().Position(), other.transform().Position()) <= kExitReachSq)
    if (HintsManager* hints = HintsManager::instance.Get()) hints->RemoveHelpUnit(gameObject());
}

// Returns null for an empty list, an empty slot or a failed instantiation. The routines carry on
// regardless, so the turn still passes and the reward is still paid.
GameObject* Level_8_Manager::SpawnPlane(GameObject* at, const char* trigger) {
  if (planePrefabs.empty()) return nullptr;
  Engine& engine = Engine::Current();
  const TemplateRef& tpl =
      planePrefabs[static_cast<size_t>(engine.random().Range(0, static_cast<int32_t>(planePrefabs.size())))];
  if (!tpl) return nullptr;
  // Without a spawn point the plane keeps the placement its template gives it.
  GameObject* plane = at ? engine.scenes().Instantiate(*tpl, at->transform().Position(), at->transform().Rotation())
                         : engine.scenes().Instantiate(*tpl);
  if (!plane) return nullptr;
  if (Animator* anim = plane->GetComponentInChildren<Animator>()) anim->SetTrigger(trigger);
  return plane;
}

// The arguments belong to the area whose turn comes next: LandPlane passes the departure exit,
// hint and area. The hint shown here stays on until CheckCleaningArea finds that area cleared.
void Level_8_Manager::PassTurn(GameObject* exitPoint, GameObject* hint, SnowTriggersManagerPathfinding* area) {
  if (HintsManager* hints = HintsManager::instance.Get()) {
    hints->RemoveHelpUnit(gameObject());
    if (exitPoint) hints->RequestHelp(gameObject(), *exitPoint, false);
  }
  if (hint) hint->SetActive(true);
  currentCleaningTriggersManager = area;
}

Routine Level_8_Manager::LandPlane() {
  Ref<GameObject> plane = SpawnPlane(landingPlaneSpawnPoint.Get(), "Land");
  // Must come before the first wait: a second contact during the 2 s then meets the other area
  // instead of starting another landing on this one.
  PassTurn(departExitPoint.Get(), departAreaClearHint.Get(), departAreaTriggersManager.Get());
  co_await WaitForSeconds{kPayDelay};
  PayRescue(rescueReward, "Plane Landed", &GameManager::PlaneLanded, &SaveGameData::planesLanded, "PlaneLanded");
  co_await WaitForSeconds{kRemoveDelay};
  // The Ref is read again after the waits because the plane may have been destroyed meanwhile.
  if (GameObject* p = plane.Get()) Engine::Current().scenes().Destroy(*p);
}

// Mirrors LandPlane with the sides exchanged. The plane is local to its routine, so both kinds can
// overlap: a landing started at 0 s and a departure at 1 s pay at 2 s and 3 s.
Routine Level_8_Manager::DepartPlane() {
  Ref<GameObject> plane = SpawnPlane(departingPlaneSpawnPoint.Get(), "Depart");
  PassTurn(landExitPoint.Get(), landAreaClearHint.Get(), landAreaTriggersManager.Get());
  co_await WaitForSeconds{kPayDelay};
  PayRescue(rescueReward, "Plane Departed", &GameManager::PlaneDeparted, &SaveGameData::planesDeparted,
            "PlaneDeparted");
  co_await WaitForSeconds{kRemoveDelay};
  if (GameObject* p = plane.Get()) Engine::Current().scenes().Destroy(*p);
}

}  // namespace pt
