// Physics step cost on a heavy level: 10,000 static snow trigger spheres (radius 1 on a 2.5-unit
// grid), one dynamic truck with a solid box and a plow trigger driving across them, and 20
// kinematic vehicles. Reports the median and p99 of single steps (trigger delivery included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "game/util/GameLayers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace pt {
namespace {

constexpr int kGrid = 100;  // 100 x 100 cells
constexpr float kSpace = 2.5f;

// Counts the snow it plows, like the truck's trigger handler would.
class PlowCounter : public Component {
 public:
  int begins = 0, ends = 0;
  void OnTriggerBegin(Collider&) override { ++begins; }
  void OnTriggerEnd(Collider&) override { ++ends; }
};

// Drives the truck back and forth along x with a velocity change every step.
class TruckDrive : public Component {
 public:
  float speed = 10, minX = -5, maxX = kGrid * kSpace + 5;
  float dir = 1;
  void OnPhysicsStep() override {
    auto* rb = gameObject().GetComponent<Rigidbody>();
    float x = transform().Position().x;
    if (x > maxX) dir = -1;
    if (x < minX) dir = 1;
    Vec3 v = rb->Velocity();
    rb->AddForce(Vec3(dir * speed - v.x, 0, -v.z), ForceMode::VelocityChange);
  }
};

// Kinematic vehicles circling by moving their transforms.
class Circler : public Component {
 public:
  Vec3 center{0};
  float radius = 5, angle = 0, speed = 0.5f;
  void OnPhysicsStep() override {
    angle += speed * 0.02f;
    transform().SetPose(center + Vec3(std::cos(angle) * radius, 0.75f, std::sin(angle) * radius),
                        AngleAxis(-angle * kRad2Deg, kUp));
  }
};

struct Level {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  PhysicsWorld* world = nullptr;
  GameObject* truck = nullptr;

  double firstStepMs = 0;  // building the objects is not counted; entering the world is

  Level(bool moving, bool vehiclesOnField) {
    DefineGameLayers();
    InstallPhysics(*engine);
    world = engine->GetSystem<PhysicsWorld>();
    Scene& s = engine->scenes().ActiveScene();
    GameObject& ground = s.CreateObject("Ground");
    ground.Layer(Layers::IndexOf("Ground"));
    ground.transform().Position(Vec3(kGrid * kSpace / 2, -0.5f, kGrid * kSpace / 2));
    ground.AddComponent<BoxCollider>().Size(Vec3(kGrid * kSpace + 100, 1, kGrid * kSpace + 100));

    GameObject& field = s.CreateObject("Field");
    int snow = Layers::IndexOf("SnowTrigger");
    for (int r = 0; r < kGrid; ++r)
      for (int c = 0; c < kGrid; ++c) {
        GameObject& cell = s.CreateObject("", &field);
        cell.Tag("SnowTrigger");
        cell.Layer(snow);
        cell.transform().LocalPosition(Vec3(c * kSpace, 0, r * kSpace));
        cell.transform().LocalScale(Vec3(2));
        auto& col = cell.AddComponent<SphereCollider>();  // radius 0.5 x scale 2 = 1
        col.IsTrigger(true);
      }

    GameObject& t = s.CreateObject("Truck");
    t.Layer(Layers::IndexOf("Player"));
    // Parked off the field when idle; on the middle row when moving.
    t.transform().Position(moving ? Vec3(-5, 1, kGrid * kSpace / 2) : Vec3(-40, 1, -40));
    auto& rb = t.AddComponent<Rigidbody>();
    rb.Mass(1200);
    rb.CenterOfMass(Vec3(0, -0.5f, 0));
    t.AddComponent<BoxCollider>().Size(Vec3(2, 1.5f, 4));
    GameObject& plow = s.CreateObject("Plow", &t);
    plow.transform().LocalPosition(Vec3(0, 0, 0));
    auto& trig = plow.AddComponent<BoxCollider>();
    trig.Size(Vec3(4, 2, 5));
    trig.IsTrigger(true);
    t.AddComponent<PlowCounter>();
    if (moving) t.AddComponent<TruckDrive>();
    truck = &t;

    int npc = Layers::IndexOf("NPCVehicle");
    for (int i = 0; i < 20; ++i) {
      GameObject& v = s.CreateObject("Vehicle");
      v.Layer(npc);
      auto& vb = v.AddComponent<Rigidbody>();
      vb.IsKinematic(true);
      v.AddComponent<BoxCollider>().Size(Vec3(2, 1.5f, 4));
      auto& circ = v.AddComponent<Circler>();
      // On the field: circling around points spread over it. Otherwise parked far off it.
      circ.center =
          vehiclesOnField ? Vec3(20 + (i % 5) * 50.0f, 0, 20 + (i / 5) * 50.0f) : Vec3(-100 - i * 10.0f, 0, -100);
      circ.speed = vehiclesOnField ? 0.5f : 0;
      circ.angle = i * 0.3f;
    }
    auto t0 = std::chrono::steady_clock::now();
    engine->Frame(0.02);  // the first step brings the 10,000 cells into the world
    firstStepMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (int i = 0; i < 50; ++i) engine->Frame(0.02);  // settle: landed truck, broadphase sorted
  }
};

void RunSteps(benchmark::State& state, bool moving, bool vehiclesOnField) {
  Level level(moving, vehiclesOnField);
  std::vector<double> us;
  us.reserve(1 << 16);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    level.engine->Frame(0.02);  // exactly one fixed step
    auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::sort(us.begin(), us.end());
  if (!us.empty()) {
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  }
  auto* pc = level.truck->GetComponent<PlowCounter>();
  state.counters["begins"] = pc->begins;
  state.counters["pairs"] = level.world->GetStats().triggerPairs;
  state.counters["first_step_ms"] = level.firstStepMs;
}

// Truck and all 20 vehicles driving over snow.
void BM_PhysicsStep_SnowField_Moving(benchmark::State& state) { RunSteps(state, true, true); }
// Only the truck over snow, the vehicles parked elsewhere.
void BM_PhysicsStep_SnowField_TruckOnly(benchmark::State& state) { RunSteps(state, true, false); }
// Nothing near the triggers.
void BM_PhysicsStep_SnowField_Idle(benchmark::State& state) { RunSteps(state, false, false); }

// The vehicles' look-ahead: 20 sphere casts (radius 3, length 3) over the snow field, which the
// mask leaves out, plus the same casts seeing the snow triggers too.
void SphereCasts(benchmark::State& state, bool withSnow) {
  Level level(true, true);
  LayerMask mask = withSnow ? LayerMask::Everything() : LayerMask::Of({"Player", "NPCVehicle", "Obstacle"});
  QueryTriggers q = withSnow ? QueryTriggers::Collide : QueryTriggers::Ignore;
  int hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      RaycastHit hit;
      Vec3 from(20 + (i % 5) * 50.0f, 1, 20 + (i / 5) * 50.0f);
      hits += level.world->SphereCast(from, 3, Vec3(1, 0, 0), hit, 3, mask, q);
    }
  }
  state.counters["hits_per_batch"] = static_cast<double>(hits) / std::max<int64_t>(1, state.iterations());
}
void BM_SphereCast20_SnowMasked(benchmark::State& state) { SphereCasts(state, false); }
void BM_SphereCast20_SnowHit(benchmark::State& state) { SphereCasts(state, true); }
BENCHMARK(BM_SphereCast20_SnowMasked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SphereCast20_SnowHit)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PhysicsStep_SnowField_Moving)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_PhysicsStep_SnowField_TruckOnly)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_PhysicsStep_SnowField_Idle)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace pt
