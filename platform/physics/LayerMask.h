#pragma once
// A set of object layers as a bit mask (bit i = layer i). In scene data it is an integer or a
// list of layer names: "sphereCastMask": ["Player", "NPCVehicle"].
#include <cstdint>

#include "platform/data/Codec.h"
#include "platform/scene/Layers.h"

namespace pt {

struct LayerMask {
  uint32_t value = 0xffffffffu;
  constexpr LayerMask() = default;
  constexpr LayerMask(uint32_t v) : value(v) {}
  constexpr operator uint32_t() const { return value; }
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  // Mask of the named layers; unknown names are ignored.
  static LayerMask Of(std::initializer_list<std::string_view> names) { return LayerMask(Layers::Mask(names)); }
  static constexpr LayerMask Everything() { return LayerMask(0xffffffffu); }
  static constexpr LayerMask Nothing() { return LayerMask(0u); }
};

template <>
struct Codec<LayerMask> {
  static bool Read(const Json& j, LayerMask& v, LoadContext&, std::string& err);
  static Json Write(const LayerMask& v);
  static const char* TypeName() { return "layer mask"; }
};

}  // namespace pt
