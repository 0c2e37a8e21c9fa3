/*
 * Resolves the data directory once, when the system is built, and bases both the save-game package
 * and the preference store on that path.
 */
#include "platform/storage/StorageModule.h"

#include "platform/storage/DataDirectory.h"

namespace pt {

// saves_ is built from dir_, so dir_ must stay declared before it in the class.
StorageSystem::StorageSystem(const StorageConfig& config)
    : dir_(ResolveDataDirectory(config.dataDir)),
      version_(config.appVersion.empty() ? kDefaultAppVersion : config.appVersion),
      saves_(dir_) {}

StorageSystem* StorageSystem::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<StorageSystem>() : nullptr;
}

PreferenceStore& StorageSystem::Preferences() {
  if (!prefs_) prefs_ = std::make_unique<PreferenceStore>(dir_ + "/Preferences");
  return *prefs_;
}

StorageSystem& InstallStorage(Engine& engine, const StorageConfig& config) {
  return engine.AddSystem(std::make_unique<StorageSystem>(config));
}

}  // namespace pt
