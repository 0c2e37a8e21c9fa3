/*
 * Ties a component's enabled state to one blockable rectangle in the navigation system, found
 * again later by its index and the epoch it was registered in.
 */
#include "platform/nav/NavObstacle.h"

#include "platform/nav/NavSystem.h"
#include "platform/scene/GameObject.h"

namespace pt {

namespace {
// Indices restart at 0 after a scene unload, so an old index could name another obstacle's area;
// an epoch mismatch yields null.
NavSystem* Owner(uint32_t epoch, int cell) {
  auto* sys = NavSystem::Find();
  return sys && cell >= 0 && sys->Epoch() == epoch ? sys : nullptr;
}
}  // namespace

void NavObstacle::Reflect(Fields<NavObstacle>& f) {
  f.Field("center", &NavObstacle::center).Field("size", &NavObstacle::size);
}

int NavObstacle::AreaIndex() const { return Owner(epoch_, area_) ? area_ : -1; }

bool NavObstacle::Blocking() const {
  auto* sys = Owner(epoch_, area_);
  return sys && sys->IsAreaBlocked(area_);
}

void NavObstacle::OnCreate() { Register(); }

void NavObstacle::Register() {
  auto* sys = NavSystem::Find();
  // OnSceneBuilt and OnCreate both come here; the second call in one epoch does nothing.
  if (!sys || (area_ >= 0 && epoch_ == sys->Epoch())) return;
  NavAreaSquare sq;
  sq.center = transform().Position() + center;
  sq.size = {size.x, size.z};
  sq.yawDegrees = transform().EulerAngles().y;
  // Starts open: OnEnable does the blocking, so inactive obstacles block nothing.
  area_ = sys->RegisterArea(sq, false);
  epoch_ = sys->Epoch();
}

void NavObstacle::OnEnable() {
  if (auto* sys = Owner(epoch_, area_)) sys->SetAreaBlocked(area_, true);
}

void NavObstacle::OnDisable() {
  if (auto* sys = Owner(epoch_, area_)) sys->SetAreaBlocked(area_, false);
}

void NavObstacle::OnDestroy() {
  if (auto* sys = Owner(epoch_, area_)) sys->UnregisterArea(area_);
  area_ = -1;
}

}  // namespace pt
