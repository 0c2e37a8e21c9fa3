#pragma once
// Loads the progress record when created (boot scene), keeps it in SaveManager::data for the
// whole run and writes it at the save points: level advance, upgrade purchase, debug level
// change and every loss of focus. A version marker "Test_<version>" in the preference store
// makes a new application version start from a fresh record.
#include <memory>
#include <string>

#include "game/flow/SaveGameData.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace pt {

class SaveManager : public Component {
 public:
  // The one live record. Never null: before any SaveManager loads, a default record stands in,
  // so level scenes also run without the boot scene.
  static std::shared_ptr<pt::SaveGameData> data;

  bool delete_ = false;  // scene setting "delete": wipe progress and preferences at every start
  bool showTestingUI = false;
  Ref<GameObject> testingCanvas;
  // Set by the --testing-ui option: shows the testing canvas whatever the scene setting says.
  static bool forceTestingUI;

  static void Reflect(Fields<SaveManager>& f);

  // Writes data under "Data" now. Without a storage system (tools, some tests) nothing is written.
  // A failed write is tried again at the next save point; the first failure of a run of them
  // gives one warning and one HUD notice (kNotSavedNotice), shown by the level's game manager.
  static void SaveGameData();
  // True while the last save failed.
  static bool SaveFailing() { return saveFailing_; }
  // The notice waiting for a game manager to show it, cleared by the call ("" when none).
  static std::string TakePendingNotice();
  static constexpr const char* kNotSavedNotice = "Progress not saved! Retrying...";
  // The record's identifier and the version key of this build.
  static constexpr const char* kRecordId = "Data";
  static constexpr const char* kVersionKeyPrefix = "Test_";  // followed by the app version
  static std::string VersionKey();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFocus(bool focused) override;

  // Shows the testing canvas when showTestingUI (or forceTestingUI) is set, hides it otherwise.
  void HandleSceneLoaded();

 private:
  void Load();
  int sceneLoadedId_ = 0;
  static bool saveFailing_;
  static std::string pendingNotice_;
};

}  // namespace pt
