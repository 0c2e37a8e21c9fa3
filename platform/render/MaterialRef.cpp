/*
 * Copies material slots deeply and makes a slot's own material on demand. Two slots may share one
 * shared material but never an instance, so writing through one leaves the other alone.
 */
#include "platform/render/MaterialRef.h"

namespace pt {

MaterialRef::MaterialRef(const MaterialRef& o)
    : shared_(o.shared_), instance_(o.instance_ ? std::make_unique<Material>(*o.instance_) : nullptr) {}

MaterialRef& MaterialRef::operator=(const MaterialRef& o) {
  if (this != &o) {
    shared_ = o.shared_;
    instance_ = o.instance_ ? std::make_unique<Material>(*o.instance_) : nullptr;
  }
  return *this;
}

// The copy is taken once; later changes to the shared material do not reach it. The returned
// reference lasts until the slot is reassigned or given another shared material.
Material& MaterialRef::Instance() {
  if (!instance_) {
    instance_ = shared_ ? std::make_unique<Material>(*shared_) : std::make_unique<Material>();
    if (shared_) instance_->name = shared_->name + " (Instance)";
  }
  return *instance_;
}

}  // namespace pt
