#pragma once
// The player's snow-plow truck. Driving: the joystick's axes (horizontal = world x, vertical =
// world z) become a smoothed movement direction; every physics step the truck turns toward it,
// its horizontal velocity is set to 2 x speed x direction (vertical motion stays with physics),
// the body leans into turns, plow and front wheels swing, the wheels spin and the speed
// recovers gradually after a slow-down. Once the level is completed the truck drives itself
// through the exit gate. While plowing with a finger down, light haptic pulses come every 0.2 s.
// Its trigger meets tagged colliders: it plows snow cells (filling the load, slowing in deep
// snow), parks and sells the load at the dump zone, parks and opens the shop at the shop zone,
// plays snowfall inside regrowth areas, clears road blocks by driving through them and, once
// the objectives are met, completes the level at the exit gate.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routine/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Joystick.h"

namespace pt {

class UpgradeManager;

class PlayerCarController : public Behaviour {
 public:
  // Tuning and scene references (scene data); state below them.
  float startMoveSpeed = 4;
  float currentMoveSpeed = 4;  // speed applied in the physics step; follows moveSpeed smoothly
  float moveSpeed = 4;         // speed currentMoveSpeed approaches; lowered in deep snow
  float rotationSpeed = 2;
  float snowCollectionSpeed = 1;
  float maxSnowAmount = 10;
  float snowDumpSpeed = 15;  // load units per second
  int32_t dumpCoinAmount = 50;
  float minDumpPercent = 0.3f;
  Ref<GameObject> snowDumpAlignPos;
  Ref<GameObject> shopAlignPos;
  Ref<GameObject> snowDumpAccumulation;
  float snowDumpScaleSpeed = 0.1f;
  float sidewaysTilt = 5;         // degrees per unit of turn
  float plowRotationAngle = 30;   // degrees per unit of turn
  float wheelRotationAngle = 50;  // degrees per unit of turn
  Ref<GameObject> wheelFL, wheelFR;
  Ref<GameObject> wheelBack, wheelBack2;
  Ref<GameObject> body;
  Ref<GameObject> plow;
  Ref<GameObject> snowAccumulation;
  std::vector<Ref<MeshRenderer>> colorableBodies;
  Ref<Animator> tankAnimator;
  Ref<GameObject> fullWarningText;
  Ref<ParticleSystem> snowCollectingParticles;
  std::vector<Ref<ParticleSystem>> snowDebrisParticles;
  Ref<ParticleSystem> snowStormParticles;
  Ref<GameObject> snowDumpingParticles, getMoneyParticles;
  std::vector<Ref<ParticleSystem>> exhaustParticles;
  Ref<GameObject> shopCam, sellCam;
  bool autoSnapZones = false;
  float zoneEnterDelay = 3;
  float lastZoneTime = 0;
  Ref<Collider> lastZoneCol;
  Ref<Joystick> joystick;
  bool isJoystickActive = false;
  Vec3 moveDirection{0};  // world space, length at most 1
  Ref<GameObject> wheelFLMesh, wheelFRMesh;
  float rotationDirection = 0;  // right axis . moveDirection
  Ref<Rigidbody> myRB;
  float currentSnowAmount = 0;
  float startSnowScaleZ = 0;
  bool isDumping = false;
  bool isShopping = false;
  Ref<UpgradeManager> upgradeManager;  // the scene's shop, found on the first frame
  bool isMoving = false;
  bool isFull = false;
  // Raised when a snowy cell is met at full load (the warning shows).
  Event OnFull;
  // Our particle systems carry their emission rate multiplier themselves.
  Ref<ParticleSystem> snowCollectingEmission;
  float startSnowEmissionRate = 0;
  Ref<AudioSource> audioSource;
  Ref<GameObject> gate;
  float lastSnowTriggerTime = 0;
  bool canPlayHaptics = false;
  float hapticsTimer = 0;
  Ref<Light> headlights;
  float lastPlowTime = 0;

  // Reads startMoveSpeed; writing sets startMoveSpeed, moveSpeed and currentMoveSpeed at once.
  float MoveSpeed() const { return startMoveSpeed; }
  void MoveSpeed(float v) { currentMoveSpeed = moveSpeed = startMoveSpeed = v; }

  // The joystick's pointer listeners.
  void JoystickPointerDown() { isJoystickActive = true; }
  void JoystickPointerUp() { isJoystickActive = false; }

  // One driving step with the fixed step length; called from the physics step only.
  void Move();

  // Sells the load: (false, true) is the animated sale at the dump zone, (true, false) empties
  // the truck at once without pay (the exit gate). The routine starts itself.
  void DumpSnow(bool dumpInstantly, bool giveMoney);
  // Tweens the truck into the parking pose of the zone that has just started.
  void AlignTruck();
  // Switches to the shop camera and opens the shop.
  void DelayShopCamActivation();
  // Plays the plow sound at full volume while snowy cells keep coming, then fades it out.
  void PlayPlowSound();

  // The same zone waits this long after its last start before it can start again; the shop
  // zone just closed waits until the truck has left it.
  bool ZoneCanStart(const Collider& zone) const;
  // The shop was closed with the truck inside its zone: that zone stays shut until the truck
  // drives out of it (a player who closes the shop and waits is not shown it again).
  void ShopClosed() { closedShopZone_ = lastZoneCol; }
  static constexpr float kSnowyCell = 0.2f;  // cells with more snow than this are plowed
  static constexpr float kSpeedRecoveryDelay = 0.7f;
  static constexpr float kPlowSoundFade = 0.7f;

  static constexpr float kHapticInterval = 0.2f;
  static constexpr float kHapticIntensity = 0.3f;
  static constexpr float kHapticSharpness = 0.3f;
  static constexpr int32_t kHeadlightLevel = 6;

  static void Reflect(Fields<PlayerCarController>& f);
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void OnTriggerBegin(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerEnd(Collider& other) override;

 private:
  void PlowCell(Collider& cell);
  void StartDump(Collider& zone);
  void StartShopVisit(Collider& zone);
  Routine DumpRoutine(bool dumpInstantly, bool giveMoney);
  Routine ShopRoutine();
  Routine PlowSoundRoutine();
  void AddJoystickListeners();
  void RemoveJoystickListeners();
  void SetExhaust(bool on);
  Event::Id downId_ = 0, upId_ = 0;
  RoutineId plowSoundRoutine_ = 0;
  Ref<Joystick> listenedJoystick_;  // the joystick our listener ids belong to
  Vec3 WithoutPushInto(Vec3 v);
  bool TurnsInto(const Quat& turned) const;
  std::vector<Vec3> normals_;                 // scratch: the normals WithoutPushInto used
  std::vector<Rigidbody::Contact> contacts_;  // scratch for the driving step
  Ref<Collider> deflectFrom_;                 // the thin thing the truck is turning aside from
  float deflectSide_ = 1;                     // and to which side: 1 right, -1 left
  Ref<Collider> closedShopZone_;              // the shop zone closed with the truck still inside
};

}  // namespace pt
