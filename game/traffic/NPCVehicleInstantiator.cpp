/*
 * Brings rescue vehicles into a road entry. InstantiateVehicle does the work as a routine: it
 * waits, picks a template, creates the vehicle, hands it its destination and HUD indicator, then
 * arms the road block. Enabling starts the first run; later runs come from the tracked vehicle
 * leaving the trigger volume once the tolls are open, or from the vehicle's onLost callback. With
 * the tolls open, currentVehicle decides which vehicle may still bring on a successor.
 */
#include "game/traffic/NPCVehicleInstantiator.h"

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/traffic/NPCCarControllerPathfinding.h"
#include "game/traffic/VehicleIndicators.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

namespace pt {

void NPCVehicleInstantiator::Reflect(Fields<NPCVehicleInstantiator>& f) {
  using S = NPCVehicleInstantiator;
  f.Field("spawnImmediately", &S::spawnImmediately)
      .Field("vehicles", &S::vehicles)
      .Field("instPoint", &S::instPoint)
      .Field("roadUnlockTrigger", &S::roadUnlockTrigger)
      .Field("minInstDelay", &S::minInstDelay)
      .Field("maxInstDelay", &S::maxInstDelay)
      .Field("destinationCollider", &S::destinationCollider)
      .Field("destHighLightObj", &S::destHighLightObj)
      .Field("destinationPayment", &S::destinationPayment)
      .Field("stopAtDestination", &S::stopAtDestination)
      .Field("exitTag", &S::exitTag);
}

namespace {
bool AllTollsUnlocked() { return SaveManager::data && SaveManager::data->allTollsUnlocked; }
bool ObjectivesDone() {
  GameManager* gm = GameManager::instance.Get();
  return gm && gm->objectivesCompleted;
}
}  // namespace

void NPCVehicleInstantiator::OnEnable() {
  uIController = dynamic_cast<Component*>(Engine::Current().scenes().FindObjectOfType<VehicleIndicators>());
  // Only all tolls open with spawnImmediately false takes the random delay; otherwise the first
  // vehicle comes after one frame.
  StartRoutine(InstantiateVehicle(AllTollsUnlocked() && !spawnImmediately));
}

void NPCVehicleInstantiator::OnDisable() {
  // A spawner spawns only while enabled; switching it on again starts afresh.
  StopAllRoutines();
}

void NPCVehicleInstantiator::OnTriggerEnd(Collider& other) {
  if (!AllTollsUnlocked() || ObjectivesDone() ||
      !other.gameObject().CompareTag(NPCCarControllerPathfinding::kVehicleTag))
    return;
  GameObject* vehicle = &other.gameObject();
  if (Rigidbody* rb = other.AttachedRigidbody()) vehicle = &rb->gameObject();
  GameObject* current = currentVehicle.Get();
  // The event may come from a collider on the vehicle's root or on a child, so both objects are
  // compared. Once the reset below has run, further exits of the same vehicle find null and start
  // nothing.
  if (!current || (current != vehicle && current != &other.gameObject())) return;
  StartRoutine(InstantiateVehicle(true));
  currentVehicle.Reset();
}

void NPCVehicleInstantiator::VehicleLost(GameObject& vehicle) {
  if (!IsActiveAndEnabled() || ObjectivesDone()) return;
  if (AllTollsUnlocked() && currentVehicle.Get() != &vehicle) return;
  currentVehicle.Reset();
  log::Info("spawner \"" + gameObject().Name() + "\": its vehicle was lost; another comes in its place");
  StartRoutine(InstantiateVehicle(true));
}

Routine NPCVehicleInstantiator::InstantiateVehicle(bool delay) {
  Random& random = Engine::Current().random();
  // Drawn in a fixed order (value, then hue), not as arguments, whose order compilers choose.
  const float value = random.Range(0.8f, 1.0f);
  // The tint only colours the log line, but its two draws advance the engine's random sequence, so
  // removing them would change the delays and templates drawn later.
  const Color tint = Color::FromHSV(random.Range(0.0f, 1.0f), 1, value);
  log::Debug("<color=#" + tint.ToHex6() + "> Started new vehicle instantiation</color>");
  if (delay)
    co_await WaitForSeconds{random.Range(minInstDelay, maxInstDelay)};
  else
    co_await NextFrame{};
  // Tested after the wait because the objectives may have been completed meanwhile.
  if (ObjectivesDone()) co_return;
  if (vehicles.empty()) {
    log::Error("NPCVehicleInstantiator on \"" + gameObject().Name() + "\": field vehicles is empty; nothing spawned");
    co_return;
  }
  // The index relies on the integer Range leaving out its upper bound: with 3 templates, Range(0,
  // 3) must give 0, 1 or 2.
  const TemplateRef& tpl = vehicles[static_cast<size_t>(random.Range(0, static_cast<int32_t>(vehicles.size())))];
  GameObject* point = instPoint.Get();
  if (!tpl || !point) {
    log::Error("NPCVehicleInstantiator on \"" + gameObject().Name() + "\": needs vehicles and instPoint");
    co_return;
  }
  GameObject* obj =
      Engine::Current().scenes().Instantiate(*tpl, point->transform().Position(), point->transform().Rotation());
  if (!obj) co_return;
  NPCCarControllerPathfinding* car = obj->GetComponent<NPCCarControllerPathfinding>();
  if (!car) {
    log::Error("NPCVehicleInstantiator on \"" + gameObject().Name() + "\": template " + tpl->Name() +
               " has no NPCCarControllerPathfinding");
    co_return;
  }
  car->destinationCol = destinationCollider;
  car->destHighLightObj = destHighLightObj;
  car->destinationPayment = destinationPayment;
  car->stopAtDestination = stopAtDestination;
  car->exitTag = exitTag;
  if (auto* ui = dynamic_cast<VehicleIndicators*>(uIController.Get())) ui->AddNewNPCIndicator(*car);
  // Weak handles are captured because either object may be gone when this is called; a null on
  // either side makes the call do nothing.
  car->onLost = [self = Ref<NPCVehicleInstantiator>(this), lost = Ref<GameObject>(obj)] {
    NPCVehicleInstantiator* spawner = self.Get();
    if (GameObject* v = lost.Get(); spawner && v) spawner->VehicleLost(*v);
  };
  currentVehicle = obj;
  co_await WaitForSeconds{kArmBlockDelay};
  if (Collider* block = roadUnlockTrigger.Get()) block->Enabled(true);
}

}  // namespace pt
