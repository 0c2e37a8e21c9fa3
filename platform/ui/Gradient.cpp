/*
 * Evaluates colour and alpha separately through one sampling template, then replaces the colour's
 * own alpha with the sampled one.
 */
#include "platform/ui/Gradient.h"

#include <algorithm>

namespace pt {

namespace {
template <class Key, class Value, class Get>
Value Sample(std::vector<Key> keys, float t, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  // Sorts a private copy. Being stable, it keeps keys of equal time in list order, so two at 0.5
  // form a hard step.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  if (t <= keys.front().time) return get(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      // Keys at 0.2 and 0.6 with t = 0.3 give u = 0.25.
      float u = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
      return Lerp(get(keys[i - 1]), get(keys[i]), u);
    }
  }
  return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
  t = Clamp01(t);
  Color c = Sample(colorKeys, t, Color{1, 1, 1, 1}, [](const GradientColorKey& k) { return k.color; });
  c.a = Sample(alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return c;
}

}  // namespace pt
