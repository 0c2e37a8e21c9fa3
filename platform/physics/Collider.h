#pragma once
// Base of the collision shapes. A collider on an object with a Rigidbody (on the object or an
// ancestor) moves with that body; a collider without one is static. Trigger colliders report
// OnTriggerBegin / Stay / End instead of colliding. Enabling and disabling (the component, or its
// object's activation) adds the collider to the world and removes it; removal sends the End
// events of the triggers it was touching at once.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pt {

class Rigidbody;
class PhysicsWorld;
template <class T>
class Fields;
namespace physics_detail {
struct ColliderState;
struct WorldImpl;
}  // namespace physics_detail

// Triangles for a MeshCollider, in the object's local units. uv is optional (one per vertex);
// with it, ray hits report the texture coordinate of the hit point.
struct CollisionMesh {
  std::vector<Vec3> vertices;
  std::vector<int32_t> triangles;  // three vertex indices per triangle
  std::vector<Vec2> uv;
  static void Reflect(Fields<CollisionMesh>& f);
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void IsTrigger(bool on);
  // Offset of the shape's centre from the object's origin, in the object's local (scaled) units.
  Vec3 Center() const { return center_; }
  void Center(Vec3 c);
  // Surface settings; a body's contacts use the body's own friction (Rigidbody::Friction).
  float Friction() const { return friction_; }
  void Friction(float f);
  float Bounciness() const { return bounciness_; }
  void Bounciness(float b);

  // The body this collider moves with, or nullptr for a static collider (or one not in a world).
  Rigidbody* AttachedRigidbody() const;
  // World-space box around the shape as the world last saw it; empty when not in a world.
  Bounds WorldBounds() const;
  // True while the collider is part of a physics world (enabled, active, a world installed).
  bool InWorld() const { return state_ != nullptr; }
  // Re-reads the object's layer and scale (the world reads them when the collider is added and,
  // for static colliders, when their transform changes).
  void Refresh();
  // A number for whoever owns the collider, e.g. a snow field stores the cell's index here so a
  // trigger contact finds its cell without a search. -1 until set.
  int32_t UserIndex() const { return userIndex_; }
  void UserIndex(int32_t i) { userIndex_ = i; }

  void OnEnable() override;
  void OnDisable() override;

  // Shape of the collider in object-local units, before the object's scale is applied.
  enum class ShapeKind { Box, Sphere, Capsule, Mesh };
  struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;     // sphere, capsule
    float height = 2.0f;     // capsule, end to end
    int direction = 1;       // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const CollisionMesh> mesh;
  };
  virtual ShapeDesc Shape() const = 0;

 protected:
  // Subclasses call this when a shape setting changes.
  void ShapeChanged();
  Vec3 center_{0};

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::WorldImpl;
  physics_detail::WorldImpl* world_ = nullptr;
  physics_detail::ColliderState* state_ = nullptr;
  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  int32_t userIndex_ = -1;
};

}  // namespace pt
