#pragma once
// A rigid body: makes its object (and the colliders on it and its children) move under physics.
// Dynamic bodies are integrated by the world and write their pose back to the transform after
// each step; moving the transform yourself teleports the body. Kinematic bodies follow their
// transform (or MovePosition / MoveRotation) and push dynamic bodies without being pushed.
//
// The body's frame is its centre of mass: by default the volume-weighted centre of its solid
// colliders, or CenterOfMass() once set (object-local, scaled units).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace pt {

class Collider;
template <class T>
class Fields;
namespace physics_detail {
struct BodyState;
struct WorldImpl;
}  // namespace physics_detail

enum class ForceMode {
  Force,           // mass * distance / s^2, spread over the next step
  Acceleration,    // distance / s^2, spread over the next step, mass ignored
  Impulse,         // mass * distance / s, at once
  VelocityChange,  // distance / s, at once, mass ignored
};

// Constraint bits (values as commonly used in scene data).
enum RigidbodyConstraints : int32_t {
  kConstraintNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  void Mass(float kg);  // clamped to at least 1e-4
  bool IsKinematic() const { return isKinematic_; }
  void IsKinematic(bool on);
  bool UseGravity() const { return useGravity_; }
  void UseGravity(bool on);
  // Linear drag in 1/s: each step the velocity is scaled by max(0, 1 - dt * drag).
  float Drag() const { return drag_; }
  void Drag(float d);
  float AngularDrag() const { return angularDrag_; }
  void AngularDrag(float d);
  float Friction() const { return friction_; }
  void Friction(float f);
  float Bounciness() const { return bounciness_; }
  void Bounciness(float b);
  int32_t Constraints() const { return constraints_; }
  void Constraints(int32_t bits);

  // Centre of mass relative to the object's origin, in object-local (scaled) units.
  Vec3 CenterOfMass() const;
  void CenterOfMass(Vec3 local);
  // Back to the automatic centre of the colliders.
  void ResetCenterOfMass();
  Vec3 WorldCenterOfMass() const;

  // Velocity of the centre of mass, world units per second. Setting it wakes the body.
  Vec3 Velocity() const;
  void Velocity(Vec3 v);
  // The velocity the physics world holds now, without first applying changes still pending
  // (new colliders, moved bodies): for observers whose reading must not change the simulation.
  Vec3 VelocityAsHeld() const;
  // Radians per second about world axes.
  Vec3 AngularVelocity() const;
  void AngularVelocity(Vec3 w);

  // The object's pose as the body sees it. Setting it teleports the body (and the transform).
  Vec3 Position() const;
  void Position(Vec3 p);
  Quat Rotation() const;
  void Rotation(Quat q);

  // Kinematic: moves to the pose during the next step (pushing dynamic bodies, meeting triggers
  // on the way). Dynamic: the pose is set at the start of the next step, velocity kept.
  void MovePosition(Vec3 p);
  void MoveRotation(Quat q);

  // Forces act on dynamic bodies only; kinematic bodies ignore them.
  void AddForce(Vec3 f, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 t, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 f, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  // A push away from `center`: full strength at the centre falling linearly to 0 at `radius`
  // (radius 0: full strength at any distance), measured to the closest point of the body's
  // bounds and applied there. upwardsModifier lowers the apparent centre by that many units,
  // lifting the pieces.
  void AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // A touching point between this body and a solid collider, as the last world step left it.
  struct Contact {
    Vec3 point{0};
    Vec3 normal{0};   // out of the other collider, into this body
    float depth = 0;  // how far the two overlap (negative: a gap not yet closed)
    Collider* other = nullptr;
  };
  // The body's solid contacts after the last step (triggers left out), closer than `gap`.
  // Returns the count; `out` is replaced.
  int Contacts(std::vector<Contact>& out, float gap = 0.02f) const;

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<Rigidbody>& f);

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::BodyState* Realized() const;  // flushes pending world changes first
  void Changed();                               // settings changed: rebuild at the next flush

  physics_detail::WorldImpl* world_ = nullptr;
  physics_detail::BodyState* state_ = nullptr;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float friction_ = 0.6f;
  float bounciness_ = 0;
  int32_t constraints_ = 0;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool explicitCom_ = false;
  Vec3 com_{0};
};

}  // namespace pt
