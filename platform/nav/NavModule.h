#pragma once
// Entry points of the navigation layer for the app and tests.
namespace pt {

class Engine;
class NavSystem;

// Adds the navigation system to the engine and builds the level's navmesh on every scene
// load (after the objects' OnCreate, before their OnStart). Returns the system.
NavSystem& InstallNav(Engine& engine);
// Registers NavSurface, NavObstacle, NavAgent and NavMeshSettings for scene files.
void RegisterNavComponents();

}  // namespace pt
