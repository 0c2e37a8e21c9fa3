/*
 * Holds a vehicle's place at a stop and then sends it on to a further destination. Entering the
 * trigger filters by layer, vehicle type and, if asked, earlier visits, then starts StopVehicle.
 * That routine waits, may spawn a prefab midway, and finally rewrites the vehicle's destination
 * fields, switches its navigation agent on and gives it a HUD indicator again.
 */
#include "game/traffic/NPCVehicleWaypoint.h"

#include <algorithm>

#include "game/traffic/VehicleIndicators.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace pt {

void NPCVehicleWaypoint::Reflect(Fields<NPCVehicleWaypoint>& f) {
  using W = NPCVehicleWaypoint;
  f.Field("vehicleType", &W::vehicleType)
      .Field("stopDelay", &W::stopDelay)
      .Field("stopSpawnPrefabs", &W::stopSpawnPrefabs)
      .Field("prefabSpawnPoint", &W::prefabSpawnPoint)
      .Field("nextDestCol", &W::nextDestCol)
      .Field("nextDestHighLightObj", &W::nextDestHighLightObj)
      .Field("nextDestPayment", &W::nextDestPayment)
      .Field("stopAtNextDestination", &W::stopAtNextDestination)
      .Field("disableAfterUse", &W::disableAfterUse)
      .Field("oncePerVehicle", &W::oncePerVehicle);
}

void NPCVehicleWaypoint::OnStart() {
  uIController = dynamic_cast<Component*>(Engine::Current().scenes().FindObjectOfType<VehicleIndicators>());
}

void NPCVehicleWaypoint::OnTriggerBegin(Collider& other) {
  if (other.gameObject().Layer() != Layers::IndexOf(NPCCarControllerPathfinding::kVehicleTag)) return;
  // The component is looked for on the collider's own object first, then on the rigidbody's, since
  // a child collider may raise the event.
  NPCCarControllerPathfinding* vehicle = other.gameObject().GetComponent<NPCCarControllerPathfinding>();
  if (!vehicle)
    if (Rigidbody* rb = other.AttachedRigidbody())
      vehicle = rb->gameObject().GetComponent<NPCCarControllerPathfinding>();
  if (!vehicle || vehicle->vehicleType != vehicleType) return;
  if (oncePerVehicle) {
    auto seen = std::find_if(recordedColliders.begin(), recordedColliders.end(),
                             [&](const Ref<Collider>& c) { return c.Get() == &other; });
    if (seen != recordedColliders.end()) return;
    recordedColliders.push_back(&other);
  }
  // Switching off the collider only stops further entries; the stop started below does not depend
  // on it.
  if (disableAfterUse)
    if (Collider* own = gameObject().GetComponent<Collider>()) own->Enabled(false);
  StartRoutine(StopVehicle(vehicle));
}

Routine NPCVehicleWaypoint::StopVehicle(Ref<NPCCarControllerPathfinding> vehicle) {
  // The stop is split in two so the prefab appears midway: with stopDelay 4, it comes at 2 s and
  // the vehicle is sent on at 4 s.
  co_await WaitForSeconds{stopDelay * 0.5f};
  if (!stopSpawnPrefabs.empty()) {
    Random& random = Engine::Current().random();
    const TemplateRef& tpl =
        stopSpawnPrefabs[static_cast<size_t>(random.Range(0, static_cast<int32_t>(stopSpawnPrefabs.size())))];
    if (GameObject* at = prefabSpawnPoint.Get(); tpl && at)
      Engine::Current().scenes().Instantiate(*tpl, at->transform().Position(), at->transform().Rotation());
  }
  co_await WaitForSeconds{stopDelay * 0.5f};
  NPCCarControllerPathfinding* car = vehicle.Get();
  if (!car) co_return;  // gone during the stop
  Collider* next = nextDestCol.Get();
  if (next) next->Enabled(true);
  car->destinationCol = next;
  car->destinationPayment = nextDestPayment;
  car->stopAtDestination = stopAtNextDestination;
  // Arrival sets this flag, so it is cleared for the next leg; goingToExit then marks the car as
  // driving, which makes Approaching() false.
  car->destinationReached = false;
  car->goingToExit = true;
  // Without a new marker the car keeps the one it had.
  if (GameObject* marker = nextDestHighLightObj.Get()) {
    car->destHighLightObj = marker;
    marker->SetActive(true);
  }
  // The agent is switched on only once the new destination is in place.
  if (NavAgent* agent = car->navMeshAgent.Get()) agent->Enabled(true);
  if (auto* ui = dynamic_cast<VehicleIndicators*>(uIController.Get())) ui->AddNewNPCIndicator(*car);
}

}  // namespace pt
