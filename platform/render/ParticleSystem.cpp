/*
 * Simulates particles on the CPU and keeps them in one vector for the renderer to read. Each frame
 * OnUpdate passes the clock's delta to Simulate, which moves and ages the live particles, removes
 * expired ones and then emits new ones through Emit and EmitOne. Play and Stop switch only the
 * emission, so particles already alive go on moving after a stop. Random draws come from one
 * generator, which must be seeded before the first emission.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Registration.h"
#include "platform/render/RenderCodecs.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace pt {

void ParticleSystem::Reflect(Fields<ParticleSystem>& f) {
  f.Field("playOnAwake", &ParticleSystem::playOnAwake);
  f.Field("looping", &ParticleSystem::looping);
  f.Field("duration", &ParticleSystem::duration);
  f.Field("emissionRate", &ParticleSystem::emissionRate);
  f.Field("burstCount", &ParticleSystem::burstCount);
  f.Field("startLifetime", &ParticleSystem::startLifetime);
  f.Field("lifetimeVariation", &ParticleSystem::lifetimeVariation);
  f.Field("startSpeed", &ParticleSystem::startSpeed);
  f.Field("startSize", &ParticleSystem::startSize);
  f.Field("endSize", &ParticleSystem::endSize);
  f.Field("startColor", &ParticleSystem::startColor);
  f.Field("endColor", &ParticleSystem::endColor);
  f.Field("gravity", &ParticleSystem::gravity);
  f.Field("drag", &ParticleSystem::drag);
  f.Field("shapeRadius", &ParticleSystem::shapeRadius);
  f.Field("spreadAngle", &ParticleSystem::spreadAngle);
  f.Field("maxParticles", &ParticleSystem::maxParticles);
  f.Field("worldSpace", &ParticleSystem::worldSpace);
  f.Field("seed", &ParticleSystem::seed);
  f.Field("material", &ParticleSystem::material);
}

void ParticleSystem::OnCreate() {
  // Seeding comes before Play, because a burst there already draws random numbers.
  random_.Seed(static_cast<uint64_t>(seed));
  if (playOnAwake) Play();
}

// Does nothing if already registered. Unregistering clears system_, so OnDisable followed by
// OnDestroy removes the component once.
void ParticleSystem::OnEnable() { detail::RegisterWithRenderer(this, system_); }
void ParticleSystem::OnDisable() { detail::UnregisterFromRenderer(this, system_); }
void ParticleSystem::OnDestroy() { detail::UnregisterFromRenderer(this, system_); }

void ParticleSystem::OnUpdate() {
  if (Engine* e = Engine::CurrentOrNull()) Simulate(e->clock().DeltaTime());
}

const Material* ParticleSystem::DrawMaterial() const {
  // The instance counts only while the shared material is the one it was copied from; assigning
  // another makes drawing fall back to that one.
  if (instance_ && instanceOf_ == material) return instance_.get();
  if (material) return material.get();
  RenderSystem* sys = RenderSystem::Find();
  return sys ? &sys->DefaultParticleMaterial() : nullptr;
}

Material& ParticleSystem::MaterialInstance() {
  // The first test is needed because material and instanceOf_ are both null at the start and would
  // compare equal. Replacing the instance destroys the old one, so do not keep the returned
  // reference across a material change.
  if (!instance_ || instanceOf_ != material) {
    // A new shared material (from code or data) starts a new instance.
    const Material* from = material.get();
    RenderSystem* sys = RenderSystem::Find();
    if (!from && sys) from = &sys->DefaultParticleMaterial();
    instance_ = from ? std::make_unique<Material>(*from) : std::make_unique<Material>(ShaderId::Unlit);
    instanceOf_ = material;
  }
  return *instance_;
}

void ParticleSystem::Play() {
  playing_ = true;
  cycleTime_ = 0;
  emitCarry_ = 0;
  if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // At the cap the particle is dropped, not postponed. A negative maxParticles counts as 0.
  if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) return;
  Particle p;
  // A direction inside the cone around forward, a start point inside the sphere.
  float half = std::clamp(spreadAngle, 0.0f, 360.0f) * 0.5f;
  // spreadAngle is the full cone, so 25 gives tilts from 0 to 12.5 degrees and 360 reaches every
  // direction.
  float tilt = random_.Range(0.0f, half);
  float spin = random_.Range(0.0f, 360.0f);
  Vec3 local = AngleAxis(spin, kForward) * (AngleAxis(tilt, kRight) * kForward);
  Vec3 offset{0};
  if (shapeRadius > 0)
    offset = Vec3(random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f)) * shapeRadius;
  // World-space particles take the object's position and rotation once, here; local ones keep
  // object-relative values.
  if (worldSpace) {
    const Transform& t = transform();
    p.position = t.Position() + t.Rotation() * offset;
    p.velocity = t.Rotation() * local * startSpeed;
  } else {
    p.position = offset;
    p.velocity = local * startSpeed;
  }
  float v = std::clamp(lifetimeVariation, 0.0f, 1.0f);
  // With startLifetime 2 and variation 0.5 the result lies between 1 and 2 seconds. The floor
  // keeps age / lifetime from dividing by zero.
  p.lifetime = std::max(1e-3f, startLifetime * (1 - random_.Range(0.0f, v)));
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    // Drag 0.5 over 0.1 s keeps 0.95 of the velocity. The clamp stops a large drag * dt from
    // reversing the motion.
    if (drag > 0) p.velocity *= std::max(0.0f, 1 - drag * dt);
    p.position += p.velocity * dt;
  }
  // Expired particles go before emission, which frees their places under maxParticles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  cycleTime_ += dt;
  // The fraction is carried between steps: at rate 10 and dt 0.016 each step adds 0.16, so the
  // seventh reaches 1.12, emits one and keeps 0.12.
  emitCarry_ += emissionRate * rateMultiplier_ * dt;
  int n = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(n);
  Emit(n);
  if (cycleTime_ >= duration) {
    // Looping keeps the overshoot, so 5.01 of a 5 second cycle becomes 0.01, and does not repeat
    // the burst. The minimum divisor avoids a NaN from a zero duration.
    if (looping)
      cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
    else
      playing_ = false;
  }
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return LerpUnclamped(startSize, endSize, Clamp01(p.age / p.lifetime));
}

Color ParticleSystem::ColorOf(const Particle& p) const { return Lerp(startColor, endColor, p.age / p.lifetime); }

}  // namespace pt
