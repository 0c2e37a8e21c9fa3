/*
 * Keeps values in a growing array of slots and reuses freed slots through a free list. A handle
 * pairs a slot index with the generation the slot had when filled, and Remove raises that
 * generation, so old handles stop matching.
 */
#pragma once
// Slot storage behind generation-checked handles (MeshHandle, TextureHandle).
#include <cassert>
#include <cstdint>
#include <optional>
#include <vector>

namespace pt {

template <typename T, typename Handle>
class HandleTable {
 public:
  // Takes the most recently freed slot first. For example, the first Add gives {0, 1}; after its
  // removal the next gives {0, 2}, and {0, 1} finds nothing. Growing the array can move the
  // values, so pointers from Get must not be kept across an Add.
  Handle Add(T value) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.value = std::move(value);
    s.alive = true;
    ++live_;
    return Handle{index, s.generation};
  }

  // Null for a null, stale or foreign handle.
  T* Get(Handle h) {
    if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
    Slot& s = slots_[h.index];
    return s.alive && s.generation == h.generation ? &*s.value : nullptr;
  }
  const T* Get(Handle h) const { return const_cast<HandleTable*>(this)->Get(h); }

  bool Remove(Handle h) {
    if (!Get(h)) return false;
    Slot& s = slots_[h.index];
    s.value.reset();
    s.alive = false;
    // On wrap-around 0 is skipped, because it marks a null handle.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(h.index);
    --live_;
    return true;
  }

  int Count() const { return live_; }

  // Calls f(handle, value) for every live entry, in slot order.
  template <typename F>
  void ForEach(F&& f) {
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].alive) f(Handle{i, slots_[i].generation}, *slots_[i].value);
  }

 private:
  struct Slot {
    std::optional<T> value;
    uint32_t generation = 1;
    bool alive = false;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  int live_ = 0;
};

}  // namespace pt
