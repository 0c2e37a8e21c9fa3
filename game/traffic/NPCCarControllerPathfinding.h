#pragma once
// A non-player car or bus to rescue. It drives straight ahead from its spawner until its
// look-ahead cast meets a road block, waits there until the truck has opened the block, then
// drives to its destination under navigation. While snow makes that path incomplete it trails
// the truck and asks the guidance arrow for help. Arrival pays the player, counts a rescue,
// advances the tutorial's toll chain and, at an exit, counts an exited car.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavPath.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/Ref.h"

namespace pt {

class Collider;
class MeshRenderer;
class NavAgent;
class PlayerCarController;
class Rigidbody;

class NPCCarControllerPathfinding : public Behaviour {
 public:
  enum class VehicleType : int32_t { Car = 0, Bus = 1 };

  // Arrival trigger: its position is the navigation target, its forward axis the arrival heading.
  Ref<Collider> destinationCol;
  Ref<GameObject> destHighLightObj;  // optional marker, shown while driving there
  int32_t destinationPayment = 150;
  // True: stop and align with the destination on arrival; false: drive on along its axis.
  bool stopAtDestination = false;
  bool destinationReached = false;    // set on arrival (the HUD drops the vehicle's marker)
  bool waitingForRoadUnlock = false;  // standing at a road block
  bool goingToExit = false;           // driving to the destination under navigation
  Color currentColor;                 // body colour picked from startRandomColors when created
  std::string exitTag;                // a destination with this tag is an exit
  VehicleType vehicleType = VehicleType::Car;
  float moveSpeed = 7;  // cruising speed, units/s; the truck's start speed once released
  LayerMask sphereCastMask;
  float sphereCastRadius = 3;
  float sphereCastLength = 3;
  float wheelRotationAngle = 50;  // front wheel steering at full turn, degrees
  float sidewaysTilt = 5;         // body roll at full turn, degrees
  Ref<GameObject> body;
  Ref<GameObject> wheelFL, wheelFR;  // steering pivots; child 0 is the spinning mesh
  Ref<GameObject> wheelBL, wheelBR;
  Ref<MeshRenderer> bodyMesh;
  Ref<GameObject> moneyParticles;
  std::vector<TemplateRef> waitingParticles;
  std::vector<TemplateRef> unlockedParticles;
  std::vector<Color> startRandomColors;
  int32_t bodyMatIndex = 0;
  // The vehicle's agent: other vehicles read its enabled flag and remaining distance, waypoints
  // switch it on.
  Ref<NavAgent> navMeshAgent;
  // Called when the vehicle is removed outside the level's walls before it got to its
  // destination (its spawner puts another in its place); set by the spawner.
  std::function<void()> onLost;

  static constexpr float kPathCheckInterval = 0.5f;  // seconds of game time between path tests
  static constexpr float kTrailBehind = 3;           // units behind the truck while snowed in
  static constexpr float kSpeedEase = 5;             // speed lerp factor per second
  // A vehicle on its way stands still at once while the truck is this close in front of it (in
  // any direction of its front half), so a freed car never shoves the truck that freed it.
  static constexpr float kGiveWayDistance = 6.5f;
  // The look-ahead cast starts this far from the vehicle in world axes.
  static inline const Vec3 kCastOffset{0, 1, -0.5f};
  // Where the waiting and released effects sit, in the vehicle's own frame.
  static inline const Vec3 kEffectOffset{0, 5, -1};
  static constexpr const char* kVehicleTag = "NPCVehicle";
  static constexpr const char* kStopTriggerTag = "NPCVehicleStopTrigger";
  static constexpr const char* kTollTriggerTag = "NPCVehicleTollTrigger";

  // A vehicle standing farther than this above or below the level's ground has climbed
  // something (a wall) and is removed, as is one outside the level's walls.
  static constexpr float kLevelHeightMargin = 2.5f;

  // Not yet released: approaching its road block or waiting at it (or in the line behind it).
  bool Approaching() const { return !goingToExit && !destinationReached && !AgentDriving(); }

  // Raised by any vehicle: when released from its wait (after its effects, before the count)
  // and on arrival (before the payment). The tutorial, a layer above, listens to open the toll
  // roads in turn.
  static inline Event OnAnyVehicleReleased, OnAnyVehicleArrived;
  // The vehicles enabled now, in the order they were enabled: kept from their enabling and
  // disabling (spawn, activation, destruction), so a reader needs no scan of the scenes.
  static std::vector<NPCCarControllerPathfinding*> EnabledVehicles();

  static void Reflect(Fields<NPCCarControllerPathfinding>& f);
  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnTriggerBegin(Collider& other) override;
  void OnTriggerEnd(Collider& other) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // On the way to the road block: back to the lane after a bump.
  void KeepLane(Rigidbody& rb, const Vec3& pos, float dt);
  static constexpr float kLaneSteer = 0.5f;     // heading correction per unit off the lane's line
  static constexpr float kLaneSteerMax = 0.6f;  // at most (about 30 degrees)
  static constexpr float kLaneTurnRate = 3;     // per second, of the turn still to make
  bool laneSet_ = false;
  Vec3 laneOrigin_{0}, laneDir_{0};
  bool TruckTouchingAhead(PhysicsWorld& world, const Vec3& origin) const;
  // Sets the speed from what is ahead; true when it is the truck that holds the vehicle.
  bool LookAhead(float dt);
  // A vehicle held by a truck that is steered but does not get away (boxed in between the
  // vehicle and the things beside it) backs off a little so the truck can turn out, then waits.
  void BackOffFromTruck(float dt, bool heldByTruck);
  static constexpr float kBackOffAfter = 2;         // seconds held by a truck that stays put
  static constexpr float kTruckStaysPut = 0.5f;     // the truck moved less than this meanwhile
  static constexpr float kBackOffDistance = 4;      // units backed at most, each time held
  static constexpr float kBackOffSpeed = 2;         // units per second
  static constexpr float kBackOffClearance = 0.5f;  // kept free behind the tail
  float heldByTruckSeconds_ = 0;
  float backedOff_ = 0;
  Vec3 truckWhenHeld_{0};
  void StartWaiting();
  void Release();
  // Outside the level's walls or above them: the vehicle is destroyed (true).
  bool LeftTheLevel();
  bool AgentDriving() const;
  void Move(float dt);
  void UpdateVisuals(float dt);
  void CheckPath();
  void Arrive(Collider& destination);
  void ReleaseSnowCells();
  PlayerCarController* Truck();
  float AgentSpeed() const;

  Ref<GameObject> wheelFLMesh, wheelFRMesh;
  Ref<Rigidbody> myRB;
  Ref<PlayerCarController> playerCarController;
  Vec3 moveDirection{0, 0, 1};
  float rotationDirection = 0;
  RaycastHit hitInfo;
  Ref<GameObject> waitingParticle;
  NavPath navmeshPath;
  float startStoppingDistance = 0;
  double lastPathCheckTime = 0;
  // Snow cells entered and not yet left, so a vehicle that goes away frees them.
  std::vector<Ref<Collider>> occupiedCells_;
};

template <>
struct EnumNames<NPCCarControllerPathfinding::VehicleType> {
  static const std::vector<std::string>& Get();
};

// "Car" or "Bus".
const char* ToString(NPCCarControllerPathfinding::VehicleType type);

}  // namespace pt
