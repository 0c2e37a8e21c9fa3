/*
 * Runs the install functions of the requested systems in sequence and gathers the resulting
 * pointers in one struct. Flags choose the optional systems, while routines and tweens go in
 * regardless. Services, audio and the renderer can fail: the first to come back null is recorded
 * in failed and ends the run, and whatever was installed before it stays in the engine.
 */
#include "platform/boot/StandardSystems.h"

#include "platform/input/InputModule.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/routine/RoutineModule.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/routine/Tween.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"

namespace pt {

StandardSystems InstallStandardSystems(Engine& engine, const StandardSystemsOptions& o, std::string& error) {
  StandardSystems s;
  if (Has(o.systems, Systems::Input)) s.input = &InstallInput(engine);
  InstallRoutines(engine);
  s.routines = engine.GetSystem<RoutineScheduler>();
  s.tweens = engine.GetSystem<TweenManager>();
  if (Has(o.systems, Systems::Physics)) {
    InstallPhysics(engine);
    s.physics = engine.GetSystem<PhysicsWorld>();
  }
  if (Has(o.systems, Systems::Nav)) s.nav = &InstallNav(engine);
  if (Has(o.systems, Systems::Storage)) s.storage = &InstallStorage(engine, o.storage);
  if (Has(o.systems, Systems::Services)) {
    ServicesConfig services = o.services;
    // The options are const, so the default goes into a copy. The storage folder is used even when
    // the Storage flag is off.
    if (services.dataDir.empty()) services.dataDir = o.storage.dataDir;
    s.services = InstallServices(engine, services, error);
    if (!s.services) {
      s.failed = Systems::Services;
      return s;
    }
  }
  if (Has(o.systems, Systems::Audio)) {
    // Calling an empty std::function would throw, so an unset audioDevice passes null instead.
    s.audio =
        InstallAudio(engine, o.audio, o.musicScore, error, o.audioDevice ? o.audioDevice(o.audio.sampleRate) : nullptr);
    if (!s.audio) {
      s.failed = Systems::Audio;
      return s;
    }
  }
  if (Has(o.systems, Systems::Render)) {
    s.render = InstallRender(engine, o.render, &error);
    if (!s.render) {
      s.failed = Systems::Render;
      return s;
    }
  }
  if (Has(o.systems, Systems::Ui)) {
    s.ui = &InstallUi(engine);
    s.ui->BundledFont(o.uiFont);
  }
  return s;
}

}  // namespace pt
