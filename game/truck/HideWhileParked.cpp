/*
 * Each frame compares the truck's sale and shop flags with the last state applied, and switches
 * the mesh renderers below its object only when that state changes.
 */
#include "game/truck/HideWhileParked.h"

#include <vector>

#include "game/truck/PlayerCarController.h"
#include "platform/render/MeshRenderer.h"

namespace pt {

void HideWhileParked::OnUpdate() {
  const GameObject* t = truck.Get();
  const PlayerCarController* car = t ? t->GetComponent<PlayerCarController>() : nullptr;
  // A missing truck or controller counts as driving, so the object is shown.
  const bool parked = car && (car->isShopping || car->isDumping);
  if (parked == hidden_) return;
  hidden_ = parked;
  std::vector<MeshRenderer*> renderers;
  gameObject().GetComponentsInChildren<MeshRenderer>(renderers, true);
  for (MeshRenderer* r : renderers) r->Enabled(!parked);
}

}  // namespace pt
