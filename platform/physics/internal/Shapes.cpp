// Collision shapes for colliders, scaled by their objects; the simple ones are shared.
#include <algorithm>

#include "platform/physics/internal/WorldImpl.h"

namespace pt::physics_detail {
namespace {

// Shapes need a size: radii and half-extents are at least a tenth of a millimetre.
constexpr float kMinShapeSize = 1e-4f;
// Bullet's usual collision margin, which it keeps inside a box's faces with rounded edges; a
// thin box (a snow cell) gets at most this share of its thinnest half-extent, so the rounding
// does not eat its shape.
constexpr float kBoxMargin = 0.04f;
constexpr float kThinBoxMarginShare = 0.25f;

float MaxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

}  // namespace

btCollisionShape* WorldImpl::BuildShape(ColliderState& cs, const Vec3& scale, float* volume) {
  Collider::ShapeDesc d = cs.owner->Shape();
  Vec3 as = glm::abs(scale);
  cs.shapeScale = scale;
  cs.ownedShape.reset();
  cs.meshArray.reset();
  btCollisionShape* shape = nullptr;
  float vol = 0;
  switch (d.kind) {
    case Collider::ShapeKind::Sphere: {
      float r = std::max(d.radius * MaxComponent(as), kMinShapeSize);
      auto& slot = sphereShapes[r];
      if (!slot) slot = std::make_unique<btSphereShape>(r);
      shape = slot.get();
      vol = 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case Collider::ShapeKind::Box: {
      Vec3 he = glm::max(d.halfExtents * as, Vec3(kMinShapeSize));
      auto& slot = boxShapes[{he.x, he.y, he.z}];
      if (!slot) {
        slot = std::make_unique<btBoxShape>(ToBt(he));
        slot->setMargin(std::min(kBoxMargin, kThinBoxMarginShare * std::min(he.x, std::min(he.y, he.z))));
      }
      shape = slot.get();
      vol = 8 * he.x * he.y * he.z;
      break;
    }
    case Collider::ShapeKind::Capsule: {
      int axis = std::clamp(d.direction, 0, 2);
      float across = std::max(as[(axis + 1) % 3], as[(axis + 2) % 3]);
      float r = std::max(d.radius * across, kMinShapeSize);
      float h = std::max(d.height * as[axis], 2 * r);
      float cyl = h - 2 * r;
      auto& slot = capsuleShapes[{r, cyl, axis}];
      if (!slot) {
        if (axis == 0)
          slot = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 2)
          slot = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else
          slot = std::make_unique<btCapsuleShape>(r, cyl);
      }
      shape = slot.get();
      vol = kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
      break;
    }
    case Collider::ShapeKind::Mesh: {
      if (!d.mesh || d.mesh->triangles.size() < 3) return nullptr;
      cs.mesh = d.mesh;
      cs.meshVertices.clear();
      for (const Vec3& v : d.mesh->vertices) cs.meshVertices.push_back(ToBt(v * scale));
      cs.meshIndices.assign(d.mesh->triangles.begin(), d.mesh->triangles.end());
      cs.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(cs.meshIndices.size() / 3), cs.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(cs.meshVertices.size()), reinterpret_cast<btScalar*>(cs.meshVertices.data()),
          static_cast<int>(sizeof(btVector3)));
      cs.ownedShape = std::make_unique<btBvhTriangleMeshShape>(cs.meshArray.get(), true);
      shape = cs.ownedShape.get();
      break;
    }
  }
  cs.shape = shape;
  if (volume) *volume = vol;
  return shape;
}

}  // namespace pt::physics_detail
