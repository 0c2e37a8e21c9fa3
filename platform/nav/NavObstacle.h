#pragma once
// A snow cell's navigation obstacle: while the component is enabled (and its object active)
// the cell's rectangle is impassable for path planning; disabling it opens the cell. The
// rectangle gets polygons of its own when the navmesh is built, so a toggle only flips polygon
// flags: constant time, no rebuild. The rectangle is taken where the object is when the scene
// is built (cells do not move), turned with the object's yaw; its size is in world units,
// independent of the object's scale, so that a cell's trigger sphere can be smaller than its
// square. Squares of one grid should tile it (size = the grid spacing) so that no path slips
// between neighbouring cells.
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"

namespace pt {

class NavObstacle : public Component {
 public:
  Vec3 center{0};             // offset from the object's position, world units
  Vec3 size{2.5f, 2.0f, 2.5f};  // footprint x and z (the snow grid spacing); y is unused

  static void Reflect(Fields<NavObstacle>& f);

  // The cell index in the navigation system, or -1 when not registered.
  int CellIndex() const;
  // Whether the cell blocks planning right now.
  bool Blocking() const;

  // Registers the cell now (the navigation system does this for every obstacle of a freshly
  // built scene, active or not, so that cells shown later already have polygons).
  void Register();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int cell_ = -1;
  uint32_t epoch_ = 0;
};

}  // namespace pt
