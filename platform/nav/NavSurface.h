#pragma once
// Marks its object's geometry as navigation-static: a box or a plane (in the object's local
// space, scaled and turned by its transform) that the navmesh is built from. Walkable surfaces
// are walked on where they are not too steep; solid ones (buildings) only block. Taken at the
// level's navmesh build; later changes need a rebuild.
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavGeometry.h"
#include "platform/scene/Component.h"

namespace pt {

enum class NavSurfaceShape { Box, Plane };

template <>
struct EnumNames<NavSurfaceShape> {
  static const std::vector<std::string>& Get() {
    static const std::vector<std::string> n = {"Box", "Plane"};
    return n;
  }
};

class NavSurface : public Component {
 public:
  NavSurfaceShape shape = NavSurfaceShape::Plane;
  Vec3 center{0};      // local offset
  Vec3 size{1, 1, 1};  // local size (a plane uses x and z)
  bool walkable = true;

  static void Reflect(Fields<NavSurface>& f);

  // Appends this surface's triangles in world space.
  void AppendGeometry(NavGeometry& out) const;

  ~NavSurface() override;
  void OnCreate() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};

}  // namespace pt
