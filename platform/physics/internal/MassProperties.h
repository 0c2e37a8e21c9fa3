#pragma once
// A body's mass properties from its solid colliders: the centre of mass, each collider's share of
// the mass and a diagonal inertia about the centre. Plain numbers in and out (no Bullet), so the
// rules can be checked on their own; the world feeds in each collider's placement and volume and
// a way to ask its shape for its own inertia.
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Math.h"

namespace pt::physics_detail {

// A body without solid colliders has no size to take an inertia from: it turns like a solid
// ball of this radius (one unit across), 2/5 m r^2 about every axis.
inline constexpr float kBareBodyRadius = 0.5f;
inline constexpr float kSolidSphereInertia = 0.4f;  // the 2/5 of a solid sphere's m r^2
// Smallest inertia per unit of mass on any axis: a flat or needle-thin collider would give 0,
// which the solver reads as "never turns about this axis".
inline constexpr float kMinInertiaPerMass = 1e-6f;

struct MassChild {
  Vec3 at{0};           // the collider's centre in the body object's frame, world units
  Quat rot{kIdentity};  // its axes in that frame
  float volume = 0;
  // Inertia about its own centre along its own axes for the given mass (the shape's formula).
  std::function<Vec3(float mass)> localInertia;
};

struct MassInput {
  std::vector<MassChild> children;  // the body's solid colliders, in compound order
  float mass = 1;
  bool kinematic = false;              // moved by hand: no mass and no inertia for the solver
  std::optional<Vec3> explicitCentre;  // a centre of mass set on the body (already scaled)
};

struct MassProperties {
  Vec3 centre{0};   // centre of mass in the body object's frame
  float mass = 0;   // 0 for a kinematic body
  Vec3 inertia{0};  // diagonal inertia about the centre, along the body's axes; 0 when kinematic
};

// The centre is the explicit one or the volume-weighted centre of the children (their plain
// average when none has volume). The mass is shared out by volume the same way, and each
// child's inertia is turned into the body's axes and moved to the centre (parallel axes).
MassProperties ComputeMassProperties(const MassInput& in);

}  // namespace pt::physics_detail
