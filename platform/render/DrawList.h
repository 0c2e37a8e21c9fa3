#pragma once
// One thing to draw in a frame. Items with the same mesh and material are drawn instanced.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/render/Handles.h"

namespace pt {

class Material;

struct DrawItem {
  MeshHandle mesh;
  const Material* material = nullptr;  // must outlive the render call; null items are skipped
  Mat4 world{1};
  Vec4 tint{1};        // multiplies the material colour (particles)
  uint32_t layer = 0;  // 0..31, tested against the camera's culling mask
  bool castShadows = true;
  bool cull = true;  // frustum-cull by the mesh bounds
  // World bounding sphere (centre, radius) when the caller has it cached; radius < 0: the
  // renderer works it out from the mesh bounds.
  Vec4 sphere{0, 0, 0, -1};
};

}  // namespace pt
