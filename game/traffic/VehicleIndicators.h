#pragma once
// The HUD's marker for each vehicle a spawner or waypoint sends on. The HUD sits a layer above
// and implements this; spawners and waypoints find it as they find any component
// (FindObjectOfType<VehicleIndicators>).
namespace pt {

class NPCCarControllerPathfinding;

struct VehicleIndicators {
  virtual void AddNewNPCIndicator(NPCCarControllerPathfinding& npcCarController) = 0;

 protected:
  virtual ~VehicleIndicators() = default;
};

}  // namespace pt
