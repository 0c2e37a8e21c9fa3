#pragma once
// On the plane of the terminal level: when the level is completed the main camera's brain is
// switched back on, `vCam` stops following, turns in place to watch this plane and becomes the
// live camera (its priority raised above the others'), and 0.5 s later the plane's "Depart"
// animation starts.
#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/Ref.h"

namespace pt {

class VirtualCamera;

class PlaneDepartLvl_7 : public Behaviour {
 public:
  Ref<VirtualCamera> vCam;

  static constexpr float kDepartDelay = 0.5f;

  static void Reflect(Fields<PlaneDepartLvl_7>& f);
  void OnStart() override;
  void OnDestroy() override;
  // Listener of the game manager's level-completed event.
  void OnLevelCompleted();

 private:
  Routine Depart();
  int completedListener_ = 0;
};

}  // namespace pt
