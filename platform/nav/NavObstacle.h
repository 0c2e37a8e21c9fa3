#pragma once
// A blockable area's navigation obstacle: while the component is enabled (and its object active)
// the area's rectangle is impassable for path planning; disabling it opens the area. The
// rectangle gets polygons of its own when the navmesh is built, so a toggle only flips polygon
// flags: constant time, no rebuild. The rectangle is taken where the object is when the scene
// is built (areas do not move), turned with the object's yaw; its size is in world units,
// independent of the object's scale, so that a trigger on the object can be smaller than its
// square. Squares of one grid should tile it (size = the grid spacing) so that no path slips
// between neighbouring areas.
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"

namespace pt {

class NavObstacle : public Component {
 public:
  Vec3 center{0};      // offset from the object's position, world units
  Vec3 size{1, 1, 1};  // footprint x and z, set by scene data or the code adding it; y is unused

  static void Reflect(Fields<NavObstacle>& f);

  // The area index in the navigation system, or -1 when not registered.
  int AreaIndex() const;
  // Whether the area blocks planning right now.
  bool Blocking() const;

  // Registers the area now (the navigation system does this for every obstacle of a freshly
  // built scene, active or not, so that areas shown later already have polygons).
  void Register();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int area_ = -1;
  uint32_t epoch_ = 0;
};

}  // namespace pt
