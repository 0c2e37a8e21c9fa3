#pragma once
// Position, rotation and scale of a scene object relative to its parent.
#include "platform/core/Math.h"
#include <glm/gtc/matrix_transform.hpp>

namespace pt {

class GameObject;
class Transform;

// Told of every change of a watched transform's own pose (not of its ancestors'). One watcher per
// transform; physics uses it to refresh static colliders only when they move.
class TransformWatcher {
 public:
  virtual void OnTransformChanged(Transform& t) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  // World-space pose (cached: reads are constant time while nothing up the chain changed).
  Vec3 Position() const;
  void Position(const Vec3& p);
  Quat Rotation() const;
  void Rotation(const Quat& q);
  Vec3 EulerAngles() const { return ToEuler(Rotation()); }
  void EulerAngles(const Vec3& e) { Rotation(FromEuler(e)); }
  // Product of the scales up the chain (ignores skew from rotated non-uniform parents).
  Vec3 LossyScale() const;

  // Pose relative to the parent.
  const Vec3& LocalPosition() const { return localPosition_; }
  void LocalPosition(const Vec3& p) {
    localPosition_ = p;
    Changed();
  }
  const Quat& LocalRotation() const { return localRotation_; }
  void LocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Changed();
  }
  Vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void LocalEulerAngles(const Vec3& e) { LocalRotation(FromEuler(e)); }
  const Vec3& LocalScale() const { return localScale_; }
  void LocalScale(const Vec3& s) {
    localScale_ = s;
    Changed();
  }
  void SetLocalPose(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    Changed();
  }
  void SetPose(const Vec3& p, const Quat& q);

  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }

  // Object-to-world matrix, kept until this transform or an ancestor changes.
  Mat4 LocalToWorld() const {
    if (dirty_) Resolve();
    return world_;
  }
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
  Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
  Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }

  Transform* Parent() const;
  GameObject& gameObject() const { return owner_; }
  // Bumped on every change of this transform or an ancestor's (a pose set, a re-parenting);
  // lets caches know when to refresh. Constant time while nothing changed.
  unsigned long long Version() const {
    if (dirty_) Resolve();
    return worldVersion_;
  }
  void SetWatcher(TransformWatcher* w) { watcher_ = w; }
  TransformWatcher* Watcher() const { return watcher_; }

 private:
  friend class GameObject;
  // The own pose changed: a new version, the world poses below are stale, the watcher is told.
  void Changed();
  // This transform and its descendants need their world pose recomputed. A transform stale in
  // both parts has only stale descendants, so the walk stops there.
  void MarkDirty();
  // Recompute a part of the world pose from the parent's (ancestors first): the matrix,
  // position and version; the rotation and scale.
  void Resolve() const;
  void ResolveRotation() const;

  GameObject& owner_;
  Vec3 localPosition_{0};
  Quat localRotation_{kIdentity};
  Vec3 localScale_{1};
  unsigned long long version_ = 0;  // of the last change of the own pose
  TransformWatcher* watcher_ = nullptr;
  // The world pose in two parts, each valid while its flag is clear; a part that is valid
  // here is valid in every ancestor. Drawing needs only the first.
  mutable bool dirty_ = true;
  mutable bool rotationDirty_ = true;
  mutable unsigned long long worldVersion_ = 0;  // the largest version_ up the chain
  mutable bool localDirty_ = true;               // local_ is stale
  mutable Mat4 local_{1};
  mutable Mat4 world_{1};
  mutable Vec3 worldPosition_{0};
  mutable Quat worldRotation_{kIdentity};
  mutable Vec3 lossyScale_{1};
};

}  // namespace pt
