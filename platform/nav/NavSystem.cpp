/*
 * Keeps the surfaces, extra triangles and blockable areas of a level and turns them into one
 * navmesh on demand. Changes to the build input only set a dirty flag; EnsureBuilt, which path
 * queries, sampling, agent updates and the scene-loaded event go through, does the actual build.
 * Blocking or clearing an area goes straight to the mesh and needs no build. Unloading a scene
 * drops the mesh and moves the epoch on, which cuts off holders of old area indices.
 */
#include "platform/nav/NavSystem.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavSurface.h"
#include "platform/scene/GameObject.h"

namespace pt {

NavSystem::NavSystem() = default;
NavSystem::~NavSystem() = default;

NavSystem* NavSystem::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<NavSystem>() : nullptr;
}

void NavSystem::Settings(const NavSettings& s) {
  settings_ = s;
  geometryDirty_ = true;
}

void NavSystem::AddSurface(NavSurface& s) {
  surfaces_.push_back(&s);
  geometryDirty_ = true;
}

void NavSystem::RemoveSurface(NavSurface& s) {
  auto it = std::find(surfaces_.begin(), surfaces_.end(), &s);
  // A surface already dropped by OnSceneUnloading is no longer found here, and its removal must
  // not ask for a build.
  if (it == surfaces_.end()) return;
  surfaces_.erase(it);
  geometryDirty_ = true;
}

void NavSystem::AddGeometry(const NavGeometry& g) {
  extraGeometry_.Append(g);
  geometryDirty_ = true;
}

int NavSystem::RegisterAreaSquare(const Vec3& center, float size, bool blocked) {
  NavAreaSquare sq;
  sq.center = center;
  sq.size = {size, size};
  return RegisterArea(sq, blocked);
}

int NavSystem::RegisterArea(const NavAreaSquare& cell, bool blocked) {
  // AddArea makes NeedsRebuild true, so a batch of late areas warns once, not once per area.
  if (mesh_.IsBuilt() && !mesh_.NeedsRebuild())
    log::Warning("navigation: a blockable area was added after the navmesh was built; rebuilding the whole mesh");
  geometryDirty_ = true;
  return mesh_.AddArea(cell, blocked);
}

void NavSystem::UnregisterArea(int areaIndex) { mesh_.RemoveArea(areaIndex); }
void NavSystem::SetAreaBlocked(int areaIndex, bool blocked) { mesh_.SetAreaBlocked(areaIndex, blocked); }
bool NavSystem::IsAreaBlocked(int areaIndex) const { return mesh_.IsAreaBlocked(areaIndex); }

bool NavSystem::EnsureBuilt() {
  const bool nothingToBuild = surfaces_.empty() && extraGeometry_.Empty();
  if (!geometryDirty_ && !mesh_.NeedsRebuild()) return mesh_.IsBuilt();
  // Cleared before the build, so a failed build is not repeated for the geometry's sake until
  // something changes.
  geometryDirty_ = false;
  // Areas without any geometry go on to Build, so that a failure is reported; a level with neither
  // simply has no navigation and logs nothing.
  if (nothingToBuild && mesh_.AreaCount() == 0) {
    lastBuild_ = {};
    return false;
  }
  // A copy, so that the surfaces' triangles do not pile up in extraGeometry_ over repeated builds.
  NavGeometry g = extraGeometry_;
  for (NavSurface* s : surfaces_) s->AppendGeometry(g);
  lastBuild_ = mesh_.Build(g, settings_);
  if (!lastBuild_.ok) {
    log::Error("navigation: the navmesh was not built: " + lastBuild_.message);
    return false;
  }
  if (lastBuild_.areasWithoutPolygons > 0)
    log::Warning("navigation: " + std::to_string(lastBuild_.areasWithoutPolygons) +
                 " blockable areas lie over no walkable ground and block nothing");
  return true;
}

NavPathStatus NavSystem::CalculatePath(const Vec3& start, const Vec3& end, NavPath& out, NavFilter filter) {
  EnsureBuilt();
  const NavPathStatus s = mesh_.FindPath(start, end, out, filter);
  if (s == NavPathStatus::OutOfNodes) {
    static bool warned = false;
    if (!warned) log::Warning("navigation: a path query ran out of search nodes; raise maxSearchNodes");
    warned = true;
  }
  return s;
}

bool NavSystem::SamplePosition(const Vec3& point, Vec3& onMesh) {
  EnsureBuilt();
  return mesh_.SamplePosition(point, onMesh);
}

void NavSystem::DebugLines(const std::function<void(const Vec3&, const Vec3&, DebugKind)>& line) {
  mesh_.ForEachPolygon([&](const NavDebugPolygon& p) {
    const DebugKind kind = p.blocked ? DebugKind::BlockedArea : p.areaIndex >= 0 ? DebugKind::Area : DebugKind::Ground;
    // The modulo closes the outline: 4 vertices give the edges 0-1, 1-2, 2-3 and 3-0.
    for (int i = 0; i < p.vertexCount; ++i) line(p.vertices[i], p.vertices[(i + 1) % p.vertexCount], kind);
  });
}

void NavSystem::AddAgent(NavAgent& a) {
  if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
}

void NavSystem::RemoveAgent(NavAgent& a) {
  auto it = std::find(agents_.begin(), agents_.end(), &a);
  if (it != agents_.end()) agents_.erase(it);
}

void NavSystem::UpdateAgents(float dt) {
  if (agents_.empty()) return;
  EnsureBuilt();
  // By index with the size read anew, since a Step that adds an agent may reallocate the list.
  for (size_t i = 0; i < agents_.size(); ++i) agents_[i]->Step(dt);
}

void NavSystem::OnLateUpdate(Engine& engine) { UpdateAgents(engine.clock().DeltaTime()); }

void NavSystem::OnSceneBuilt(Engine&, Scene& scene) {
  for (GameObject* o : scene.AllObjects())
    for (NavObstacle* ob : o->GetComponents<NavObstacle>()) ob->Register();
}

void NavSystem::OnSceneLoaded(Engine&, Scene&) { EnsureBuilt(); }

void NavSystem::OnSceneUnloading(Engine&, Scene& scene) {
  // The navmesh belongs to the level scene: drop it with its cells and surfaces. Components
  // of the old scene hold the old epoch and no longer touch the new registrations.
  std::erase_if(surfaces_, [&](NavSurface* s) { return &s->gameObject().GetScene() == &scene; });
  std::erase_if(agents_, [&](NavAgent* a) { return &a->gameObject().GetScene() == &scene; });
  extraGeometry_.Clear();
  mesh_.Clear();
  lastBuild_ = {};
  // Surfaces of other loaded scenes stay listed and need a mesh again, since Clear dropped it.
  geometryDirty_ = !surfaces_.empty();
  ++epoch_;
}

}  // namespace pt
