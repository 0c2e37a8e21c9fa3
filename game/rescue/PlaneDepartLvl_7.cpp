#include "game/rescue/PlaneDepartLvl_7.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/Engine.h"

namespace pt {

void PlaneDepartLvl_7::Reflect(Fields<PlaneDepartLvl_7>& f) { f.Field("vCam", &PlaneDepartLvl_7::vCam); }

void PlaneDepartLvl_7::OnStart() {
  if (GameManager* gm = GameManager::instance.Get()) {
    Ref<PlaneDepartLvl_7> self = this;
    completedListener_ = gm->OnLevelCompleted.Add([self] {
      if (PlaneDepartLvl_7* p = self.Get()) p->OnLevelCompleted();
    });
  }
}

void PlaneDepartLvl_7::OnDestroy() {
  if (GameManager* gm = GameManager::instance.Get()) gm->OnLevelCompleted.Remove(completedListener_);
}

void PlaneDepartLvl_7::OnLevelCompleted() { StartRoutine(Depart()); }

Routine PlaneDepartLvl_7::Depart() {
  // The game manager switched the brain off at the exit gate; the departure is watched live.
  if (GameObject* cam = Engine::Current().scenes().FindWithTag("MainCamera"))
    if (CameraBrain* brain = cam->GetComponent<CameraBrain>()) brain->Enabled(true);
  if (VirtualCamera* v = vCam.Get()) {
    v->follow = nullptr;  // no follow stage: the camera stays where it is
    v->lookAt = &gameObject();
    // The brain shows the enabled virtual camera of the highest priority: the plane's must
    // outrank the truck's follow camera now, or the departure is never seen.
    int32_t top = v->priority;
    for (VirtualCamera* other : Engine::Current().scenes().FindObjectsOfType<VirtualCamera>())
      if (other != v && other->IsActiveAndEnabled()) top = std::max(top, other->priority + 1);
    v->priority = top;
    v->Enabled(true);
  }
  co_await WaitForSeconds{kDepartDelay};
  Animator* anim = gameObject().GetComponent<Animator>();
  if (!anim) anim = gameObject().GetComponentInChildren<Animator>();
  if (anim) anim->SetTrigger("Depart");
}

}  // namespace pt
