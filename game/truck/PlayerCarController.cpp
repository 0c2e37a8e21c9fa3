/*
 * Drives the player's truck and handles its snow load, sale and shop visits. The physics step
 * smooths the stick into moveDirection, and Move turns that into heading, wheel spin and velocity,
 * with help from the contact tests. Trigger events plow cells, start a dump or shop visit, and
 * finish the level at the gate. isDumping and isShopping take the controls away while tweens and
 * routines park the truck. Snow slows it through moveSpeed, which currentMoveSpeed follows.
 */
#include "game/truck/PlayerCarController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "game/snow/SnowTriggersManagerPathfinding.h"
#include "game/truck/UpgradeManager.h"
#include "platform/input/Input.h"
#include "platform/routine/Tween.h"
#include "platform/scene/Engine.h"
#include "platform/services/ServicesModule.h"

namespace pt {

using SnowField = SnowTriggersManagerPathfinding;

namespace {

// Normalised linear interpolation of rotations along the shortest way, t clamped to [0, 1].
Quat Nlerp(const Quat& a, Quat b, float t) {
  t = Clamp01(t);
  // A quaternion and its negative are the same rotation; flipping the sign picks the shorter arc.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(
      Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

// Turns a transform by `degrees` about one of its own axes.
void RotateLocal(GameObject* o, const Vec3& axis, float degrees) {
  if (!o) return;
  Transform& t = o->transform();
  // Multiplying on the right turns about the object's own axis, not its parent's.
  t.LocalRotation(t.LocalRotation() * AngleAxis(degrees, axis));
}

float Now() { return static_cast<float>(Engine::Current().clock().Time()); }

void SetActive(const Ref<GameObject>& r, bool on) {
  if (GameObject* o = r.Get()) o->SetActive(on);
}

void ScaleZ(const Ref<GameObject>& r, float z) {
  if (GameObject* o = r.Get()) {
    Vec3 s = o->transform().LocalScale();
    o->transform().LocalScale(Vec3(s.x, s.y, z));
  }
}

// False without a GameManager, so the truck then drives by stick.
bool LevelCompletedFlag() {
  GameManager* gm = GameManager::instance.Get();
  return gm && gm->levelCompleted;
}

}  // namespace

void PlayerCarController::OnCreate() {
  // moveSpeed is the speed aimed for and currentMoveSpeed the one driven, which Move eases toward
  // it.
  currentMoveSpeed = startMoveSpeed;
  moveSpeed = startMoveSpeed;
  // Until every toll road is open the truck fills twice as fast. Done at creation, so it always
  // doubles the scene's base rate before the upgrade shop's first frame adds the bought gains.
  if (SaveManager::data && !SaveManager::data->allTollsUnlocked) snowCollectionSpeed *= 2;
}

void PlayerCarController::OnStart() {
  GameObject& self = gameObject();
  SceneManager& scenes = Engine::Current().scenes();
  audioSource = self.GetComponent<AudioSource>();
  snowCollectingEmission = snowCollectingParticles;
  // Kept as the base rate: PlowCell scales from it for each cell, so the scaling does not build
  // up.
  if (ParticleSystem* ps = snowCollectingParticles.Get()) startSnowEmissionRate = ps->EmissionRateMultiplier();
  joystick = scenes.FindObjectOfType<Joystick>();
  AddJoystickListeners();
  upgradeManager = scenes.FindObjectOfType<UpgradeManager>();
  myRB = self.GetComponent<Rigidbody>();
  if (GameObject* heap = snowAccumulation.Get()) {
    Vec3 s = heap->transform().LocalScale();
    // The scene's scale is that of a full heap. It has to be read before the heap is flattened,
    // because later fills are fractions of it.
    startSnowScaleZ = s.z;
    heap->transform().LocalScale(Vec3(s.x, s.y, 0));  // the truck starts empty
  }
  if (GameObject* pile = snowDumpAccumulation.Get()) {
    Vec3 s = pile->transform().LocalScale();
    // The pile starts nearly flat; DumpRoutine raises it.
    pile->transform().LocalScale(Vec3(s.x, 0.1f, s.z));
  }
  // Steering turns the wheel objects and rolling turns their first child, so the two rotations do
  // not mix.
  if (GameObject* fl = wheelFL.Get(); fl && fl->ChildCount() > 0) wheelFLMesh = fl->Child(0);
  if (GameObject* fr = wheelFR.Get(); fr && fr->ChildCount() > 0) wheelFRMesh = fr->Child(0);
  gate = scenes.FindWithTag("ExitGate");
  if (Rigidbody* rb = myRB.Get()) {
    Vec3 com = rb->CenterOfMass();
    // A low centre of mass makes the truck harder to tip over.
    rb->CenterOfMass(Vec3(com.x, -0.5f, com.z));
  }
  if (SaveManager::data->currentLevel != kHeadlightLevel)
    if (Light* l = headlights.Get()) l->Enabled(false);
}

void PlayerCarController::OnEnable() {
  // The first frame adds the listeners; a later re-enable (after a reward offer) adds them again.
  if (Started()) AddJoystickListeners();
}

void PlayerCarController::OnDisable() { RemoveJoystickListeners(); }

void PlayerCarController::OnDestroy() { RemoveJoystickListeners(); }

void PlayerCarController::AddJoystickListeners() {
  Joystick* js = joystick.Get();
  // Once the listeners are in place a second call does nothing, so enabling twice cannot make a
  // press count double.
  if (!js || listenedJoystick_) return;
  upId_ = js->OnPointerUp.Add([this] { JoystickPointerUp(); });
  downId_ = js->OnPointerDown.Add([this] { JoystickPointerDown(); });
  listenedJoystick_ = js;
}

void PlayerCarController::RemoveJoystickListeners() {
  // Removes them from the joystick they were added to. The Ref is cleared afterwards, so OnDestroy
  // following OnDisable has nothing left to do.
  if (Joystick* js = listenedJoystick_.Get()) {
    js->OnPointerUp.Remove(upId_);
    js->OnPointerDown.Remove(downId_);
  }
  listenedJoystick_ = nullptr;
}

void PlayerCarController::SetExhaust(bool on) {
  for (auto& r : exhaustParticles)
    if (ParticleSystem* ps = r.Get()) on ? ps->Play() : ps->Stop();
}

// Fixes the roll, stops here if parked, picks the direction from the gate or the stick, and then
// moves or comes to rest.
void PlayerCarController::OnPhysicsStep() {
  Rigidbody* rb = myRB.Get();
  if (!rb) return;
  const float dt = Engine::Current().clock().DeltaTime();

  if (!isDumping && !isShopping) {
    Vec3 e = ToEuler(rb->Rotation());
    rb->Rotation(FromEuler(Vec3(e.x, e.y, 0)));  // no roll; pitch follows slopes
  }
  // While parked, AlignTruck's tweens move the truck. Clearing the direction means it starts from
  // rest afterwards instead of resuming the old push.
  if (isDumping || isShopping) {
    isMoving = false;
    moveDirection = Vec3(0);
    SetExhaust(false);
    return;
  }

  GameObject* g = gate.Get();
  if (LevelCompletedFlag() && g) {
    // Aim at the gate's centre line, level with the truck and one unit further through it.
    Vec3 G = g->transform().Position();
    Vec3 F = SafeNormalize(g->transform().Forward());
    Vec3 p = rb->Position();
    // Pulls the truck onto the centre line while it drives through. With the gate at the origin
    // facing +z and the truck at (3, 0, -10), the aim is (0, 0, -9): mostly sideways at first,
    // then straight ahead as the offset shrinks.
    Vec3 aim = G + Project(p - G, F) + F;
    moveDirection = SafeNormalize(Vec3(aim.x - p.x, 0, aim.z - p.z));
  } else {
    Joystick* js = joystick.Get();
    Vec3 target = js ? Vec3(js->Horizontal(), 0, js->Vertical()) : Vec3(0);
    // Closes a tenth of the gap per step at 0.02 s. The clamp keeps a long step from overshooting
    // the stick.
    moveDirection += (target - moveDirection) * Clamp01(5 * dt);
  }

  // The sideways share of the direction: 0 when driving straight, near 1 when pushing fully to the
  // truck's right. The body tilt, plow angle and front wheels all follow it.
  rotationDirection = glm::dot(transform().Right(), moveDirection);
  if (GameObject* b = body.Get())
    b->transform().LocalRotation(
        Nlerp(b->transform().LocalRotation(), AngleAxis(sidewaysTilt * rotationDirection, kRight), 5 * dt));

  // Compares squared length, so the threshold is a deflection of 0.1.
  if (glm::dot(moveDirection, moveDirection) > 0.01f) {
    Move();
  } else if (isMoving) {
    isMoving = false;
    SetExhaust(false);
  }
}

void PlayerCarController::Move() {
  Rigidbody* rb = myRB.Get();
  if (!rb) return;
  const float dt = Engine::Current().clock().DeltaTime();
  if (!isMoving) {
    isMoving = true;
    SetExhaust(true);
  }
  // Fills contacts_, which TurnsInto and WithoutPushInto read, so it comes before both. After the
  // level is completed contacts are ignored and the truck drives out regardless.
  const bool touching = !LevelCompletedFlag() && rb->Contacts(contacts_) > 0;
  const Quat turned = Slerp(rb->Rotation(), LookRotation(moveDirection, kUp), dt * rotationSpeed);
  if (!touching || !TurnsInto(turned)) {
    rb->Rotation(turned);
  } else {
    // Held on the short way round (its nose against one thing, its tail against another):
    // the same step the long way round, where nothing is in the way, turns it out.
    const Vec3 from = rb->Rotation() * kForward, to = turned * kForward;
    // The signed angle of the blocked step: if 3 degrees to the right is blocked, 3 degrees to the
    // left is tried. With both blocked the heading stays.
    const float degrees = Atan2(from.z * to.x - from.x * to.z, glm::dot(from, to)) * kRad2Deg;
    const Quat other = AngleAxis(-degrees, kUp) * rb->Rotation();
    if (!TurnsInto(other)) rb->Rotation(other);
  }
  if (GameObject* p = plow.Get())
    p->transform().LocalRotation(
        Nlerp(p->transform().LocalRotation(), AngleAxis(plowRotationAngle * rotationDirection, kForward), 5 * dt));
  const Quat steer = AngleAxis(wheelRotationAngle * rotationDirection, kForward);
  for (GameObject* w : {wheelFL.Get(), wheelFR.Get()})
    if (w) w->transform().LocalRotation(Slerp(w->transform().LocalRotation(), steer, 5 * dt));

  // Recovery is gradual, while PlowCell sets both speeds and so slows the truck at once.
  currentMoveSpeed += (moveSpeed - currentMoveSpeed) * Clamp01(3 * dt);

  // The spin uses the squared length: half deflection spins at a quarter of the full rate.
  const float spin = currentMoveSpeed * 60 * dt * glm::dot(moveDirection, moveDirection);
  RotateLocal(wheelBack.Get(), -kUp, spin);
  RotateLocal(wheelBack2.Get(), -kUp, spin);
  RotateLocal(wheelFLMesh.Get(), kForward, spin);
  RotateLocal(wheelFRMesh.Get(), -kForward, spin);

  if (LevelCompletedFlag()) {
    // The drive out moves the body by position and skips the velocity and contact handling below.
    rb->MovePosition(rb->Position() + moveDirection * moveSpeed * dt);
    return;
  }
  // Scaled by the stick: a speed of 5 at half deflection asks for 5 units per second, at full
  // deflection 10.
  Vec3 want(2 * currentMoveSpeed * moveDirection.x, 0, 2 * currentMoveSpeed * moveDirection.z);
  if (touching) want = WithoutPushInto(want);
  Vec3 v = rb->Velocity();
  // Adding just the difference reaches the wanted horizontal velocity in one step, whatever the
  // mass. The vertical part is left alone, so gravity still works.
  rb->AddForce(Vec3(want.x - v.x, 0, want.z - v.z), ForceMode::VelocityChange);
  // The stick alone turns the truck: a knock on a corner of the blade does not spin it round.
  rb->AngularVelocity(Vec3(0));
}

// Repeats a haptic pulse every kHapticInterval seconds while the pointer is held and the last
// plowed cell had snow.
void PlayerCarController::OnUpdate() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !gm->canVibrate || !canPlayHaptics || !Input::GetMouseButton(0)) return;
  if (hapticsTimer > 0) {
    hapticsTimer -= Engine::Current().clock().DeltaTime();
  } else {
    PlayHapticPulse(kHapticIntensity, kHapticSharpness);
    hapticsTimer = kHapticInterval;
  }
}

// Keeps a truck standing in a zone from starting the same visit again and again. A different zone
// may start at once, the last one only after zoneEnterDelay, and a closed shop zone only once the
// truck has left it.
bool PlayerCarController::ZoneCanStart(const Collider& zone) const {
  if (closedShopZone_.Get() == &zone) return false;
  return lastZoneCol.Get() != &zone || Now() > lastZoneTime + zoneEnterDelay;
}

void PlayerCarController::StartDump(Collider& zone) {
  lastZoneCol = &zone;
  // Set before AlignTruck, which chooses the parking pose by this flag.
  isDumping = true;
  AlignTruck();
  DumpSnow(false, true);
}

void PlayerCarController::StartShopVisit(Collider& zone) {
  lastZoneCol = &zone;
  // Set before AlignTruck, for the same reason as in StartDump.
  isShopping = true;
  AlignTruck();
  DelayShopCamActivation();
}

void PlayerCarController::OnTriggerBegin(Collider& other) {
  const std::string& tag = other.gameObject().Tag();
  // A sale needs more than a minimum load: with a maximum of 100 and minDumpPercent at 0.2, more
  // than 20.
  const bool loaded = currentSnowAmount > maxSnowAmount * minDumpPercent;
  // With autoSnapZones a moving truck is caught on entering; otherwise it has to stop inside,
  // which OnTriggerStay handles.
  if (autoSnapZones) {
    if (tag == "SnowDump" && isMoving && !isDumping && loaded && ZoneCanStart(other)) {
      StartDump(other);
    } else if (tag == "Upgrades" && isMoving && !isShopping && ZoneCanStart(other)) {
      StartShopVisit(other);
    }
  }
  if (tag == "NPCVehicleStopTrigger") other.Enabled(false);
  if (tag == "SnowRegenArea")
    if (ParticleSystem* ps = snowStormParticles.Get()) ps->Play();
  if (tag == "SnowTrigger") PlowCell(other);
  GameManager* gm = GameManager::instance.Get();
  // The levelCompleted test keeps a second touch of the gate from finishing the level again.
  if (gm && gm->objectivesCompleted && !gm->levelCompleted && tag == "ExitGate") {
    gm->LevelCompleted();
    // What is left in the truck is dropped at once, without cameras or payment.
    if (currentSnowAmount > 0) DumpSnow(true, false);
  }
}

void PlayerCarController::OnTriggerStay(Collider& other) {
  const std::string& tag = other.gameObject().Tag();
  // Covers a truck that has come to rest inside a zone; a moving one is OnTriggerBegin's business.
  if (isMoving) return;
  if (tag == "SnowDump" && !isDumping && currentSnowAmount > maxSnowAmount * minDumpPercent && ZoneCanStart(other)) {
    lastZoneTime = Now();
    StartDump(other);
  } else if (tag == "Upgrades" && !isShopping && ZoneCanStart(other)) {
    lastZoneTime = Now();
    StartShopVisit(other);
  }
}

void PlayerCarController::OnTriggerEnd(Collider& other) {
  const std::string& tag = other.gameObject().Tag();
  // Leaving the closed shop zone lets the next entry open it again.
  if (closedShopZone_.Get() == &other) closedShopZone_ = nullptr;
  if (tag == "SnowRegenArea")
    if (ParticleSystem* ps = snowStormParticles.Get()) ps->Stop();
  if (tag == "SnowTrigger") {
    if (SnowField* field = SnowField::FieldOf(other)) field->FreeupCollider(other);
    // Recovers only some time after the last snowy cell, so the truck does not speed up in the
    // gaps between cells.
    if (Now() > lastSnowTriggerTime + kSpeedRecoveryDelay) moveSpeed = startMoveSpeed;
  }
}

// Collects one cell's snow and turns it into slowdown, sound, debris and load.
void PlayerCarController::PlowCell(Collider& cell) {
  SnowField* field = SnowField::FieldOf(cell);
  const SnowCollectResult r = field ? field->CollectSnow(cell) : SnowCollectResult{};
  // A cell with this little snow counts as cleared: no slowdown, no load, no haptics.
  if (r.amount <= kSnowyCell) {
    if (Now() > lastSnowTriggerTime + kSpeedRecoveryDelay) moveSpeed = startMoveSpeed;
    canPlayHaptics = false;
    return;
  }
  PlayPlowSound();
  canPlayHaptics = true;
  // Harder snow slows the truck more: a start speed of 6 at hardness 2 gives 3, at once.
  currentMoveSpeed = moveSpeed = startMoveSpeed / r.hardness;
  lastSnowTriggerTime = Now();
  for (auto& d : snowDebrisParticles)
    if (ParticleSystem* ps = d.Get()) ps->Play();
  // Comes after the effects above, so a full truck, or one whose joystick is released, still
  // clears snow and slows down but loads nothing.
  if (isFull || !isJoystickActive) return;
  if (currentSnowAmount < maxSnowAmount) {
    // Capped at the maximum: 99 of 100 plus 2 gives 100. The warning and OnFull come with the next
    // snowy cell, not this one.
    currentSnowAmount = std::clamp(currentSnowAmount + r.amount * snowCollectionSpeed, 0.0f, maxSnowAmount);
    // The heap grows in proportion: half a load gives half of startSnowScaleZ.
    if (GameObject* heap = snowAccumulation.Get())
      tween::ScaleZ(heap->transform(), currentSnowAmount * startSnowScaleZ / maxSnowAmount, 1);
    if (ParticleSystem* ps = snowCollectingParticles.Get()) {
      ps->EmissionRateMultiplier(r.amount * startSnowEmissionRate);
      ps->Play();
    }
  } else {
    SetActive(fullWarningText, true);
    isFull = true;
    OnFull.Invoke();
  }
}

// Glides the truck into its parking pose, with the tilted and steered parts turned back to
// neutral.
void PlayerCarController::AlignTruck() {
  Transform& t = transform();
  if (Rigidbody* rb = myRB.Get()) rb->Velocity(Vec3(0, rb->Velocity().y, 0));  // parked: no drift
  if (isDumping) {
    tween::Rotate(t, FromEuler(Vec3(0, 270, 0)), 1);
    if (GameObject* p = snowDumpAlignPos.Get()) tween::Move(t, p->transform().Position(), 1);
  } else if (isShopping) {
    float y = ToEuler(t.Rotation()).y;
    // Brings the angle into 0 to 360 even when it is negative: -30 becomes 330.
    y = std::fmod(std::fmod(y, 360.0f) + 360.0f, 360.0f);
    // Parks facing whichever of the two directions is nearer, so the truck turns a quarter at
    // most: 330 goes to 0, 100 to 180.
    const float heading = (y >= 270 || y <= 90) ? 0.0f : 180.0f;
    tween::Rotate(t, FromEuler(Vec3(0, heading, 0)), 0.8f);
    if (GameObject* p = shopAlignPos.Get()) tween::Move(t, p->transform().Position(), 1);
  }
  for (GameObject* o : {body.Get(), wheelFL.Get(), wheelFR.Get(), plow.Get()})
    if (o) tween::LocalRotate(o->transform(), Quat(1, 0, 0, 0), 0.8f);
}

void PlayerCarController::DelayShopCamActivation() { StartRoutine(ShopRoutine()); }

// The camera comes on shortly after the truck starts to align, and the shop opens after one
// second, when the move tween is due to end.
Routine PlayerCarController::ShopRoutine() {
  co_await WaitForSeconds{0.2f};
  SetActive(shopCam, true);
  co_await WaitForSeconds{0.8f};
  if (UpgradeManager* shop = upgradeManager.Get()) shop->OpenUpgrades();
}

void PlayerCarController::DumpSnow(bool dumpInstantly, bool giveMoney) {
  StartRoutine(DumpRoutine(dumpInstantly, giveMoney));
}

Routine PlayerCarController::DumpRoutine(bool dumpInstantly, bool giveMoney) {
  // Set here too, because the dump at the exit gate does not pass through StartDump.
  isDumping = true;
  SetActive(fullWarningText, false);
  if (!dumpInstantly) {
    co_await WaitForSeconds{0.2f};
    SetActive(sellCam, true);
    co_await WaitForSeconds{0.5f};
    if (Animator* a = tankAnimator.Get()) a->SetTrigger("Open");
    co_await WaitForSeconds{0.5f};
    SetActive(snowDumpingParticles, true);
  }
  // Read before the loop empties the truck, because the payment depends on it. The test avoids
  // dividing by a zero maximum.
  const float fill = maxSnowAmount > 0 ? currentSnowAmount / maxSnowAmount : 0;
  if (!dumpInstantly) {
    while (currentSnowAmount > 0) {
      const float dt = Engine::Current().clock().DeltaTime();
      // The last step can go below zero, so the heap's scale is cut off at 0 and the amount is set
      // to exactly 0 after the loop. A load of 100 at speed 50 takes about two seconds.
      currentSnowAmount -= snowDumpSpeed * dt;
      ScaleZ(snowAccumulation, startSnowScaleZ * std::max(currentSnowAmount, 0.0f) / maxSnowAmount);
      if (GameObject* pile = snowDumpAccumulation.Get()) {
        Vec3 s = pile->transform().LocalScale();
        // The pile stops growing at a height of about 1. It is not reset between dumps, so it
        // builds up over the level.
        if (s.y < 1) pile->transform().LocalScale(Vec3(s.x, s.y + snowDumpScaleSpeed * dt, s.z));
      }
      co_await NextFrame{};
    }
  }
  currentSnowAmount = 0;
  ScaleZ(snowAccumulation, 0);
  SetActive(snowDumpingParticles, false);
  if (!dumpInstantly) {
    if (Animator* a = tankAnimator.Get()) a->SetTrigger("Close");
    co_await WaitForSeconds{0.5f};
    SetActive(sellCam, false);
    co_await WaitForSeconds{0.7f};
  }
  GameManager* gm = GameManager::instance.Get();
  if (giveMoney) {
    SetActive(getMoneyParticles, true);
    // Pays by the share of a full load, rounded down: a fill of 0.55 with dumpCoinAmount 75 gives
    // 41.
    const auto n = static_cast<int32_t>(fill * static_cast<float>(dumpCoinAmount));
    GameManager::ShowMoneyBanner(n);
    if (gm) gm->CurrentCoinAmount(GameManager::AddCoins(gm->CurrentCoinAmount(), n));
  } else if (gm) {
    gm->CurrentCoinAmount(gm->CurrentCoinAmount());
  }
  if (gm) gm->SnowDumped();
  // Lowered only after the camera is back and the money is paid, so the stick cannot move the
  // truck during the sale.
  isDumping = false;
  isFull = false;
  // The zone's delay counts from the end of the dump, not from the entry.
  lastZoneTime = Now();
}

void PlayerCarController::PlayPlowSound() {
  // Set before the early return, because this is how a running routine learns of new snow.
  lastPlowTime = Now();
  // One routine owns the source; a running one sees the new time.
  AudioSource* src = audioSource.Get();
  if (!src || src->IsPlaying() || IsRoutineRunning(plowSoundRoutine_)) return;
  plowSoundRoutine_ = StartRoutine(PlowSoundRoutine());
}

// Fades from full volume to half over kPlowSoundFade seconds after the last snowy cell, then
// stops. Halfway through, the volume is 0.75; a new cell brings it back to 1.
Routine PlayerCarController::PlowSoundRoutine() {
  AudioSource* src = audioSource.Get();
  if (!src) co_return;
  src->Play();
  for (;;) {
    // Fetched again each frame, as the source may be destroyed between frames.
    AudioSource* s = audioSource.Get();
    if (!s) co_return;
    const float e = Now() - lastPlowTime;
    if (e >= kPlowSoundFade) {
      s->Stop();
      co_return;
    }
    s->Volume(1 - 0.5f * e / kPlowSoundFade);
    co_await NextFrame{};
  }
}

void PlayerCarController::Reflect(Fields<PlayerCarController>& f) {
  using P = PlayerCarController;
  // startSnowScaleZ and startSnowEmissionRate are not listed, because OnStart measures them from
  // the scene's objects.
  f.Field("startMoveSpeed", &P::startMoveSpeed)
      .Field("rotationSpeed", &P::rotationSpeed)
      .Field("snowCollectionSpeed", &P::snowCollectionSpeed)
      .Field("maxSnowAmount", &P::maxSnowAmount)
      .Field("snowDumpSpeed", &P::snowDumpSpeed)
      .Field("dumpCoinAmount", &P::dumpCoinAmount)
      .Field("minDumpPercent", &P::minDumpPercent)
      .Field("snowDumpAlignPos", &P::snowDumpAlignPos)
      .Field("shopAlignPos", &P::shopAlignPos)
      .Field("snowDumpAccumulation", &P::snowDumpAccumulation)
      .Field("snowDumpScaleSpeed", &P::snowDumpScaleSpeed)
      .Field("sidewaysTilt", &P::sidewaysTilt)
      .Field("plowRotationAngle", &P::plowRotationAngle)
      .Field("wheelRotationAngle", &P::wheelRotationAngle)
      .Field("wheelFL", &P::wheelFL)
      .Field("wheelFR", &P::wheelFR)
      .Field("wheelBack", &P::wheelBack)
      .Field("wheelBack2", &P::wheelBack2)
      .Field("body", &P::body)
      .Field("plow", &P::plow)
      .Field("snowAccumulation", &P::snowAccumulation)
      .Field("colorableBodies", &P::colorableBodies)
      .Field("tankAnimator", &P::tankAnimator)
      .Field("fullWarningText", &P::fullWarningText)
      .Field("snowCollectingParticles", &P::snowCollectingParticles)
      .Field("snowDebrisParticles", &P::snowDebrisParticles)
      .Field("snowStormParticles", &P::snowStormParticles)
      .Field("snowDumpingParticles", &P::snowDumpingParticles)
      .Field("getMoneyParticles", &P::getMoneyParticles)
      .Field("exhaustParticles", &P::exhaustParticles)
      .Field("shopCam", &P::shopCam)
      .Field("sellCam", &P::sellCam)
      .Field("autoSnapZones", &P::autoSnapZones)
      .Field("zoneEnterDelay", &P::zoneEnterDelay)
      .Field("headlights", &P::headlights)
      .State("currentSnowAmount", &P::currentSnowAmount)
      .State("isFull", &P::isFull)
      .State("isDumping", &P::isDumping)
      .State("isShopping", &P::isShopping)
      .State("isMoving", &P::isMoving)
      .State("isJoystickActive", &P::isJoystickActive)
      .State("moveSpeed", &P::moveSpeed)
      .State("currentMoveSpeed", &P::currentMoveSpeed)
      .ReadOnly("lastZoneTime", &P::lastZoneTime);
}

}  // namespace pt
