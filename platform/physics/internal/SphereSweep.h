#pragma once
// Exact sphere tests against the simple shapes (boxes, spheres, capsules) for the sphere casts:
// whether a sphere starts touching one, the earliest point of a sweep, and the closest point of
// a shape, instead of Bullet's general (much slower) convex paths.
#include <btBulletCollisionCommon.h>

#include <optional>

namespace pt::physics_detail {

// Whether a sphere touches a box or a sphere at a world transform, exactly and cheaply; nothing
// for other shapes (they take Bullet's general pair test).
std::optional<bool> SphereTouchesSimple(const btCollisionShape* s, const btTransform& t, const btVector3& c,
                                        btScalar r);

// Exact sweeps of a sphere along a segment (from + t * d, t in [0, 1]) against the shapes the
// look-ahead casts meet (boxes, spheres, capsules), after Ericson, Real-Time Collision Detection,
// 5.5.7: the earliest t at which the moving sphere touches the shape. Bullet's general sweep
// (conservative advancement over GJK) was most of a vehicle's cost. Starts that already touch
// are left out by the caller, as for Bullet's sweep.
enum class Swept { Miss, Hit, Unsupported };

// The sphere of radius r swept from `from` along d against the shape at xf: the hit's t.
Swept SweepSphere(const btCollisionShape* shape, const btTransform& xf, const btVector3& from, const btVector3& d,
                  btScalar r, btScalar& t);

// Closest point of a box, sphere or capsule (at xf) to p.
btVector3 ClosestOnShape(const btCollisionShape* shape, const btTransform& xf, const btVector3& p);

}  // namespace pt::physics_detail
