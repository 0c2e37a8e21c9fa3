#pragma once
// Reading a drawn picture back in tests.
#include <cstddef>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

namespace pt::test {

// The colour of the pixel at (x, y), y counted from the top as in an image file, each channel in
// [0, 1].
inline Vec3 Pixel(const RgbaImage& img, int x, int y) {
  const uint8_t* p =
      &img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
  return Vec3(p[0], p[1], p[2]) / 255.0f;
}

}  // namespace pt::test
