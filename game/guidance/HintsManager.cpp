/*
 * Keeps a list of help requests and aims the guidance arrow at the one in front. Adding or
 * removing a request goes through ShowNextHelpPos, which picks the target, while OnUpdate turns
 * the arrow towards it frame by frame. A movable unit is followed by a polling routine instead of
 * a fixed target. The game manager's completion events take over from the requests: first the exit
 * becomes the target, then the arrow is hidden.
 */
#include "game/guidance/HintsManager.h"

#include "game/flow/GameManager.h"
#include "game/guidance/StepDisplay.h"
#include "game/util/SceneInstance.h"
#include "platform/scene/Engine.h"

namespace pt {

Ref<HintsManager> HintsManager::instance;

void HintsManager::OnCreate() { duplicate_ = !ClaimSceneInstance(instance, *this); }

void HintsManager::OnStart() {
  // A duplicate must not subscribe, or the completion events would be handled twice.
  if (duplicate_) return;
  playerCarController = Engine::Current().scenes().FindWithTag("Player");
  if (GameManager* gm = GameManager::instance.Get()) {
    // The listeners hold a Ref instead of this, so an event raised after the manager is destroyed
    // finds nothing and does no work.
    Ref<HintsManager> self = this;
    gm->OnObjectivesCompleted.Add([self] {
      if (HintsManager* h = self.Get()) h->HandleObjectivesCompleted();
    });
    gm->OnLevelCompleted.Add([self] {
      if (HintsManager* h = self.Get()) h->HandleLevelCompleted();
    });
  }
  if (startHintPos) StartRoutine(ShowStartHintPos());
}

void HintsManager::OnUpdate() {
  GameObject* a = arrow.Get();
  GameObject* target = arrowLookPos.Get();
  if (!a || !a->ActiveInHierarchy() || !target) return;
  Vec3 dir = target->transform().Position() - a->transform().Position();
  // A direction needs some length to give a rotation; below a distance of about 0.0001 the arrow
  // keeps its last one.
  if (glm::dot(dir, dir) > 1e-8f) a->transform().Rotation(LookRotation(dir, kUp));
}

bool HintsManager::ObjectivesCompleted() const {
  const GameManager* gm = GameManager::instance.Get();
  return gm && gm->objectivesCompleted;
}

bool HintsManager::LevelCompleted() const {
  const GameManager* gm = GameManager::instance.Get();
  return gm && gm->levelCompleted;
}

void HintsManager::ShowPos(GameObject& lookPos) {
  if (LevelCompleted()) return;
  arrowLookPos = &lookPos;
  if (GameObject* a = arrow.Get()) a->SetActive(true);
}

void HintsManager::HideArrow() {
  if (GameObject* a = arrow.Get()) a->SetActive(false);
}

// Requests are unique by destination, not by unit: a second unit asking for a listed destination
// is dropped, while one unit may have several entries with different destinations.
void HintsManager::RequestHelp(GameObject& unit, GameObject& destinationPoint, bool movable) {
  if (ObjectivesCompleted()) return;
  for (auto& h : helpList)
    if (h.destinationPoint.Get() == &destinationPoint) return;
  helpList.push_back({&unit, &destinationPoint, movable});
  ShowNextHelpPos();
}

void HintsManager::RemoveHelpUnit(const GameObject& unit) {
  if (ObjectivesCompleted()) return;
  // Walks from the back so that erasing an entry does not shift those still to be checked; a unit
  // can have more than one.
  for (size_t i = helpList.size(); i-- > 0;) {
    if (helpList[i].unit.Get() != &unit) continue;
    helpList.erase(helpList.begin() + static_cast<long>(i));
    ShowNextHelpPos();
  }
}

void HintsManager::RemoveHelpDestination(const GameObject& destinationPoint) {
  for (size_t i = helpList.size(); i-- > 0;) {
    if (helpList[i].destinationPoint.Get() != &destinationPoint) continue;
    helpList.erase(helpList.begin() + static_cast<long>(i));
    ShowNextHelpPos();
    // RequestHelp lists a destination once, so the first match is the one to remove.
    return;
  }
}

void HintsManager::ShowNextHelpPos() {
  // Once every objective is met the arrow belongs to the exit: a late withdrawal must not turn
  // it back to an old request or hide it.
  if (ObjectivesCompleted()) {
    if (GameObject* e = exitPos.Get()) ShowPos(*e);
    return;
  }
  if (helpList.empty()) {
    StopAllRoutines();
    HideArrow();
    return;
  }
  const HelpUnit& head = helpList.front();
  if (head.moveable) {
    StartRoutine(CheckMovableUnit());
    return;
  }
  // Ends polling left over from a movable head, which would keep moving the arrow, and a running
  // start hint, which would hide it when its time is up.
  StopAllRoutines();
  if (GameObject* dest = head.destinationPoint.Get()) ShowPos(*dest);
}

// Has no end of its own and runs until StopAllRoutines. The head is read anew on each pass, so a
// change at the front of the list is picked up at the next poll.
Routine HintsManager::CheckMovableUnit() {
  for (;;) {
    if (!helpList.empty()) {
      HelpUnit head = helpList.front();
      GameObject* unit = head.unit.Get();
      GameObject* truck = playerCarController.Get();
      if (unit && truck) {
        float d2 = SqrDistance(unit->transform().Position(), truck->transform().Position());
        // The limits are squared, about 26.5 and 10 units. At 30 units (900) the arrow shows the
        // unit, at 5 (25) the destination, and at 20 (400) it stays as it was, so it doesn't
        // flicker around a single limit.
        if (d2 > kFetchDistanceSq) {
          ShowPos(*unit);
        } else if (d2 < kLeadDistanceSq) {
          if (GameObject* dest = head.destinationPoint.Get()) ShowPos(*dest);
        }
      }
    }
    co_await WaitForSeconds{kPollSeconds};
  }
}

Routine HintsManager::ShowStartHintPos() {
  if (GameObject* p = startHintPos.Get()) ShowPos(*p);
  co_await WaitForSeconds{startHintPosTime};
  HideArrow();
}

Routine HintsManager::ActivateAfterDelay(Ref<GameObject> go, float delayAmount) {
  co_await WaitForSeconds{delayAmount};
  if (GameObject* o = go.Get()) o->SetActive(true);
}

void HintsManager::HandleObjectivesCompleted() {
  // A running start hint would hide the arrow and a polling routine would turn it back to a
  // vehicle or a pet: the exit is the only target from now on.
  StopAllRoutines();
  if (GameObject* e = exitPos.Get()) ShowPos(*e);
  // Has to come after the stop above, which would otherwise end this wait as well.
  StartRoutine(ShowObjectivesCompleted());
}

// The objectives-met banner is the level's last step: its text stays up until the exit is reached.
Routine HintsManager::ShowObjectivesCompleted() {
  co_await WaitForSeconds{kObjectivesNotificationDelay};
  if (GameObject* o = objectivesCompletedNotification.Get()) {
    o->SetActive(true);
    // Reached the exit already (within the delay): nothing is left to do.
    if (StepDisplay* line = StepDisplay::Live(); line && !LevelCompleted()) line->Begin(*o);
  }
}

// Done can arrive without a Begin when the exit is reached within the notification delay. Once the
// game manager's levelCompleted flag is set, ShowPos refuses new targets, so the arrow stays
// hidden.
void HintsManager::HandleLevelCompleted() {
  if (StepDisplay* line = StepDisplay::Live())
    if (GameObject* o = objectivesCompletedNotification.Get()) line->Done(*o);
  StartRoutine(ActivateAfterDelay(levelCompletedNotification, 0));
  HideArrow();
}

void HintsManager::Reflect(Fields<HintsManager>& f) {
  f.Field("objectivesCompletedNotification", &HintsManager::objectivesCompletedNotification)
      .Field("levelCompletedNotification", &HintsManager::levelCompletedNotification)
      .Field("arrow", &HintsManager::arrow)
      .Field("exitPos", &HintsManager::exitPos)
      .Field("startHintPos", &HintsManager::startHintPos)
      .Field("startHintPosTime", &HintsManager::startHintPosTime)
      .ReadOnly("helpList", &HintsManager::HelpUnitNames)
      .ReadOnly("helpDestinations", &HintsManager::HelpDestinationNames)
      .ReadOnly("currentTarget", &HintsManager::CurrentTargetName);
}

std::vector<std::string> HintsManager::HelpUnitNames() const {
  std::vector<std::string> names;
  // A unit that no longer exists gives an empty name instead of being skipped, so index i here and
  // in HelpDestinationNames means the same request.
  for (const HelpUnit& h : helpList) names.push_back(h.unit ? h.unit->Name() : std::string());
  return names;
}

std::vector<std::string> HintsManager::HelpDestinationNames() const {
  std::vector<std::string> names;
  for (const HelpUnit& h : helpList) names.push_back(h.destinationPoint ? h.destinationPoint->Name() : std::string());
  return names;
}

std::string HintsManager::CurrentTargetName() const {
  const GameObject* t = arrowLookPos.Get();
  return t ? t->Name() : std::string();
}

}  // namespace pt
