#pragma once
// Entry points of the physics layer for the app and tests.
namespace pt {

class Engine;

// Adds the physics world to the engine.
void InstallPhysics(Engine& engine);
// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and PhysicsSettings
// for scene data.
void RegisterPhysicsComponents();

}  // namespace pt
