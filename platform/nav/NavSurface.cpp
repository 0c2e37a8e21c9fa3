/*
 * Feeds an object's box or plane into the navmesh build. Creation registers the component with the
 * navigation system, which later asks it for world-space triangles, and destruction takes it out
 * again.
 */
#include "platform/nav/NavSurface.h"

#include "platform/nav/NavSystem.h"
#include "platform/scene/GameObject.h"

namespace pt {

void NavSurface::Reflect(Fields<NavSurface>& f) {
  f.Field("shape", &NavSurface::shape)
      .Field("center", &NavSurface::center)
      .Field("size", &NavSurface::size)
      .Field("walkable", &NavSurface::walkable);
}

void NavSurface::AppendGeometry(NavGeometry& out) const {
  // Size applies first, then center, then the object's transform, so center is not multiplied by
  // size.
  const Mat4 m = glm::scale(glm::translate(transform().LocalToWorld(), center), size);
  if (shape == NavSurfaceShape::Box && !walkable)
    out.AddSolidBox(m);
  else if (shape == NavSurfaceShape::Box)
    out.AddBox(m, true);
  else
    out.AddPlane(m, walkable);
}

void NavSurface::OnCreate() {
  if (auto* sys = NavSystem::Find()) {
    sys->AddSurface(*this);
    registered_ = true;
  }
}

// If OnDestroy ran before, registered_ is already false and this second call removes nothing.
NavSurface::~NavSurface() { OnDestroy(); }

void NavSurface::OnDestroy() {
  auto* sys = NavSystem::Find();
  if (registered_ && sys) sys->RemoveSurface(*this);
  registered_ = false;
}

}  // namespace pt
