/*
 * Exact sphere tests against simple Bullet shapes: touching at rest, first touch along a straight
 * path, and closest point. A sweep shrinks the moving sphere to a point and grows the target by
 * its radius, so it becomes a segment against a larger sphere, a capsule or a rounded box. The box
 * case first clips the segment against a square grown box, then hands edges and corners to
 * SegmentCapsule, which in turn uses SegmentSphere for its ends. Shapes without a formula are
 * reported as such by the first two queries.
 */
#include "platform/physics/internal/SphereSweep.h"

#include <algorithm>
#include <utility>

namespace pt::physics_detail {

namespace {

// The first t in [0, 1] at which the segment enters the sphere (c, rr).
bool SegmentSphere(const btVector3& a, const btVector3& d, const btVector3& c, btScalar rr, btScalar& t) {
  // Solves dd*t^2 + 2*b*t + cc = 0, with cc above 0 when the start is outside. From x = -3 with d
  // = 4 along x and rr = 1 at the origin: b = -12, cc = 8, dd = 16, disc = 16, so t = (12 - 4) /
  // 16 = 0.5, which is x = -1.
  const btVector3 m = a - c;
  const btScalar b = m.dot(d), cc = m.length2() - rr * rr, dd = d.length2();
  // Outside and heading away can never hit; this also keeps the negative root from being clamped
  // to a false hit at 0 below.
  if (dd <= SIMD_EPSILON || (cc > 0 && b > 0)) return false;
  const btScalar disc = b * b - dd * cc;
  if (disc < 0) return false;
  const btScalar t0 = (-b - btSqrt(disc)) / dd;
  if (t0 > 1) return false;
  // The root is negative when the segment starts inside the sphere, which counts as a hit at 0.
  t = std::max<btScalar>(t0, 0);
  return true;
}

// The first t in [0, 1] at which the segment enters the capsule p-q of radius rr.
bool SegmentCapsule(const btVector3& a, const btVector3& d, const btVector3& p, const btVector3& q, btScalar rr,
                    btScalar& t) {
  // Any value above 1 means no hit so far, as valid times end at 1.
  btScalar best = 2, u;
  const btVector3 axis = q - p, m = a - p;
  const btScalar dd = axis.length2(), md = m.dot(axis), nd = d.dot(axis), nn = d.length2();
  // This is the squared length of axis x d, so it is near zero when the segment runs parallel to
  // the axis. The side cannot be entered then, and the end spheres decide alone.
  const btScalar k = dd * nn - nd * nd;
  if (dd > SIMD_EPSILON && k > SIMD_EPSILON * dd) {
    const btScalar b = dd * m.dot(d) - nd * md, c = dd * (m.length2() - rr * rr) - md * md;
    const btScalar disc = b * b - k * c;
    if (c > 0 && disc >= 0) {  // starts outside the infinite cylinder and meets it
      const btScalar t0 = (-b - btSqrt(disc)) / k;
      // Position along the axis multiplied by dd, so the range 0 to dd spans p to q without a
      // division. A hit beyond either end belongs to the end spheres.
      const btScalar along = md + t0 * nd;
      if (t0 >= 0 && t0 <= 1 && along >= 0 && along <= dd) best = t0;
    }
  }
  if (SegmentSphere(a, d, p, rr, u)) best = std::min(best, u);
  if (SegmentSphere(a, d, q, rr, u)) best = std::min(best, u);
  if (best > 1) return false;
  t = best;
  return true;
}

// Bits 0, 1 and 2 choose the positive side on x, y and z: bits 5 gives (+x, -y, +z).
btVector3 BoxCorner(const btVector3& h, int bits) {
  return btVector3(bits & 1 ? h.x() : -h.x(), bits & 2 ? h.y() : -h.y(), bits & 4 ? h.z() : -h.z());
}

}  // namespace

std::optional<bool> SphereTouchesSimple(const btCollisionShape* s, const btTransform& t, const btVector3& c,
                                        btScalar r) {
  switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
      const btVector3 p = t.invXform(c);
      const btVector3 q(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()),
                        std::clamp(p.z(), -h.z(), h.z()));
      // Squared lengths avoid a root, and exact touching counts as touching. A centre inside the
      // box clamps to itself and gives 0.
      return (p - q).length2() <= r * r;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar rr = static_cast<const btSphereShape*>(s)->getRadius() + r;
      return (t.getOrigin() - c).length2() <= rr * rr;
    }
    // An empty result means there is no answer for this shape, which differs from false.
    default: return std::nullopt;
  }
}

// On a hit, t is the fraction of d travelled, so the sphere's centre is then at from + d * t. On
// Miss or Unsupported, t is left as it was.
Swept SweepSphere(const btCollisionShape* shape, const btTransform& xf, const btVector3& from, const btVector3& d,
                  btScalar r, btScalar& t) {
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return SegmentSphere(from, d, xf.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius() + r, t)
                 ? Swept::Hit
                 : Swept::Miss;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(shape);
      btVector3 half(0, 0, 0);
      half[c->getUpAxis()] = c->getHalfHeight();
      return SegmentCapsule(from, d, xf * -half, xf * half, c->getRadius() + r, t) ? Swept::Hit : Swept::Miss;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      // The transposed basis undoes the rotation only, which holds as long as xf carries no scale.
      // Fractions along the segment are the same in both frames.
      const btVector3 a = xf.invXform(from), ld = xf.getBasis().transpose() * d;
      // The segment against the box grown by r on every side (a slab test)...
      btScalar t0 = 0, t1 = 1;
      for (int i = 0; i < 3; ++i) {
        const btScalar lo = -h[i] - r, hi = h[i] + r;
        // Parallel to this pair of faces: the start is either between them for the whole path or
        // never, and dividing would blow up.
        if (btFabs(ld[i]) < SIMD_EPSILON) {
          if (a[i] < lo || a[i] > hi) return Swept::Miss;
          continue;
        }
        btScalar e = (lo - a[i]) / ld[i], f = (hi - a[i]) / ld[i];
        if (e > f) std::swap(e, f);
        // The segment is inside the grown box from the latest entry to the earliest exit. With h =
        // 1, r = 0.5, a = -3.5 and ld = 4 on one axis, e is 0.5 and f is 1.25, so t0 becomes 0.5
        // and t1 stays 1.
        t0 = std::max(t0, e);
        t1 = std::min(t1, f);
        if (t0 > t1) return Swept::Miss;
      }
      // ...then the rounded edges and corners where the grown box is square.
      const btVector3 at = a + ld * t0;
      // One bit per axis on which the entry point lies past the original box: one bit is a face,
      // two an edge, three a corner.
      int below = 0, above = 0;
      for (int i = 0; i < 3; ++i) {
        if (at[i] < -h[i]) below |= 1 << i;
        if (at[i] > h[i]) above |= 1 << i;
      }
      const int region = below | above;
      btScalar u;
      if (region == 7) {  // a corner: the three edges that meet there
        btScalar best = 2;
        for (int axis : {1, 2, 4})
          if (SegmentCapsule(a, ld, BoxCorner(h, above), BoxCorner(h, above ^ axis), r, u)) best = std::min(best, u);
        if (best > 1) return Swept::Miss;
        t = best;
        return Swept::Hit;
      }
      // Clearing the lowest set bit leaves 0 when at most one is set. The grown box is flat there,
      // so the slab time is already exact.
      if ((region & (region - 1)) == 0) {  // a face (or no region: it starts touching)
        t = t0;
        return Swept::Hit;
      }
      // The two corners differ only on the axis without a bit. For below = 1 and above = 2 they
      // are 6 and 2, the ends of the z edge at -x, +y.
      if (!SegmentCapsule(a, ld, BoxCorner(h, below ^ 7), BoxCorner(h, above), r, u)) return Swept::Miss;
      t = u;
      return Swept::Hit;
    }
    default: return Swept::Unsupported;
  }
}

// For a sphere or capsule the result is on the surface even if p is inside, while a box returns
// such a p unchanged. At the very centre or on the axis there is no direction, so that centre or
// axis point is returned.
btVector3 ClosestOnShape(const btCollisionShape* shape, const btTransform& xf, const btVector3& p) {
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btVector3 d = p - xf.getOrigin();
      const btScalar len = d.length();
      const btScalar rad = static_cast<const btSphereShape*>(shape)->getRadius();
      return len > SIMD_EPSILON ? xf.getOrigin() + d * (rad / len) : xf.getOrigin();
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(shape);
      btVector3 half(0, 0, 0);
      half[c->getUpAxis()] = c->getHalfHeight();
      const btVector3 a = xf * -half, b = xf * half, ab = b - a;
      const btScalar len2 = ab.length2();
      // A capsule with no straight part has a zero-length axis; s = 0 then treats it as a sphere
      // at a.
      const btScalar s = len2 > SIMD_EPSILON ? btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : 0;
      const btVector3 onAxis = a + ab * s, d = p - onAxis;
      const btScalar len = d.length();
      return len > SIMD_EPSILON ? onAxis + d * (c->getRadius() / len) : onAxis;
    }
    // Every other type is cast to a box unchecked, so callers must pass only spheres, capsules and
    // boxes.
    default: {
      const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      const btVector3 l = xf.invXform(p);
      return xf * btVector3(btClamped(l.x(), -h.x(), h.x()), btClamped(l.y(), -h.y(), h.y()),
                            btClamped(l.z(), -h.z(), h.z()));
    }
  }
}

}  // namespace pt::physics_detail
