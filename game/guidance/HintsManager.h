#pragma once
// Steers the level's 3D guidance arrow. Gameplay files help requests (what needs help, where it
// must go, whether it moves by itself); the arrow serves the oldest open request, pointing at a
// moving subject while the truck is far from it and at its destination once the truck is near.
// Also shows the start hint, turns to the exit when the objectives are met and switches on the
// objectives-met and level-completed notifications.
#include <string>
#include <vector>

#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/Ref.h"

namespace pt {

struct HelpUnit {
  Ref<GameObject> unit;
  Ref<GameObject> destinationPoint;
  bool moveable = false;
};

class HintsManager : public Behaviour {
 public:
  static Ref<HintsManager> instance;

  Ref<GameObject> objectivesCompletedNotification;
  Ref<GameObject> levelCompletedNotification;
  Ref<GameObject> arrow;
  Ref<GameObject> exitPos;
  Ref<GameObject> startHintPos;  // optional
  float startHintPosTime = 3;
  std::vector<HelpUnit> helpList;
  Ref<GameObject> arrowLookPos;
  Ref<GameObject> playerCarController;  // the truck's object (tag "Player"), found on the first frame

  void RequestHelp(GameObject& unit, GameObject& destinationPoint, bool movable);
  void RemoveHelpUnit(const GameObject& unit);
  void RemoveHelpDestination(const GameObject& destinationPoint);

  void ShowPos(GameObject& lookPos);
  void HideArrow();
  void ShowNextHelpPos();

  // For scripts and the inspector: the help list's units and destinations by name, oldest
  // first, and the name of what the arrow points at ("" before it points anywhere).
  std::vector<std::string> HelpUnitNames() const;
  std::vector<std::string> HelpDestinationNames() const;
  std::string CurrentTargetName() const;

  // Squared-distance band of a movable head: farther than this fetches the unit, nearer than the
  // other leads it home, in between keeps the arrow where it is.
  static constexpr float kFetchDistanceSq = 700;
  static constexpr float kLeadDistanceSq = 100;
  static constexpr float kPollSeconds = 0.5f;
  static constexpr float kObjectivesNotificationDelay = 3.5f;

  static void Reflect(Fields<HintsManager>& f);
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void HandleObjectivesCompleted();
  void HandleLevelCompleted();
  bool ObjectivesCompleted() const;
  bool LevelCompleted() const;
  Routine ShowStartHintPos();
  Routine ActivateAfterDelay(Ref<GameObject> go, float delayAmount);
  Routine ShowObjectivesCompleted();
  Routine CheckMovableUnit();
  bool duplicate_ = false;
};

}  // namespace pt
