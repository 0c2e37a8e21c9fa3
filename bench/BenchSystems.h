#pragma once
// The game's systems a benchmark names, installed as the app installs them (InstallStandardSystems,
// in the game's order), with no sound device.
#include <string>

#include "platform/boot/StandardSystems.h"
#include "platform/scene/Engine.h"

namespace pt {

inline StandardSystemsOptions BenchSystems(Systems systems) {
  StandardSystemsOptions o;
  o.systems = systems;
  return o;
}
// The benchmarks' sets cannot fail (no account settings, no score, the renderer asked for has a
// context that started); a failure shows as the missing system.
inline StandardSystems InstallBenchSystems(Engine& engine, const StandardSystemsOptions& options) {
  std::string error;
  return InstallStandardSystems(engine, options, error);
}
inline StandardSystems InstallBenchSystems(Engine& engine, Systems systems) {
  return InstallBenchSystems(engine, BenchSystems(systems));
}

}  // namespace pt
