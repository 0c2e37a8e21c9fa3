/*
 * Checks triangle meshes before a collider may hold them, and builds a flat one on request. Meshes
 * from code and from scene data both pass through Mesh(), so a stored mesh had whole, in-range
 * triangles when it was set.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/data/Reflect.h"

namespace pt {

void CollisionMesh::Reflect(Fields<CollisionMesh>& f) {
  // Plain fields, read without checks; the counts and indices are checked in Mesh(), once the
  // lists can be compared.
  f.Field("vertices", &CollisionMesh::vertices)
      .Field("triangles", &CollisionMesh::triangles)
      .Field("uv", &CollisionMesh::uv);
}

void MeshCollider::Mesh(std::shared_ptr<const CollisionMesh> mesh) {
  if (mesh) {
    // With 4 vertices, index 4 or a list of 5 indices fails the whole mesh. A null mesh skips the
    // checks and clears the collider.
    bool ok = mesh->triangles.size() % 3 == 0;
    for (int32_t i : mesh->triangles)
      if (i < 0 || static_cast<size_t>(i) >= mesh->vertices.size()) ok = false;
    if (!ok) {
      log::Warning("MeshCollider on \"" + gameObject().Name() +
                   "\": triangle list is not a list of vertex index triples; mesh dropped");
      mesh.reset();
    } else if (!mesh->uv.empty() && mesh->uv.size() != mesh->vertices.size()) {
      log::Warning("MeshCollider on \"" + gameObject().Name() + "\": uv count differs from vertex count; uv dropped");
      // The caller's mesh is shared and const, so the uv list is cleared in a private copy.
      auto copy = std::make_shared<CollisionMesh>(*mesh);
      copy->uv.clear();
      mesh = copy;
    }
  }
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::MeshValue(CollisionMesh m) { Mesh(std::make_shared<CollisionMesh>(std::move(m))); }

std::shared_ptr<CollisionMesh> MeshCollider::Plane(float width, float length) {
  auto m = std::make_shared<CollisionMesh>();
  float hx = width * 0.5f, hz = length * 0.5f;
  m->vertices = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
  m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Both triangles are wound so that their normals point to +y.
  m->triangles = {0, 2, 1, 0, 3, 2};
  return m;
}

Collider::ShapeDesc MeshCollider::Shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Mesh;
  d.mesh = mesh_;
  return d;
}

void MeshCollider::Reflect(Fields<MeshCollider>& f) {
  f.Property<CollisionMesh>("mesh", &MeshCollider::MeshValue, &MeshCollider::MeshValue)
      .Property<bool>("isTrigger", &MeshCollider::IsTrigger, &MeshCollider::IsTrigger)
      .Property<float>("friction", &MeshCollider::Friction, &MeshCollider::Friction)
      .Property<float>("bounciness", &MeshCollider::Bounciness, &MeshCollider::Bounciness);
}

}  // namespace pt
