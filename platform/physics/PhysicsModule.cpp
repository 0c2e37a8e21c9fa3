/*
 * Hooks physics into the engine: one function adds the world as an engine system, the other
 * registers the component types under the names scene data uses.
 */
#include "platform/physics/PhysicsModule.h"

#include "platform/data/Reflect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace pt {

void InstallPhysics(Engine& engine) {
  // A world that is already installed is kept, so a repeated call changes nothing.
  if (!engine.GetSystem<PhysicsWorld>()) engine.AddSystem(std::make_unique<PhysicsWorld>());
}

void RegisterPhysicsComponents() {
  auto& r = ComponentRegistry::Get();
  r.Add<Rigidbody>("Rigidbody");
  r.Add<BoxCollider>("BoxCollider");
  r.Add<SphereCollider>("SphereCollider");
  r.Add<CapsuleCollider>("CapsuleCollider");
  r.Add<MeshCollider>("MeshCollider");
  r.Add<PhysicsSettings>("PhysicsSettings");
}

}  // namespace pt
