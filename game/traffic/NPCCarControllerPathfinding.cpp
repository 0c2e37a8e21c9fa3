#include "game/traffic/NPCCarControllerPathfinding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/services/PluginsManager.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/truck/PlayerCarController.h"
#include "game/guidance/HintsManager.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace pt {

const std::vector<std::string>& EnumNames<NPCCarControllerPathfinding::VehicleType>::Get() {
  static const std::vector<std::string> names{"Car", "Bus"};
  return names;
}

const char* ToString(NPCCarControllerPathfinding::VehicleType type) {
  return type == NPCCarControllerPathfinding::VehicleType::Bus ? "Bus" : "Car";
}

void NPCCarControllerPathfinding::Reflect(Fields<NPCCarControllerPathfinding>& f) {
  using N = NPCCarControllerPathfinding;
  f.Field("destinationCol", &N::destinationCol)
      .Field("destHighLightObj", &N::destHighLightObj)
      .Field("destinationPayment", &N::destinationPayment)
      .Field("stopAtDestination", &N::stopAtDestination)
      .Field("destinationReached", &N::destinationReached)
      .Field("waitingForRoadUnlock", &N::waitingForRoadUnlock)
      .Field("goingToExit", &N::goingToExit)
      .Field("currentColor", &N::currentColor)
      .Field("exitTag", &N::exitTag)
      .Field("vehicleType", &N::vehicleType)
      .Field("moveSpeed", &N::moveSpeed)
      .Field("sphereCastMask", &N::sphereCastMask)
      .Field("sphereCastRadius", &N::sphereCastRadius)
      .Field("sphereCastLength", &N::sphereCastLength)
      .Field("wheelRotationAngle", &N::wheelRotationAngle)
      .Field("sidewaysTilt", &N::sidewaysTilt)
      .Field("body", &N::body)
      .Field("wheelFL", &N::wheelFL)
      .Field("wheelFR", &N::wheelFR)
      .Field("wheelBL", &N::wheelBL)
      .Field("wheelBR", &N::wheelBR)
      .Field("bodyMesh", &N::bodyMesh)
      .Field("moneyParticles", &N::moneyParticles)
      .Field("waitingParticles", &N::waitingParticles)
      .Field("unlockedParticles", &N::unlockedParticles)
      .Field("startRandomColors", &N::startRandomColors)
      .Field("bodyMatIndex", &N::bodyMatIndex);
}

namespace {

using SnowField = SnowTriggersManagerPathfinding;

// The vehicle a collider belongs to: on its own object or on the object of its body.
NPCCarControllerPathfinding* VehicleOf(Collider& c) {
  if (auto* v = c.gameObject().GetComponent<NPCCarControllerPathfinding>()) return v;
  if (Rigidbody* rb = c.AttachedRigidbody()) return rb->gameObject().GetComponent<NPCCarControllerPathfinding>();
  return nullptr;
}

bool AgentOn(const NavAgent* a) { return a && a->IsActiveAndEnabled(); }

// Physics steps read the fixed clock and other callers the frame clock, so intervals measured
// inside steps advance evenly.
double GameTime() {
  Clock& c = Engine::Current().clock();
  return c.InFixedStep() ? c.FixedTime() : c.Time();
}

const TemplateRef* Pick(const std::vector<TemplateRef>& list) {
  if (list.empty()) return nullptr;
  const TemplateRef& t =
      list[static_cast<size_t>(Engine::Current().random().Range(0, static_cast<int32_t>(list.size())))];
  return t ? &t : nullptr;
}

// An effect above the vehicle's roof.
GameObject* SpawnEffect(const std::vector<TemplateRef>& list, GameObject& vehicle) {
  const TemplateRef* t = Pick(list);
  if (!t) return nullptr;
  GameObject* fx = Engine::Current().scenes().Instantiate(**t, &vehicle);
  if (fx) fx->transform().LocalPosition(NPCCarControllerPathfinding::kEffectOffset);
  return fx;
}

// Within a thousandth of a degree: an ease toward `to` has nothing visible left to do.
bool Settled(const Quat& a, const Quat& to) {
  // A quaternion and its negative are the same rotation, so the smaller of the two distances
  // counts. For small angles the distance is half the angle in radians: the limit of 1e-5 means
  // 2e-5 radians, about 0.00115 degrees.
  const Quat d = a - to, e = a + to;
  return std::min(glm::dot(d, d), glm::dot(e, e)) < 1e-10f;
}

void Show(const Ref<GameObject>& obj, bool on) {
  if (GameObject* o = obj.Get()) o->SetActive(on);
}

}  // namespace

void NPCCarControllerPathfinding::OnCreate() {
  GameObject& self = gameObject();
  if (!startRandomColors.empty()) {
    int32_t i = Engine::Current().random().Range(0, static_cast<int32_t>(startRandomColors.size()));
    currentColor = startRandomColors[static_cast<size_t>(i)];
    // Our mesh renderers carry one material; only index 0 is tinted.
    if (MeshRenderer* r = bodyMesh.Get(); r && bodyMatIndex == 0) r->InstanceColor(currentColor);
  }
  if (GameObject* fl = wheelFL.Get(); fl && fl->ChildCount() > 0) wheelFLMesh = fl->Child(0);
  if (GameObject* fr = wheelFR.Get(); fr && fr->ChildCount() > 0) wheelFRMesh = fr->Child(0);
  myRB = self.GetComponent<Rigidbody>();
  navMeshAgent = self.GetComponent<NavAgent>();
  playerCarController = Engine::Current().scenes().FindObjectOfType<PlayerCarController>();
  moveDirection = transform().Forward();
  navmeshPath.Clear();
  if (NavAgent* agent = navMeshAgent.Get()) startStoppingDistance = agent->stoppingDistance;
  if (!myRB || !navMeshAgent)
    log::Error("NPCCarControllerPathfinding on \"" + self.Name() +
               "\": needs a Rigidbody and a NavAgent on its object");
}

void NPCCarControllerPathfinding::KeepLane(Rigidbody& rb, const Vec3& pos, float dt) {
  // The lane: where and which way the vehicle first drove toward its road block.
  if (!laneSet_) {
    laneOrigin_ = pos;
    laneDir_ = SafeNormalize(Vec3(transform().Forward().x, 0, transform().Forward().z));
    laneSet_ = glm::dot(laneDir_, laneDir_) > 0.5f;
    return;
  }
  // A bump knocks the vehicle crooked or off its line: it turns back toward the lane (and onto
  // its line) instead of driving on crooked into the kerb and sitting there.
  const Vec3 right{laneDir_.z, 0, -laneDir_.x};
  const float off = glm::dot(pos - laneOrigin_, right);
  const Vec3 want = SafeNormalize(laneDir_ - right * std::clamp(off * kLaneSteer, -kLaneSteerMax, kLaneSteerMax));
  const Vec3 f = transform().Forward();
  if (glm::dot(Vec3(f.x, 0, f.z), want) > 0.99999f) return;
  rb.MoveRotation(Slerp(rb.Rotation(), LookRotation(want, kUp), std::min(1.0f, dt * kLaneTurnRate)));
  rb.AngularVelocity(Vec3(0));
}

// Searches again while the reference is empty, so a truck that appears after OnCreate is still
// found. The result can be null.
PlayerCarController* NPCCarControllerPathfinding::Truck() {
  if (!playerCarController) playerCarController = Engine::Current().scenes().FindObjectOfType<PlayerCarController>();
  return playerCarController.Get();
}

bool NPCCarControllerPathfinding::AgentDriving() const { return AgentOn(navMeshAgent.Get()); }

float NPCCarControllerPathfinding::AgentSpeed() const {
  const NavAgent* a = navMeshAgent.Get();
  return a ? a->speed : 0.0f;
}

void NPCCarControllerPathfinding::OnPhysicsStep() {
  Rigidbody* rb = myRB.Get();
  NavAgent* agent = navMeshAgent.Get();
  if (!rb || !agent) return;
  if (LeftTheLevel()) return;
  float dt = Engine::Current().clock().FixedDeltaTime();
  Vec3 e = transform().EulerAngles();
  // Clearing a roll that is already 0 changes nothing and leaves a resting body asleep.
  if (e.z != 0) rb->Rotation(FromEuler({e.x, e.y, 0}));
  // A vehicle that has arrived to stand at its destination looks ahead no more: nothing can
  // come into its way that it would react to, and its cast was most of its cost.
  if (!(destinationReached && stopAtDestination)) BackOffFromTruck(dt, LookAhead(dt));
  Move(dt);
}

bool NPCCarControllerPathfinding::LeftTheLevel() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || gm->levelCompleted) return false;  // the walls are down once the level is completed
  std::optional<Bounds> inside = gm->LevelBounds();
  if (!inside) return false;
  const Vec3 p = transform().Position();
  if (p.x >= inside->min.x && p.x <= inside->max.x && p.z >= inside->min.z && p.z <= inside->max.z &&
      p.y >= inside->min.y - kLevelHeightMargin && p.y <= inside->min.y + kLevelHeightMargin)
    return false;
  log::Info("vehicle \"" + gameObject().Name() + "\" left the level at (" + std::to_string(p.x) + ", " +
            std::to_string(p.y) + ", " + std::to_string(p.z) + "); removed");
  if (onLost && !destinationReached) std::exchange(onLost, nullptr)();
  Engine::Current().scenes().Destroy(gameObject());
  return true;
}

bool NPCCarControllerPathfinding::TruckTouchingAhead(PhysicsWorld& world, const Vec3& origin) const {
  std::vector<Collider*> touching;
  world.OverlapSphere(origin, sphereCastRadius, touching, sphereCastMask);
  const Vec3 at = transform().Position(), forward = transform().Forward();
  for (Collider* c : touching) {
    if (!c || c->IsTrigger() || !c->gameObject().CompareTag("Player")) continue;
    Vec3 d = c->transform().Position() - at;
    d.y = 0;
    if (glm::dot(d, forward) > 0) return true;  // ahead of the vehicle, not one it drives away from
  }
  return false;
}

bool NPCCarControllerPathfinding::LookAhead(float dt) {
  NavAgent& agent = *navMeshAgent.Get();
  PhysicsWorld* world = PhysicsWorld::CurrentOrNull();
  bool hit = false, truckClose = false, heldByTruck = false;
  if (world) {
    Vec3 origin = transform().Position() + kCastOffset;
    hit = world->SphereCast(origin, sphereCastRadius, transform().Forward(), hitInfo, sphereCastLength, sphereCastMask,
                            QueryTriggers::Collide);
    // The sweep leaves out what its sphere touches where it starts: a truck that close (across
    // the bonnet, at the side of the road ahead) is found by an overlap instead.
    truckClose = TruckTouchingAhead(*world, origin);
  }
  if (hit && hitInfo.collider) {
    Collider& other = *hitInfo.collider;
    GameObject& obj = other.gameObject();
    bool stopTrigger = obj.CompareTag(kStopTriggerTag);
    if (!waitingForRoadUnlock && !goingToExit && stopTrigger) StartWaiting();
    std::optional<float> target;
    if ((stopTrigger && !goingToExit) || obj.CompareTag("Player")) {
      target = 0.0f;
      heldByTruck = obj.CompareTag("Player");
    } else if (obj.CompareTag(kVehicleTag)) {
      NPCCarControllerPathfinding* ahead = VehicleOf(other);
      NavAgent* aheadAgent = ahead ? ahead->navMeshAgent.Get() : nullptr;
      if (AgentOn(&agent)) {
        // On its way, a vehicle gives way only to a driving one with the shorter way left and
        // otherwise drives on: keeping a speed it lost to the truck or to another vehicle left
        // two vehicles that had once stopped each other (or one behind a parked one) standing
        // for ever.
        const bool yields = AgentOn(aheadAgent) && aheadAgent->RemainingDistance() < agent.RemainingDistance();
        target = yields ? 0.0f : moveSpeed;
      } else if (Approaching() && ahead && ahead->Approaching()) {
        // The line behind a road block: a vehicle not yet released stops behind one that waits
        // or is still on its way to the block, and waits with it. It is released like the first
        // in line, in the first step its cast is clear, so the line drives off in its order.
        target = 0.0f;
        if (ahead->waitingForRoadUnlock && !waitingForRoadUnlock) StartWaiting();
      }
    } else {
      target = moveSpeed;
    }
    if (target) agent.speed = LerpUnclamped(agent.speed, *target, dt * kSpeedEase);
  } else {
    agent.speed = LerpUnclamped(agent.speed, moveSpeed, dt * kSpeedEase);
    if (waitingForRoadUnlock) Release();
  }
  // That close, the vehicle stops at once rather than easing into the truck's body.
  if (truckClose) {
    agent.speed = 0;
    heldByTruck = true;
  }
  // The cast looks straight ahead only; a truck beside the nose or just in front (the one that
  // drove through the block) stops the vehicle outright rather than easing it into the truck.
  if (goingToExit && !destinationReached)
    if (PlayerCarController* truck = Truck()) {
      Vec3 to = truck->transform().Position() - transform().Position();
      to.y = 0;
      if (glm::dot(to, to) < kGiveWayDistance * kGiveWayDistance && glm::dot(to, transform().Forward()) > 0) {
        agent.speed = 0;
        heldByTruck = true;
      }
    }
  return heldByTruck;
}

void NPCCarControllerPathfinding::BackOffFromTruck(float dt, bool heldByTruck) {
  PlayerCarController* truck = heldByTruck || backedOff_ > 0 ? Truck() : nullptr;
  if (!truck) {
    heldByTruckSeconds_ = 0;
    backedOff_ = 0;
    return;
  }
  const Vec3 at = truck->transform().Position();
  if (heldByTruckSeconds_ == 0 && backedOff_ == 0) truckWhenHeld_ = at;
  // A truck that drives away (or turns out on its own) needs no room: the wait starts over.
  if (SqrDistance(at, truckWhenHeld_) > kTruckStaysPut * kTruckStaysPut) {
    heldByTruckSeconds_ = 0;
    backedOff_ = 0;
    return;
  }
  // Backed off, the vehicle waits where it is until the truck has moved, instead of driving up
  // to it again as soon as its cast no longer sees it.
  if (backedOff_ > 0) navMeshAgent.Get()->speed = 0;
  // Only a truck whose driver steers and gets nowhere is boxed in; one left standing (waiting at
  // a gate for this very vehicle) is waited for.
  heldByTruckSeconds_ = truck->isJoystickActive ? heldByTruckSeconds_ + dt : 0;
  if (heldByTruckSeconds_ < kBackOffAfter || backedOff_ >= kBackOffDistance) return;
  const Vec3 f = transform().Forward();
  const Vec3 back = SafeNormalize(Vec3(-f.x, 0, -f.z)), side{back.z, 0, -back.x};
  const float step = std::min(kBackOffSpeed * dt, kBackOffDistance - backedOff_);
  // Only into free room: rays from just behind the tail (its middle and both corners) that meet
  // something solid (a wall, a house, another vehicle) end the backing where it is.
  const BoxCollider* box = gameObject().GetComponent<BoxCollider>();
  const Vec3 half = box ? box->Size() / 2.0f : Vec3(0);
  const Vec3 tail = transform().Position() + back * (half.z + 0.02f) + Vec3(0, box ? box->Center().y : 1, 0);
  if (PhysicsWorld* world = PhysicsWorld::CurrentOrNull())
    for (float across : {-0.9f, 0.0f, 0.9f}) {
      RaycastHit behind;
      if (world->Raycast(tail + side * (across * half.x), back, behind, step + kBackOffClearance)) {
        backedOff_ = kBackOffDistance;
        return;
      }
    }
  backedOff_ += step;
  Rigidbody& rb = *myRB.Get();
  const Vec3 to = transform().Position() + back * step;
  // On its way the agent places the body (it follows a kinematic body moved under it); on the
  // lane to its block the body moves itself.
  if (rb.IsKinematic())
    transform().Position(to);
  else
    rb.MovePosition(to);
}

// An effect left from an earlier wait is destroyed first, so the vehicle shows one at most.
void NPCCarControllerPathfinding::StartWaiting() {
  waitingForRoadUnlock = true;
  if (GameObject* old = waitingParticle.Get()) Engine::Current().scenes().Destroy(*old);
  waitingParticle = SpawnEffect(waitingParticles, gameObject());
}

// Hands the vehicle from its rigid body to the navigation agent. The body turns kinematic before
// the agent is enabled, so that physics and agent do not both drive it, and the destination is set
// once the agent is on. From here on moveSpeed is the truck's starting speed, if there is a truck.
void NPCCarControllerPathfinding::Release() {
  waitingForRoadUnlock = false;
  goingToExit = true;
  if (PlayerCarController* truck = Truck()) moveSpeed = truck->startMoveSpeed;
  Rigidbody& rb = *myRB.Get();
  NavAgent& agent = *navMeshAgent.Get();
  rb.IsKinematic(true);
  agent.Enabled(true);
  if (Collider* dest = destinationCol.Get()) agent.SetDestination(dest->transform().Position());
  Show(destHighLightObj, true);
  if (GameObject* w = waitingParticle.Get()) Engine::Current().scenes().Destroy(*w);
  waitingParticle.Reset();
  SpawnEffect(unlockedParticles, gameObject());
  OnAnyVehicleReleased.Invoke();
  SaveGameData* save = SaveManager::data.get();
  if (save) GameManager::CountUp(save->carsUnblocked);
  if (PluginsManager* pm = PluginsManager::instance.Get()) pm->LogEvent("Unblocked");
}

void NPCCarControllerPathfinding::Move(float dt) {
  Rigidbody& rb = *myRB.Get();
  NavAgent& agent = *navMeshAgent.Get();
  Vec3 pos = transform().Position();
  if (destinationReached) {
    agent.Enabled(false);
    Collider* dest = destinationCol.Get();
    if (dest && stopAtDestination) {
      // Turned to the destination's heading, it stands: nothing more to move (the body sleeps).
      const Quat heading = LookRotation(dest->transform().Forward());
      if (!Settled(rb.Rotation(), heading)) rb.MoveRotation(Slerp(rb.Rotation(), heading, dt * 2));
    } else if (dest) {
      Vec3 d = dest->transform().Position();
      Vec3 f = dest->transform().Forward();
      Vec3 aim = d + Project(pos - d, f) + f;
      Vec3 flat = aim - pos;
      flat.y = 0;
      moveDirection = SafeNormalize(flat);
      if (rb.IsKinematic()) rb.IsKinematic(false);
      rb.MovePosition(pos + moveDirection * agent.speed * dt);
      if (glm::dot(moveDirection, moveDirection) > 0)
        rb.MoveRotation(Slerp(rb.Rotation(), LookRotation(moveDirection), dt * 3));
    }
  } else if (goingToExit) {
    // A vehicle sent on while its body was already kinematic (a toll, a waypoint, scene data)
    // still needs its agent.
    if (!rb.IsKinematic() || !agent.Enabled()) {
      rb.IsKinematic(true);
      agent.Enabled(true);
    }
    moveDirection = SafeNormalize(agent.SteeringTarget() - pos);
  } else {
    rb.MovePosition(pos + transform().Forward() * agent.speed * dt);
    KeepLane(rb, pos, dt);
  }
  moveDirection.y = 0;
  UpdateVisuals(dt);
  if (goingToExit) {
    double now = GameTime();
    if (now > lastPathCheckTime + kPathCheckInterval) {
      lastPathCheckTime = now;
      CheckPath();
    }
  }
}

// Purely visual: leans the body, steers the front wheels and rolls all four. Rotations that have
// settled are not written again.
void NPCCarControllerPathfinding::UpdateVisuals(float dt) {
  float k = dt * kSpeedEase;
  auto easeLocal = [k](const Ref<GameObject>& o, const Quat& to) {
    if (GameObject* g = o.Get())
      if (!Settled(g->transform().LocalRotation(), to))
        g->transform().LocalRotation(Slerp(g->transform().LocalRotation(), to, k));
  };
  // Once parked, body and front wheels ease back to straight and the wheels stop rolling.
  if (destinationReached && stopAtDestination) {
    easeLocal(body, kIdentity);
    easeLocal(wheelFL, kIdentity);
    easeLocal(wheelFR, kIdentity);
    return;
  }
  // For a unit direction this is the sine of the turn: 0 straight ahead, 0.5 at 30 degrees to the
  // right, negative to the left. Lean and steering angle scale with it.
  rotationDirection = glm::dot(transform().Right(), moveDirection);
  easeLocal(body, AngleAxis(sidewaysTilt * rotationDirection, kForward));
  Quat steer = AngleAxis(wheelRotationAngle * rotationDirection, kUp);
  easeLocal(wheelFL, steer);
  easeLocal(wheelFR, steer);
  // The squared length is 1 for a unit direction and 0 for none, so a vehicle with nowhere to go
  // does not roll its wheels. A speed of 5 with a step of 0.02 turns them 6 degrees.
  float angle = AgentSpeed() * 60 * dt * glm::dot(moveDirection, moveDirection);
  if (std::fabs(angle) < 1e-6f) return;  // standing: the wheels keep still
  auto spin = [](const Ref<GameObject>& o, float deg) {
    if (GameObject* g = o.Get()) g->transform().LocalRotation(g->transform().LocalRotation() * AngleAxis(deg, kRight));
  };
  spin(wheelBL, angle);
  spin(wheelBR, -angle);
  spin(wheelFLMesh, angle);
  spin(wheelFRMesh, -angle);
}

// Tests whether the destination can be reached now. If not, the vehicle heads for a point
// kTrailBehind behind the truck, keeps its usual stopping distance and asks for help. If so, it
// takes the tested path with a stopping distance of 0, so that it drives right into the
// destination's collider, and withdraws the request. Move repeats this, so a route opened by
// clearing snow is taken at the next check.
void NPCCarControllerPathfinding::CheckPath() {
  NavAgent& agent = *navMeshAgent.Get();
  Collider* dest = destinationCol.Get();
  if (!dest) return;
  HintsManager* hints = HintsManager::instance.Get();
  NavPathStatus status = agent.CalculatePath(dest->transform().Position(), navmeshPath);
  if (status != NavPathStatus::Complete) {
    if (PlayerCarController* truck = Truck()) {
      const Transform& t = truck->transform();
      agent.SetDestination(t.Position() - kTrailBehind * t.Forward());
    }
    agent.stoppingDistance = startStoppingDistance;
    if (hints) hints->RequestHelp(gameObject(), dest->gameObject(), true);
  } else {
    agent.SetPath(navmeshPath);
    agent.stoppingDistance = 0;
    if (hints) hints->RemoveHelpUnit(gameObject());
  }
}

void NPCCarControllerPathfinding::OnTriggerBegin(Collider& other) {
  if (other.gameObject().CompareTag("SnowTrigger")) {
    if (SnowField* field = SnowField::FieldOf(other)) {
      // The returned amount is ignored: the vehicle clears the cell but carries no snow.
      field->CollectSnow(other);
      occupiedCells_.push_back(&other);
    }
  }
  // The flag makes arrival happen once; entering the destination's collider again pays nothing.
  if (destinationReached || &other != destinationCol.Get()) return;
  Arrive(other);
}

void NPCCarControllerPathfinding::Arrive(Collider& destination) {
  goingToExit = false;
  destinationReached = true;
  Show(destHighLightObj, false);
  // An arrived vehicle needs no more guidance, whatever its last path test said.
  if (HintsManager* hints = HintsManager::instance.Get()) hints->RemoveHelpUnit(gameObject());
  OnAnyVehicleArrived.Invoke();
  SaveGameData* save = SaveManager::data.get();
  GameManager* gm = GameManager::instance.Get();
  if (gm) gm->CurrentCoinAmount(GameManager::AddCoins(gm->CurrentCoinAmount(), destinationPayment));
  if (destinationPayment >= 1) {
    if (gm) gm->ShowRescuedNotification(std::string(ToString(vehicleType)) + " Rescued!", destinationPayment);
    Show(moneyParticles, true);
  }
  if (gm) {
    if (vehicleType == VehicleType::Bus)
      gm->BusRescued();
    else
      gm->CarRescued();
  }
  if (!exitTag.empty() && destination.gameObject().CompareTag(exitTag)) {
    if (save) GameManager::CountUp(save->carsExited);
    if (PluginsManager* pm = PluginsManager::instance.Get()) pm->LogEvent("Exit");
  }
}

void NPCCarControllerPathfinding::OnTriggerEnd(Collider& other) {
  GameObject& obj = other.gameObject();
  // A toll sends the vehicle on without going through Release. Its speed is set at once, not
  // eased; the next Move switches body and agent over if needed, and CheckPath supplies the route.
  if (!goingToExit && obj.CompareTag(kTollTriggerTag)) {
    goingToExit = true;
    if (PlayerCarController* truck = Truck()) moveSpeed = truck->startMoveSpeed;
    if (NavAgent* agent = navMeshAgent.Get()) agent->speed = moveSpeed;
    Show(destHighLightObj, true);
  }
  if (!obj.CompareTag("SnowTrigger")) return;
  // Only a cell this vehicle has recorded is freed. An exit that comes after ReleaseSnowCells
  // finds no entry and does not free the cell a second time.
  auto it = std::find_if(occupiedCells_.begin(), occupiedCells_.end(),
                         [&](const Ref<Collider>& c) { return c.Get() == &other; });
  if (it == occupiedCells_.end()) return;
  occupiedCells_.erase(it);
  if (SnowField* field = SnowField::FieldOf(other)) field->FreeupCollider(other);
}

void NPCCarControllerPathfinding::ReleaseSnowCells() {
  // The list is emptied before the cells are freed, so an exit event raised meanwhile finds
  // nothing left to free. Colliders that no longer exist are skipped.
  std::vector<Ref<Collider>> cells;
  cells.swap(occupiedCells_);
  for (auto& c : cells)
    if (Collider* cell = c.Get())
      if (SnowField* field = SnowField::FieldOf(*cell)) field->FreeupCollider(*cell);
}

namespace {
// Weak handles: a scene torn down without its hooks (the end of a run or a test) leaves none
// dangling.
std::vector<Ref<NPCCarControllerPathfinding>>& EnabledList() {
  static std::vector<Ref<NPCCarControllerPathfinding>> list;
  return list;
}
}  // namespace

std::vector<NPCCarControllerPathfinding*> NPCCarControllerPathfinding::EnabledVehicles() {
  std::vector<NPCCarControllerPathfinding*> out;
  std::erase_if(EnabledList(), [&out](const Ref<NPCCarControllerPathfinding>& r) {
    NPCCarControllerPathfinding* v = r.Get();
    if (v) out.push_back(v);
    return !v;
  });
  return out;
}

void NPCCarControllerPathfinding::OnEnable() { EnabledList().emplace_back(this); }

void NPCCarControllerPathfinding::OnDisable() {
  std::erase_if(EnabledList(), [this](const Ref<NPCCarControllerPathfinding>& r) { return !r || r.Get() == this; });
  // Deactivated or destroyed: no snow cell stays occupied and no help request is left behind.
  ReleaseSnowCells();
  if (HintsManager* hints = HintsManager::instance.Get()) hints->RemoveHelpUnit(gameObject());
}

}  // namespace pt
