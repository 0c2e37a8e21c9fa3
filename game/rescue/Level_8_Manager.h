#pragma once
// The airport: two runway areas, each under its own snow field, take turns. Once the current
// area is more than 95 % cleared the arrow points at its exit point; when the truck (layer
// "Player") touches one of this object's triggers with the area more than 85 % cleared, a plane
// lands (landing area) or departs (departure area), the turn passes to the other area at once,
// and 2 s later the plane pays; 2 s after that it is removed. An arrow to an exit point goes
// away when the truck touches a trigger within 10 units of it. No new plane starts once the
// level's objectives are met; planes already started still finish and pay.
#include <cstdint>
#include <vector>

#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/Ref.h"

namespace pt {

class Collider;
class SnowTriggersManagerPathfinding;

class Level_8_Manager : public Behaviour {
 public:
  std::vector<TemplateRef> planePrefabs;  // each with an Animator having "Land" and "Depart" triggers
  Ref<GameObject> landingPlaneSpawnPoint;
  Ref<GameObject> departingPlaneSpawnPoint;
  Ref<GameObject> landExitPoint;
  Ref<GameObject> departExitPoint;
  Ref<GameObject> landAreaClearHint;
  Ref<GameObject> departAreaClearHint;
  Ref<SnowTriggersManagerPathfinding> landAreaTriggersManager;
  Ref<SnowTriggersManagerPathfinding> departAreaTriggersManager;
  int32_t rescueReward = 200;

  static constexpr float kPlaneStartCleared = 0.85f;  // strictly above starts a plane
  static constexpr float kArrowCleared = 0.95f;       // strictly above shows the exit arrow
  static constexpr float kExitReachSq = 100;          // within 10 units of the exit point
  static constexpr float kPayDelay = 2;
  static constexpr float kRemoveDelay = 2;

  static void Reflect(Fields<Level_8_Manager>& f);
  void OnStart() override;
  void OnDestroy() override;
  void OnTriggerBegin(Collider& other) override;
  // Listener of the game manager's snow-cleared event.
  void CheckCleaningArea();

  SnowTriggersManagerPathfinding* CurrentArea() const { return currentCleaningTriggersManager.Get(); }

 private:
  Routine LandPlane();
  Routine DepartPlane();
  GameObject* SpawnPlane(GameObject* at, const char* trigger);
  void PassTurn(GameObject* exitPoint, GameObject* hint, SnowTriggersManagerPathfinding* area);
  bool IsLandingTurn() const;

  Ref<SnowTriggersManagerPathfinding> currentCleaningTriggersManager;
  int clearedListener_ = 0;
};

}  // namespace pt
