/*
 * Settles the centre first, then shares out the mass and sums each child's inertia about that
 * centre; a kinematic body leaves early with mass and inertia still 0.
 */
#include "platform/physics/internal/MassProperties.h"

namespace pt::physics_detail {

MassProperties ComputeMassProperties(const MassInput& in) {
  const std::vector<MassChild>& kids = in.children;
  MassProperties out;
  float totalVol = 0;
  for (const MassChild& k : kids) totalVol += k.volume;
  if (in.explicitCentre) {
    out.centre = *in.explicitCentre;
  } else {
    Vec3 c(0);
    for (const MassChild& k : kids) c += k.at * (totalVol > 0 ? k.volume / totalVol : 1.0f / kids.size());
    out.centre = c;
  }
  if (in.kinematic) return out;

  const float mass = in.mass;
  out.mass = mass;
  if (kids.empty()) {
    const float i = kSolidSphereInertia * mass * (kBareBodyRadius * kBareBodyRadius);
    out.inertia = Vec3(i);
    return out;
  }
  Vec3 sum(0);
  for (const MassChild& k : kids) {
    const float m = totalVol > 0 ? mass * k.volume / totalVol : mass / kids.size();
    const Vec3 li = k.localInertia(m);
    const glm::mat3 r = glm::mat3_cast(k.rot);
    const Vec3 d = k.at - out.centre;
    for (int axis = 0; axis < 3; ++axis) {
      float v = 0;
      // Squares of the rotation's entries weigh the child's own moments onto this body axis, so a
      // quarter turn about z swaps its x and y moments.
      for (int j = 0; j < 3; ++j) v += r[j][axis] * r[j][axis] * li[j];
      // Parallel-axis shift: with m = 2 and d = (3, 0, 0), x gains nothing while y and z gain 18
      // each.
      sum[axis] += v + m * (glm::dot(d, d) - d[axis] * d[axis]);
    }
  }
  out.inertia = glm::max(sum, Vec3(kMinInertiaPerMass * mass));
  return out;
}

}  // namespace pt::physics_detail
