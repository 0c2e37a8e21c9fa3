#pragma once
// Generation-checked handles to renderer resources. A default handle is null; a handle to a
// destroyed resource stays invalid even when its slot is reused.
#include <cstdint>

namespace pt {

struct MeshHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 means null
  bool IsNull() const { return generation == 0; }
  explicit operator bool() const { return generation != 0; }
  bool operator==(const MeshHandle&) const = default;
};

// A texture: an image texture or a render texture (which can also be drawn into).
struct TextureHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 means null
  bool IsNull() const { return generation == 0; }
  explicit operator bool() const { return generation != 0; }
  bool operator==(const TextureHandle&) const = default;
};

}  // namespace pt
