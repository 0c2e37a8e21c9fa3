#pragma once
// The navigation service of an engine: the level's navmesh, its blockable areas and its agents.
//
// When the mesh is built: surfaces register in their OnCreate, which on a scene load runs for
// every object before the scene-loaded event; blockable areas register even earlier, when the
// scene's objects are built (so cells of inactive objects get polygons too). The system builds
// the mesh on the scene-loaded event (InstallNav subscribes), so the build is part of the
// level load and sees every cell. Objects made outside a scene load (tests, tools) get the
// same mesh lazily: any query or agent update builds first when something changed. A cell or
// surface added after the build marks the mesh for a rebuild on the next query (agents then
// re-plan); that is meant for authoring, not for play. Cells of the persistent scene are not
// kept across level loads: the mesh and its cells belong to the level.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavPath.h"
#include "platform/nav/NavSettings.h"
#include "platform/scene/Engine.h"

namespace pt {

class NavAgent;
class NavSurface;

class NavSystem : public System {
 public:
  NavSystem();
  ~NavSystem() override;

  // The engine's navigation system, or nullptr when none is installed.
  static NavSystem* Find();

  // Build settings; a change applies at the next build (and asks for one).
  const NavSettings& Settings() const { return settings_; }
  void Settings(const NavSettings& s);

  // Static geometry: surfaces register themselves; code may add triangles directly. Both
  // apply at the next build and ask for one.
  void AddSurface(NavSurface& s);
  void RemoveSurface(NavSurface& s);
  void AddGeometry(const NavGeometry& g);

  // Blockable areas: a rectangle of the ground with polygons of its own, blocked or not. Returns the
  // cell index. Register before the build (a later one asks for a rebuild).
  int RegisterAreaSquare(const Vec3& center, float size, bool blocked = true);
  int RegisterArea(const NavAreaSquare& cell, bool blocked = true);
  void UnregisterArea(int areaIndex);
  // Constant time; polygon references stay valid. A bad index is ignored.
  void SetAreaBlocked(int areaIndex, bool blocked);
  bool IsAreaBlocked(int areaIndex) const;

  // Builds now if anything changed since the last build. True when a mesh is there.
  bool EnsureBuilt();
  const NavBuildReport& LastBuild() const { return lastBuild_; }
  // The mesh as it is (not built first).
  NavMesh& Mesh() { return mesh_; }
  // Bumped whenever the registrations are dropped (scene unload); a component holding a cell
  // index of an older epoch no longer owns it.
  uint32_t Epoch() const { return epoch_; }

  // Path from point to point (builds first if needed).
  NavPathStatus CalculatePath(const Vec3& start, const Vec3& end, NavPath& out,
                              NavFilter filter = NavFilter::AvoidBlocked);
  bool SamplePosition(const Vec3& point, Vec3& onMesh);

  // For the debug overlay: every polygon edge as a line, coloured by kind.
  enum class DebugKind { Ground, Area, BlockedArea };
  void DebugLines(const std::function<void(const Vec3&, const Vec3&, DebugKind)>& line);

  // Agents (called by NavAgent when it is enabled and disabled).
  void AddAgent(NavAgent& a);
  void RemoveAgent(NavAgent& a);
  // Moves every enabled agent by dt seconds (the frame loop calls this after OnUpdate).
  void UpdateAgents(float dt);

  void OnLateUpdate(Engine& engine) override;
  // Registers every obstacle of the new scene, inactive ones included, before any OnCreate.
  void OnSceneBuilt(Engine& engine, Scene& scene) override;
  // Builds the navmesh of the loaded level.
  void OnSceneLoaded(Engine& engine, Scene& scene) override;
  void OnSceneUnloading(Engine& engine, Scene& scene) override;

 private:
  NavSettings settings_;
  NavMesh mesh_;
  NavBuildReport lastBuild_;
  std::vector<NavSurface*> surfaces_;
  NavGeometry extraGeometry_;
  std::vector<NavAgent*> agents_;
  bool geometryDirty_ = false;
  uint32_t epoch_ = 1;
};

}  // namespace pt
