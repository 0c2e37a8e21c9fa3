#pragma once
// A trigger on a vehicle route: holds a vehicle of its kind for stopDelay seconds, may create an
// object from a template list halfway through the stop, then sends the vehicle on to the next
// destination with a new payment.
#include <cstdint>
#include <vector>

#include "game/traffic/NPCCarControllerPathfinding.h"
#include "platform/data/Reflect.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/Ref.h"

namespace pt {

class Collider;

class NPCVehicleWaypoint : public Behaviour {
 public:
  using VehicleType = NPCCarControllerPathfinding::VehicleType;

  VehicleType vehicleType = VehicleType::Car;  // only vehicles of this kind are handled
  float stopDelay = 3;                         // seconds
  std::vector<TemplateRef> stopSpawnPrefabs;   // one is created halfway; may be empty
  Ref<GameObject> prefabSpawnPoint;
  Ref<Collider> nextDestCol;             // switched on when a vehicle is sent there
  Ref<GameObject> nextDestHighLightObj;  // optional
  int32_t nextDestPayment = 150;
  bool stopAtNextDestination = false;
  bool disableAfterUse = false;  // switch the waypoint's own collider off after its first use
  bool oncePerVehicle = false;   // handle each vehicle collider at most once

  static void Reflect(Fields<NPCVehicleWaypoint>& f);
  void OnStart() override;
  void OnTriggerBegin(Collider& other) override;

 private:
  Routine StopVehicle(Ref<NPCCarControllerPathfinding> vehicle);

  std::vector<Ref<Collider>> recordedColliders;
  Ref<Component> uIController;  // the HUD, seen as its VehicleIndicators
};

}  // namespace pt
