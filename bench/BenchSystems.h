#pragma once
// The game's systems a benchmark names, installed as the app installs them (InstallStandardSystems,
// in the game's order), with no sound device; and a shipped level loaded into them.
#include <string>
#include <vector>

#include "game/flow/SaveManager.h"
#include "platform/boot/StandardSystems.h"
#include "platform/data/AssetDatabase.h"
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

// Loads a shipped level scene from `db` (the game's assets) without the boot scene, whose
// services are not part of a level's frame, as the saved level. False with a message.
inline bool LoadShippedLevel(Engine& engine, AssetDatabase& db, int level, std::string& error) {
  std::vector<std::string> list;
  if (!db.LoadBuildList(list, error)) return false;
  list[0] = "";
  engine.scenes().SetBuildList(list);
  engine.scenes().SetLoader([&db](Scene& s, const std::string& entry, std::string& err) {
    return entry.empty() || db.LoadScene(s, entry, err);
  });
  SaveManager::data->currentLevel = level;
  if (engine.scenes().LoadSceneNow(level)) return true;
  error = engine.scenes().LastError();
  return false;
}

}  // namespace pt
