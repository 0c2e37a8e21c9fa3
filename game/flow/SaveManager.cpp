#include "game/flow/SaveManager.h"

#include "game/flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/StorageModule.h"

namespace pt {

std::shared_ptr<SaveGameData> SaveManager::data = std::make_shared<pt::SaveGameData>();
bool SaveManager::forceTestingUI = false;
bool SaveManager::saveFailing_ = false;
std::string SaveManager::pendingNotice_;

void SaveManager::Reflect(Fields<SaveManager>& f) {
  f.Field("delete", &SaveManager::delete_)
      .Field("showTestingUI", &SaveManager::showTestingUI)
      .Field("testingCanvas", &SaveManager::testingCanvas);
}

std::string SaveManager::VersionKey() {
  StorageSystem* s = StorageSystem::Find();
  return kVersionKeyPrefix + (s ? s->AppVersion() : std::string(StorageSystem::kDefaultAppVersion));
}

void SaveManager::OnCreate() {
  // Kept across loads for the focus-loss save and the scene-loaded handler.
  if (!gameObject().Parent()) Engine::Current().scenes().KeepAcrossLoads(gameObject());
  Load();
}

void SaveManager::Load() {
  StorageSystem* storage = StorageSystem::Find();
  if (!storage) {
    log::Warning("SaveManager: no storage; playing with a record that is never saved");
    data = std::make_shared<pt::SaveGameData>();
    return;
  }
  SaveGamePackage& saves = storage->SaveGames();
  PreferenceStore& prefs = storage->Preferences();
  if (delete_) {
    prefs.DeleteAll();
    saves.Delete(kRecordId);
  }
  const std::string key = VersionKey();
  if (!prefs.HasKey(key)) {
    // Only a readable store holding another version's marker shows that the record belongs to
    // another version. A store that is missing, was damaged (and moved aside) or could not be
    // written since (a full disk) says nothing about the version, on this start or any later
    // one: the record is kept rather than lost with it (it loads field by field, so an older
    // record is still usable).
    if (saves.Exists(kRecordId) && prefs.HasKeyStartingWith(kVersionKeyPrefix)) saves.Delete(kRecordId);
    prefs.DeleteAll();
    prefs.SetInt(key, 1);
  }
  SaveRecord record;
  // An unreadable record has been moved aside (with a warning) and play starts afresh.
  if (saves.Exists(kRecordId) && saves.Load(kRecordId, record) == LoadResult::Loaded)
    data = std::make_shared<pt::SaveGameData>(pt::SaveGameData::FromRecord(record));
  else
    data = std::make_shared<pt::SaveGameData>();
  // The level scenes are the build list's entries after the boot scene.
  const auto levels = static_cast<int32_t>(Engine::Current().scenes().BuildList().size()) - 1;
  if (std::string changes = data->ClampToRanges(levels > 0 ? levels : 0); !changes.empty())
    log::Warning("saved record '" + std::string(kRecordId) + "' held values out of range, reset: " + changes);
  saveFailing_ = false;
  pendingNotice_.clear();
}

void SaveManager::SaveGameData() {
  StorageSystem* storage = StorageSystem::Find();
  if (!storage || !data) return;
  std::string error;
  if (storage->SaveGames().Save(kRecordId, data->ToRecord(), &error)) {
    if (saveFailing_) log::Info("saved record '" + std::string(kRecordId) + "' written again");
    saveFailing_ = false;
    return;
  }
  if (saveFailing_) return;  // said once; the next save point tries again
  saveFailing_ = true;
  log::Warning(error + "; trying again at the next save point");
  if (GameManager* gm = GameManager::instance.Get())
    gm->ShowNotice(kNotSavedNotice);
  else
    pendingNotice_ = kNotSavedNotice;
}

std::string SaveManager::TakePendingNotice() {
  std::string n;
  n.swap(pendingNotice_);
  return n;
}

void SaveManager::OnEnable() {
  sceneLoadedId_ = Engine::Current().scenes().OnSceneLoaded.Add([this] { HandleSceneLoaded(); });
}

void SaveManager::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull(); e && sceneLoadedId_) e->scenes().OnSceneLoaded.Remove(sceneLoadedId_);
  sceneLoadedId_ = 0;
}

void SaveManager::OnFocus(bool focused) {
  if (!focused) SaveGameData();
}

void SaveManager::HandleSceneLoaded() {
  if (GameObject* canvas = testingCanvas.Get()) canvas->SetActive(showTestingUI || forceTestingUI);
}

}  // namespace pt
