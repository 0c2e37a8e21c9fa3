/*
 * Converts layer masks between scene data and bits. Reading takes an integer or a list of names,
 * and v changes only on success.
 */
#include "platform/physics/LayerMask.h"

namespace pt {

bool Codec<LayerMask>::Read(const Json& j, LayerMask& v, LoadContext&, std::string& err) {
  if (j.is_number_integer()) {
    int64_t x = j.get<int64_t>();
    // Negative values down to INT32_MIN pass and wrap, so -1 becomes 0xffffffff, every layer.
    if (x < INT32_MIN || x > static_cast<int64_t>(UINT32_MAX)) return detail::Fail(err, "layer mask out of range");
    v.value = static_cast<uint32_t>(x);
    return true;
  }
  if (j.is_array()) {
    uint32_t m = 0;
    for (const auto& e : j) {
      if (!e.is_string()) return detail::Fail(err, "expected a layer name, got " + detail::JsonKind(e));
      int i = Layers::IndexOf(e.get<std::string>());
      if (i < 0) return detail::Fail(err, "unknown layer \"" + e.get<std::string>() + "\"");
      m |= 1u << i;
    }
    v.value = m;
    return true;
  }
  return detail::Fail(err, "expected a list of layer names or an integer, got " + detail::JsonKind(j));
}

Json Codec<LayerMask>::Write(const LayerMask& v) {
  Json a = Json::array();
  for (int i = 0; i < 32; ++i)
    if (v.Contains(i)) {
      const std::string& n = Layers::NameOf(i);
      // One set bit without a name turns the whole result into the integer form, which Read also
      // accepts, so no layer is lost.
      if (n.empty()) return Json(v.value);
      a.push_back(n);
    }
  return a;
}

}  // namespace pt
