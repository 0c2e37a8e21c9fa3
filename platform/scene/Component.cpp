/*
 * Turns a change of the enabled flag into at most one OnEnable or OnDisable call, and marks the
 * component dead for its Refs on destruction.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pt {

Component::~Component() { token_->alive = false; }

Transform& Component::transform() const { return owner_->transform(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && token_->alive && owner_->ActiveInHierarchy(); }

void Component::Enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!created_ || !token_->alive || !owner_->ActiveInHierarchy()) return;
  if (on && !enabledCalled_) {
    // Set before the hook, so that a nested Enabled call finds the pair already open.
    enabledCalled_ = true;
    OnEnable();
    owner_->GetScene().QueueStart(*this);
  } else if (!on && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

}  // namespace pt
