#include "platform/scene/Transform.h"

#include "platform/scene/GameObject.h"

namespace pt {
namespace {
unsigned long long g_transformVersion = 0;
}

Transform* Transform::Parent() const {
  GameObject* p = owner_.Parent();
  return p ? &p->transform() : nullptr;
}

void Transform::Changed() {
  version_ = ++g_transformVersion;
  if (watcher_) watcher_->OnTransformChanged(*this);
}

unsigned long long Transform::Version() const {
  unsigned long long v = version_;
  for (Transform* p = Parent(); p; p = p->Parent()) v = std::max(v, p->version_);
  return v;
}

Mat4 Transform::LocalToWorld() const {
  Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1), localScale_);
  Transform* p = Parent();
  return p ? p->LocalToWorld() * local : local;
}

Vec3 Transform::Position() const {
  Transform* p = Parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::Position(const Vec3& pos) {
  Transform* p = Parent();
  localPosition_ = p ? p->InverseTransformPoint(pos) : pos;
  Changed();
}

Quat Transform::Rotation() const {
  Transform* p = Parent();
  return p ? glm::normalize(p->Rotation() * localRotation_) : localRotation_;
}

void Transform::Rotation(const Quat& q) {
  Transform* p = Parent();
  localRotation_ = glm::normalize(p ? glm::inverse(p->Rotation()) * q : q);
  Changed();
}

void Transform::SetPose(const Vec3& pos, const Quat& q) {
  Position(pos);
  Rotation(q);
}

Vec3 Transform::LossyScale() const {
  Transform* p = Parent();
  return p ? p->LossyScale() * localScale_ : localScale_;
}

}  // namespace pt
