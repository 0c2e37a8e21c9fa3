#pragma once
// Entry point of the storage layer: one StorageSystem per engine owns the data directory, the
// save-game package and the preference store.
#include <memory>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveGamePackage.h"

namespace pt {

struct StorageConfig {
  std::string dataDir;     // the --data-dir option; empty: the per-user directory
  std::string appVersion;  // the application's version string; empty: this build's
};

class StorageSystem final : public System {
 public:
  explicit StorageSystem(const StorageConfig& config);
  // The current engine's storage, or null (tests and tools may run without one).
  static StorageSystem* Find();

  const std::string& DataDirectory() const { return dir_; }
  // The application's version string (the progress record's version marker uses it).
  const std::string& AppVersion() const { return version_; }
  static constexpr const char* kDefaultAppVersion = PT_APP_VERSION;
  SaveGamePackage& SaveGames() { return saves_; }
  // Opened on first use, so a run that never touches preferences never reads the file.
  PreferenceStore& Preferences();

 private:
  std::string dir_;
  std::string version_;
  SaveGamePackage saves_;
  std::unique_ptr<PreferenceStore> prefs_;
};

// Adds the StorageSystem. Creates nothing on disk until something is written.
StorageSystem& InstallStorage(Engine& engine, const StorageConfig& config);

}  // namespace pt
