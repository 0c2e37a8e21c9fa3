#pragma once
// A spawner at a road entry: creates one vehicle at a time, gives it its destination and arms
// the road block in front of it 2 s later. Once every toll road is open it sends the next vehicle
// 5 to 10 s after the previous one has driven out of the spawner's trigger volume.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/Ref.h"

namespace pt {

class Collider;

class NPCVehicleInstantiator : public Behaviour {
 public:
  // Skip the random delay for the first vehicle even once all tolls are open.
  bool spawnImmediately = false;
  std::vector<TemplateRef> vehicles;  // each carries NPCCarControllerPathfinding
  Ref<GameObject> instPoint;          // spawn position and rotation
  // The road block in front of the spawn point (tag "NPCVehicleStopTrigger"); switched on 2 s
  // after each spawn, switched off by the truck.
  Ref<Collider> roadUnlockTrigger;
  float minInstDelay = 5;  // spawn delay bounds, seconds (both ends included)
  float maxInstDelay = 10;
  Ref<Collider> destinationCollider;
  Ref<GameObject> destHighLightObj;
  int32_t destinationPayment = 150;
  bool stopAtDestination = false;
  std::string exitTag = "NPCExitTrigger";

  static constexpr float kArmBlockDelay = 2;

  static void Reflect(Fields<NPCVehicleInstantiator>& f);
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnd(Collider& other) override;

  // The vehicle spawned last, while it has not yet left the spawn volume.
  GameObject* CurrentVehicle() const { return currentVehicle.Get(); }

  // One of this spawner's vehicles left the level before it got to its destination (its road
  // block was opened before it came, so it drove on to the walls): its rescue is not lost, the
  // next vehicle comes in its place as after a vehicle that left the spawn volume. While the
  // spawner sends one vehicle after each that leaves its volume (every toll road open), only
  // one lost inside the volume needs replacing; the others were already followed.
  void VehicleLost(GameObject& vehicle);

 private:
  Routine InstantiateVehicle(bool delay);

  // The last vehicle spawned; cleared once it has left (a weak handle, so a destroyed vehicle
  // can never be mistaken for a new one).
  Ref<GameObject> currentVehicle;
  Ref<Component> uIController;  // the HUD, seen as its VehicleIndicators
};

}  // namespace pt
