#pragma once
// A view-projection's frustum as six inward planes, and the sphere test the camera pass and the
// shadow pass cull with.
#include "platform/core/Math.h"

namespace pt {

struct FrustumPlane {
  Vec3 n;  // inward
  float d;
};

// The six frustum planes of a GL view-projection, pointing inward.
inline void FrustumPlanes(const Mat4& m, FrustumPlane out[6]) {
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(Vec3(p[i]));
    out[i] = {Vec3(p[i]) / len, p[i].w / len};
  }
}

inline bool SphereVisible(const FrustumPlane planes[6], const Vec3& c, float r) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(planes[i].n, c) + planes[i].d < -r) return false;
  return true;
}

}  // namespace pt
