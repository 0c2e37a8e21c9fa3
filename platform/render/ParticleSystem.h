#pragma once
// Simple CPU particles drawn as camera-facing quads: continuous emission (rate per second
// times a multiplier) and bursts, with size and colour blended from start to end over each
// particle's lifetime, gravity and drag. Seeded, so a run repeats exactly.
#include <cstdint>
#include <vector>

#include "platform/core/Random.h"
#include "platform/data/Reflect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace pt {

class RenderSystem;

class ParticleSystem : public Component {
 public:
  bool playOnAwake = true;
  bool looping = true;
  float duration = 5;           // seconds of emission per cycle
  float emissionRate = 10;      // particles per second
  int32_t burstCount = 0;       // emitted at once when playing starts
  float startLifetime = 1;      // seconds
  float lifetimeVariation = 0;  // share of the lifetime, 0..1
  float startSpeed = 2;         // world units per second
  float startSize = 0.3f;
  float endSize = 0.3f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float gravity = 0;       // world units per second squared, downward
  float drag = 0;          // share of the velocity lost per second
  float shapeRadius = 0;   // particles start inside this sphere
  float spreadAngle = 25;  // full cone angle around the object's forward axis, degrees
  int32_t maxParticles = 200;
  bool worldSpace = true;  // particles stay where emitted when the object moves
  int32_t seed = 1;
  MaterialAsset material;  // null: the default unlit, alpha-blended material

  static void Reflect(Fields<ParticleSystem>& f);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnUpdate() override;

  // The material drawn with: this system's instance once made, else the shared one (null:
  // the render system's default particle material).
  const Material* DrawMaterial() const;
  // This system's own material, copied from the shared one (or the default) on first call.
  Material& MaterialInstance();

  // Starts (or restarts the emission of) the system; a burst is emitted at once.
  void Play();
  // Stops emitting; live particles fade out unless clear is true.
  void Stop(bool clear = false);
  bool IsPlaying() const { return playing_; }
  // Emits count particles now.
  void Emit(int count);
  void Clear() { particles_.clear(); }
  float EmissionRateMultiplier() const { return rateMultiplier_; }
  void EmissionRateMultiplier(float m) { rateMultiplier_ = m < 0 ? 0 : m; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  // Advances the simulation by dt seconds (OnUpdate does this with the frame time).
  void Simulate(float dt);

  struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
  };
  const std::vector<Particle>& Particles() const { return particles_; }
  // Size and colour of a particle at its age.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

 private:
  void EmitOne();
  std::vector<Particle> particles_;
  std::unique_ptr<Material> instance_;
  MaterialAsset instanceOf_;  // the shared material the instance was copied from
  Random random_;
  float rateMultiplier_ = 1;
  float emitCarry_ = 0;
  float cycleTime_ = 0;
  bool playing_ = false;
  RenderSystem* system_ = nullptr;  // the system it is registered with
};

}  // namespace pt
