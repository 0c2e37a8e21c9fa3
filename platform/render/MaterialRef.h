#pragma once
// A renderer's material slot with copy-on-write instancing: it draws with a shared material
// until the first Instance() call, which gives the slot its own copy; the shared material is
// never changed through the slot.
#include <memory>

#include "platform/render/Material.h"

namespace pt {

class MaterialRef {
 public:
  MaterialRef() = default;
  explicit MaterialRef(std::shared_ptr<Material> shared) : shared_(std::move(shared)) {}
  // A copy of a slot gets its own copy of the instance, if there is one.
  MaterialRef(const MaterialRef& other);
  MaterialRef& operator=(const MaterialRef& other);
  MaterialRef(MaterialRef&&) noexcept = default;
  MaterialRef& operator=(MaterialRef&&) noexcept = default;

  // The material to draw with: the slot's own instance once made, else the shared one.
  // Null when the slot is empty.
  const Material* Get() const { return instance_ ? instance_.get() : shared_.get(); }
  // The shared material this slot was given.
  const std::shared_ptr<Material>& Shared() const { return shared_; }
  // Gives the slot another shared material and drops its own instance.
  void Shared(std::shared_ptr<Material> m) {
    shared_ = std::move(m);
    instance_.reset();
  }
  // The slot's own material, copied from the shared one on first use; write through this.
  // An empty slot gets a fresh Standard material.
  Material& Instance();
  bool HasInstance() const { return instance_ != nullptr; }

 private:
  std::shared_ptr<Material> shared_;
  std::unique_ptr<Material> instance_;
};

}  // namespace pt
