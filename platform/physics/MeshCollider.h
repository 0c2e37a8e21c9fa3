#pragma once
// A static triangle-mesh collider (ground, roads, buildings). It never moves with a dynamic
// body; on a body's object it is ignored with a warning. The object's scale is baked in when the
// collider is added (call Refresh after rescaling).
#include <memory>

#include "platform/physics/Collider.h"

namespace pt {

class MeshCollider : public Collider {
 public:
  // Replaces the triangles; a bad index or a uv list of the wrong length is dropped with a warning.
  void Mesh(std::shared_ptr<const CollisionMesh> mesh);
  const std::shared_ptr<const CollisionMesh>& SharedMesh() const { return mesh_; }
  // A flat rectangle of width (x) by length (z) in the object's local xz plane, centred on the
  // origin, uv (0,0) at the -x,-z corner and (1,1) at +x,+z.
  static std::shared_ptr<CollisionMesh> Plane(float width, float length);

  ShapeDesc Shape() const override;
  static void Reflect(Fields<MeshCollider>& f);

 private:
  CollisionMesh MeshValue() const { return mesh_ ? *mesh_ : CollisionMesh{}; }
  void MeshValue(CollisionMesh m);
  std::shared_ptr<const CollisionMesh> mesh_;
};

}  // namespace pt
