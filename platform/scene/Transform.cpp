/*
 * Turns local poses into cached world poses on demand. A setter stores a local value and calls
 * Changed, which marks the subtree stale; the next read resolves stale ancestors first, then
 * itself. Matrix and rotation have separate flags, so reading one can leave the other stale.
 */
#include "platform/scene/Transform.h"

#include "platform/scene/GameObject.h"

namespace pt {
namespace {
// Shared by all transforms, so the latest change up a chain has the largest number: with child 5
// and parent 7, the child's world version is 7.
unsigned long long g_transformVersion = 0;
}

Transform* Transform::Parent() const {
  GameObject* p = owner_.Parent();
  return p ? &p->transform() : nullptr;
}

void Transform::Changed() {
  version_ = ++g_transformVersion;
  localDirty_ = true;
  MarkDirty();
  if (watcher_) watcher_->OnTransformChanged(*this);
}

void Transform::MarkDirty() {
  // Both flags must be set to stop here: after Resolve alone, descendants may still hold a valid
  // matrix.
  if (dirty_ && rotationDirty_) return;
  dirty_ = rotationDirty_ = true;
  for (GameObject* child : owner_.children_) child->transform_.MarkDirty();
}

void Transform::Resolve() const {
  // Here and in ResolveRotation each value is computed exactly as the uncached recursion up the
  // chain computed it, so the results are the same to the bit.
  // The local matrix changes only with the own pose: a moved parent reuses it.
  if (localDirty_) {
    local_ =
        glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
    localDirty_ = false;
  }
  const Mat4& local = local_;
  const Transform* p = Parent();
  if (p) {
    if (p->dirty_) p->Resolve();
    world_ = p->world_ * local;
    worldPosition_ = Vec3(p->world_ * Vec4(localPosition_, 1));
    worldVersion_ = std::max(version_, p->worldVersion_);
  } else {
    world_ = local;
    worldPosition_ = localPosition_;
    worldVersion_ = version_;
  }
  dirty_ = false;
}

void Transform::ResolveRotation() const {
  if (const Transform* p = Parent()) {
    if (p->rotationDirty_) p->ResolveRotation();
    worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
    lossyScale_ = p->lossyScale_ * localScale_;
  } else {
    worldRotation_ = localRotation_;
    lossyScale_ = localScale_;
  }
  rotationDirty_ = false;
}

Vec3 Transform::Position() const {
  if (dirty_) Resolve();
  return worldPosition_;
}

void Transform::Position(const Vec3& pos) {
  Transform* p = Parent();
  localPosition_ = p ? p->InverseTransformPoint(pos) : pos;
  Changed();
}

Quat Transform::Rotation() const {
  if (rotationDirty_) ResolveRotation();
  return worldRotation_;
}

void Transform::Rotation(const Quat& q) {
  Transform* p = Parent();
  // Takes out the parent's turn: under a parent turned 90 degrees about Y, a world 120 about Y is
  // stored as 30.
  localRotation_ = glm::normalize(p ? glm::inverse(p->Rotation()) * q : q);
  Changed();
}

// Each call runs Changed, so a watcher is told twice, first with the new position and the old
// rotation.
void Transform::SetPose(const Vec3& pos, const Quat& q) {
  Position(pos);
  Rotation(q);
}

Vec3 Transform::LossyScale() const {
  if (rotationDirty_) ResolveRotation();
  return lossyScale_;
}

}  // namespace pt
