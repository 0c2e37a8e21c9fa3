/*
 * Finds the single contact between a sphere and a box by clamping the sphere's centre to the box
 * in the box's own frame. Register hands Bullet one creator for each order of the pair, and the
 * creator's swapped flag tells the algorithm which wrapper holds the sphere. Each processCollision
 * call empties the manifold and adds at most one point, so no contact carries over from an earlier
 * call.
 */
#include "platform/physics/internal/SphereBoxAlgorithm.h"

#include <cmath>

namespace pt::physics_detail {

SphereBoxAlgorithm::SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                       const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                                       bool sphereSecond)
    : btActivatingCollisionAlgorithm(ci, w0, w1), sphereSecond_(sphereSecond) {
  // A pair the dispatcher does not want to collide gets no manifold, and processCollision then
  // returns at once.
  if (m_dispatcher->needsCollision(w0->getCollisionObject(), w1->getCollisionObject())) {
    manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
    ownManifold_ = true;
  }
}

SphereBoxAlgorithm::~SphereBoxAlgorithm() {
  if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void SphereBoxAlgorithm::processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                                          const btDispatcherInfo&, btManifoldResult* result) {
  if (!manifold_) return;
  const btCollisionObjectWrapper* sw = sphereSecond_ ? w1 : w0;
  const btCollisionObjectWrapper* bw = sphereSecond_ ? w0 : w1;
  auto* sphere = static_cast<const btSphereShape*>(sw->getCollisionShape());
  auto* box = static_cast<const btBoxShape*>(bw->getCollisionShape());
  result->setPersistentManifold(manifold_);
  manifold_->clearManifold();  // one point, recomputed every time

  const btTransform& bt = bw->getWorldTransform();
  btVector3 c = sw->getWorldTransform().getOrigin();
  btScalar r = sphere->getRadius();
  // In the box's frame the faces lie along the axes, so clamping each coordinate gives the closest
  // point. With half-extents 1, a centre at (1.3, 0, 0) and r 0.5, surf is (1, 0, 0) and the
  // distance 0.3 - 0.5 = -0.2.
  btVector3 local = bt.invXform(c);
  btVector3 he = box->getHalfExtentsWithMargin();
  btVector3 surf(btClamped(local.x(), -he.x(), he.x()), btClamped(local.y(), -he.y(), he.y()),
                 btClamped(local.z(), -he.z(), he.z()));
  btVector3 d = local - surf;
  btScalar len2 = d.length2();
  btVector3 nLocal;
  btScalar distance;
  // With the centre on or inside the box, d is zero and has no direction to normalise.
  if (len2 > SIMD_EPSILON * SIMD_EPSILON) {
    btScalar len = btSqrt(len2);
    nLocal = d / len;
    distance = len - r;
  } else {
    // Centre inside the box: out through the nearest face.
    btVector3 pen = he - local.absolute();
    // The smallest depth picks the axis. With half-extents 1 and a centre at (0.8, 0, 0), pen is
    // (0.2, 1, 1), so the normal is +x and the distance -0.2 - 0.5 = -0.7.
    int axis = pen.x() < pen.y() ? (pen.x() < pen.z() ? 0 : 2) : (pen.y() < pen.z() ? 1 : 2);
    btScalar sign = local[axis] < 0 ? -1 : 1;
    nLocal.setZero();
    nLocal[axis] = sign;
    surf = local;
    surf[axis] = sign * he[axis];
    distance = -pen[axis] - r;
  }
  // A small positive gap is still reported; beyond the threshold the manifold stays empty.
  if (distance > manifold_->getContactBreakingThreshold()) return;
  btVector3 n = bt.getBasis() * nLocal;  // from the box toward the sphere
  btVector3 onBox = bt * surf;
  // Bullet wants the normal on body 1 pointing at body 0 and the point on body 1.
  if (sphereSecond_)
    result->addContactPoint(-n, c - n * r, distance);
  else
    result->addContactPoint(n, onBox, distance);
}

btCollisionAlgorithm* SphereBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                               const btCollisionObjectWrapper* w0,
                                                                               const btCollisionObjectWrapper* w1) {
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxAlgorithm));
  return new (mem) SphereBoxAlgorithm(ci, w0, w1, m_swapped);
}

void SphereBoxAlgorithm::Register(btCollisionDispatcher& dispatcher) {
  // The dispatcher keeps pointers to these creators, so they must outlive it; hence the statics.
  static CreateFunc sphereFirst;
  static CreateFunc boxFirst = [] {
    CreateFunc f;
    f.m_swapped = true;
    return f;
  }();
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereFirst);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxFirst);
  // Overlap queries (contactTest) take the closest-point table: the same exact test, so a
  // query and the step agree on a sharp box (Bullet's own rounds its edges by the margin).
  dispatcher.registerClosestPointsCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereFirst);
  dispatcher.registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxFirst);
}

}  // namespace pt::physics_detail
