#pragma once
// Opaque materials of the Standard and Unlit shaders that differ only in "_Color" draw as one
// shared material with the colour per instance, so differently coloured houses, cars and props
// with the same mesh batch into one instanced draw. The drawn image is the same: the shaders
// multiply "_Color" and the instance tint alike.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Math.h"

namespace pt {

class Material;

class ColorBatching {
 public:
  // The material to draw `m` with; multiplies `tint` by the colour it takes over.
  const Material* Resolve(const Material& m, Vec4& tint);
  // Forgets everything (between frames only: drawn items point at the shared materials).
  void Clear();
  size_t SharedCount() const { return shared_.size(); }
  size_t Entries() const { return byId_.size(); }

 private:
  struct Entry {
    uint64_t version = 0;
    const Material* shared = nullptr;
    Vec4 color{1};
  };
  std::unordered_map<uint64_t, Entry> byId_;                           // material id -> its batch
  std::unordered_map<std::string, std::unique_ptr<Material>> shared_;  // all but "_Color" -> material
};

}  // namespace pt
