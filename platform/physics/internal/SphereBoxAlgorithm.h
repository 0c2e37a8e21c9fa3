#pragma once
// Exact sphere-against-box contact for Bullet's dispatcher. Bullet's default pairs these through
// the general convex path (GJK, and EPA once they overlap), which is the main narrowphase cost
// when vehicles sit among thousands of snow cell spheres; the closest point on a box is direct.
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

namespace pt::physics_detail {

class SphereBoxAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                     const btCollisionObjectWrapper* w1, bool sphereSecond);
  ~SphereBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override {
    if (manifold_ && ownManifold_) out.push_back(manifold_);
  }

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override;
  };
  // Registers the pair (sphere, box) and (box, sphere) with the dispatcher, for the step and
  // for overlap queries.
  static void Register(btCollisionDispatcher& dispatcher);

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool ownManifold_ = false;
  bool sphereSecond_ = false;  // w0 is the box, w1 the sphere
};

}  // namespace pt::physics_detail
