#pragma once
// A path follower on the level's navmesh that moves its object's transform (a kinematic body
// on the object follows the transform). Plans with blocked areas avoided; stands and slides on
// any polygon, so an agent on a blocked area is not snapped elsewhere. When a blockable area on its corridor
// becomes blocked it re-plans to its destination at once (the result may be partial); while
// its path is partial it re-plans after cell changes, at most four times a second.
//
// Motion: the speed eases toward `speed` at `acceleration` and brakes to stop at
// `stoppingDistance` before the end; the direction is always toward the next corner of the
// straight path, so the remaining distance never grows while nothing changes on the mesh.
// The object turns toward its motion at up to `angularSpeed`.
#include <memory>

#include "platform/core/Math.h"
#include "platform/data/Reflect.h"
#include "platform/nav/NavPath.h"
#include "platform/scene/Component.h"

namespace pt {

class NavSystem;

class NavAgent : public Component {
 public:
  float speed = 3.5f;             // world units per second
  float angularSpeed = 120.0f;    // degrees per second
  float acceleration = 8.0f;      // world units per second squared; 0 or less: instant
  float stoppingDistance = 0.0f;  // stops this far (along the path) before the end
  bool autoBraking = true;        // slows down to stop at the end instead of overshooting it
  bool updateRotation = true;     // turns the object toward its motion
  float baseOffset = 0.0f;        // the object's height above the mesh
  float radius = 0.5f;            // the agent's size (the mesh is built for NavSettings' agent)
  float height = 2.0f;

  NavAgent();
  ~NavAgent() override;

  static void Reflect(Fields<NavAgent>& f);

  // Plans to the target now and follows the result. False (keeping any previous path) when
  // the agent is off or off the mesh, or no polygon lies near the target.
  bool SetDestination(const Vec3& target);
  // The destination last asked for (SetDestination, or the end of a path given to SetPath).
  Vec3 Destination() const;
  // Follows a path from CalculatePath / NavSystem::CalculatePath. False for an invalid or
  // stale path (another mesh generation) or when the agent is off.
  bool SetPath(const NavPath& path);
  // Drops the path; the agent slows to a stop.
  void ResetPath();
  // Plans from the agent's polygon to the target without following it.
  NavPathStatus CalculatePath(const Vec3& target, NavPath& out) const;
  // Moves the agent to the nearest point on the mesh at once; false when none is near.
  bool Warp(const Vec3& position);

  // Length of the straight path from the agent to the end of its path (0 without one).
  float RemainingDistance() const;
  // The next corner of the straight path (the agent's position without a path).
  Vec3 SteeringTarget() const;
  // The motion of the last update, world units per second.
  Vec3 Velocity() const;
  NavPathStatus PathStatus() const;
  bool HasPath() const;
  bool IsOnNavMesh() const;
  // A stopped agent keeps its path but slows to a stand.
  bool IsStopped() const;
  void IsStopped(bool stopped);

  // Advances the agent by dt seconds; the navigation system calls it once per frame.
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;

  struct State;

 private:
  bool Place(const Vec3& position);
  bool Replan();
  void RefreshCorners();
  std::unique_ptr<State> st_;
};

}  // namespace pt
