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

  // World-space pose.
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
  void LocalPosition(const Vec3& p) { localPosition_ = p; Changed(); }
  const Quat& LocalRotation() const { return localRotation_; }
  void LocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); Changed(); }
  Vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void LocalEulerAngles(const Vec3& e) { LocalRotation(FromEuler(e)); }
  const Vec3& LocalScale() const { return localScale_; }
  void LocalScale(const Vec3& s) { localScale_ = s; Changed(); }
  void SetLocalPose(const Vec3& p, const Quat& q) { localPosition_ = p; localRotation_ = glm::normalize(q); Changed(); }
  void SetPose(const Vec3& p, const Quat& q);

  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }

  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
  Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
  Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }

  Transform* Parent() const;
  GameObject& gameObject() const { return owner_; }
  // Bumped on every change of this transform or an ancestor's; lets caches know when to refresh.
  unsigned long long Version() const;
  void SetWatcher(TransformWatcher* w) { watcher_ = w; }
  TransformWatcher* Watcher() const { return watcher_; }

 private:
  void Changed();
  GameObject& owner_;
  Vec3 localPosition_{0};
  Quat localRotation_{kIdentity};
  Vec3 localScale_{1};
  unsigned long long version_ = 0;
  TransformWatcher* watcher_ = nullptr;
};

}  // namespace pt
