/*
 * Lets a test build a world in a few calls: Make places a named object on a layer, then Sphere,
 * Box and Body add components to it and return them for further changes. Steps advances the engine
 * in frames of 0.02 s, while queries go straight to `world`, the system that InstallPhysics has
 * put in the engine. A TriggerRecorder given `&log` appends to it in the order its callbacks run,
 * so the log must outlive the recorder.
 */
#pragma once
// A headless engine with physics, plus helpers to build small worlds and record trigger events.
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Layers.h"
#include "support/EngineFixture.h"
#include "support/SampleLayers.h"

namespace pt::test {

// Appends "<own object>:<Begin|Stay|End>:<other collider's object>" for every trigger event.
class TriggerRecorder : public Component {
 public:
  explicit TriggerRecorder(std::vector<std::string>* out = nullptr, bool stays = false) : out_(out), stays_(stays) {}
  void OnTriggerBegin(Collider& other) override { Add("Begin", other); }
  void OnTriggerStay(Collider& other) override {
    // Counted even when `stays_` is false, so a test can check that stays arrive without a log
    // line for every step.
    ++stayCount;
    if (stays_) Add("Stay", other);
  }
  void OnTriggerEnd(Collider& other) override { Add("End", other); }
  int stayCount = 0;

 private:
  void Add(const char* kind, Collider& other) {
    if (out_) out_->push_back(gameObject().Name() + ":" + kind + ":" + other.gameObject().Name());
  }
  std::vector<std::string>* out_;
  bool stays_;
};

class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() {
    AssignSampleLayers();
    InstallPhysics(*engine);
    world = engine->GetSystem<PhysicsWorld>();
  }
  // Members of this class are destroyed before those of EngineTest, so without the reset `log`
  // would be gone when the engine is torn down. `world` must not be used after it.
  ~PhysicsTest() override { engine.reset(); }  // teardown ends may still write to `log`

  GameObject& Make(const std::string& name, Vec3 pos, const std::string& layer = "Default") {
    GameObject& o = scene().CreateObject(name);
    o.transform().Position(pos);
    o.Layer(Layers::IndexOf(layer));
    return o;
  }
  SphereCollider& Sphere(GameObject& o, float r, bool trigger = false) {
    auto& c = o.AddComponent<SphereCollider>();
    c.Radius(r);
    c.IsTrigger(trigger);
    return c;
  }
  BoxCollider& Box(GameObject& o, Vec3 size, bool trigger = false) {
    auto& c = o.AddComponent<BoxCollider>();
    c.Size(size);
    c.IsTrigger(trigger);
    return c;
  }
  Rigidbody& Body(GameObject& o, bool kinematic, bool gravity = true, float mass = 1) {
    auto& rb = o.AddComponent<Rigidbody>();
    rb.IsKinematic(kinematic);
    rb.UseGravity(gravity);
    rb.Mass(mass);
    return rb;
  }
  // Runs n fixed steps of 0.02 s (one frame each).
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Frames(1, 0.02);
  }

  PhysicsWorld* world = nullptr;
  std::vector<std::string> log;
};

}  // namespace pt::test
