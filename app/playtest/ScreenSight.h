#pragma once
// What the screen player's files share: whether an object shows, distances on the ground plane,
// and how near a remembered spot counts as visited.
#include <type_traits>

#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace pt::sight {

inline constexpr float kReached = 2.5f;  // a remembered spot counts as visited this close

inline Vec2 Flat(const Vec3& v) { return {v.x, v.z}; }
inline float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Flat(a) - Flat(b)); }
inline bool Shows(const GameObject* o) { return o && o->ActiveInHierarchy() && !o->DestroyPending(); }
template <class T>
bool Shows(const Ref<T>& r) {
  if (!r) return false;
  if constexpr (std::is_same_v<T, GameObject>)
    return Shows(r.Get());
  else
    return Shows(&r.Get()->gameObject());
}

}  // namespace pt::sight
