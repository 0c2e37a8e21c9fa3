#pragma once
// The engine's systems, installed in the one order the game runs them in. Systems run their
// hooks of a frame in the order they were added, so this order is part of how the game plays:
//   input (a frame starts by applying the input that arrived), routines, tweens, physics,
//   navigation, storage, services, audio, the renderer (after the layers whose late updates
//   move things, so the camera rig comes last), the UI (its canvases draw over the scene).
// The app installs all of them; tests, benchmarks and tools leave out what they do not need.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/services/ServicesModule.h"
#include "platform/storage/StorageModule.h"

namespace pt {

class Engine;
class InputSystem;
class NavSystem;
class PhysicsWorld;
class RenderSystem;
class RoutineScheduler;
class TweenManager;
class UiSystem;

// The optional systems (routines and tweens are always installed), as a set of flags.
enum class Systems : uint32_t {
  None = 0,
  Input = 1u << 0,
  Physics = 1u << 1,
  Nav = 1u << 2,
  Storage = 1u << 3,
  Services = 1u << 4,
  Audio = 1u << 5,
  Render = 1u << 6,
  Ui = 1u << 7,
  All = (1u << 8) - 1,  // every flag above
};
constexpr Systems operator|(Systems a, Systems b) {
  return static_cast<Systems>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool Has(Systems set, Systems s) { return (static_cast<uint32_t>(set) & static_cast<uint32_t>(s)) != 0; }

struct StandardSystemsOptions {
  Systems systems = Systems::All;
  StorageConfig storage;
  // An empty dataDir takes the storage's.
  ServicesConfig services;
  AudioConfig audio;
  // Opens the sound device at the sample rate; none: no device (headless runs, tests, tools).
  std::function<std::unique_ptr<AudioDevice>(int sampleRate)> audioDevice;
  std::string musicScore;  // the score the "Music" clip is made from; empty: no music
  std::string uiFont;      // the font in the assets, for a system without one of its own
  // A context to draw with (the GL backend) or none (the null backend), and the screen size.
  RenderInstallOptions render;
};

// What was installed (null: left out, or not reached after a failure).
struct StandardSystems {
  InputSystem* input = nullptr;
  RoutineScheduler* routines = nullptr;
  TweenManager* tweens = nullptr;
  PhysicsWorld* physics = nullptr;
  NavSystem* nav = nullptr;
  StorageSystem* storage = nullptr;
  ServicesSystem* services = nullptr;
  AudioSystem* audio = nullptr;
  RenderSystem* render = nullptr;
  UiSystem* ui = nullptr;
  // The system that could not start (malformed account settings or music score, a GL backend
  // that cannot start); the ones after it are not installed. None when all started.
  Systems failed = Systems::None;
  bool ok() const { return failed == Systems::None; }
};

// Adds the systems `options` names to an engine that has none yet, in the order above. On a
// failure, stops there with a message naming the file and setting (or the renderer) in error.
StandardSystems InstallStandardSystems(Engine& engine, const StandardSystemsOptions& options, std::string& error);

}  // namespace pt
