/*
 * Steps the saved level number and reloads the game at that level. The two level buttons write the
 * new number into the shared save record first, since ChangeLevel saves that record and then takes
 * the scene to load from it. One static flag keeps a single canvas across scene loads, and its
 * scene-loaded handler refreshes the level name.
 */
#include "game/flow/LevelDebugCanvas.h"

#include "game/flow/GameManager.h"
#include "game/flow/SaveManager.h"
#include "platform/routine/Tween.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"

namespace pt {

bool LevelDebugCanvas::created = false;

// duplicate_ is set before Destroy because OnEnable tests it, so a second canvas does not
// subscribe to scene loads.
void LevelDebugCanvas::OnCreate() {
  if (created) {
    duplicate_ = true;
    Engine::Current().scenes().Destroy(gameObject());
    return;
  }
  Engine::Current().scenes().KeepAcrossLoads(gameObject());
  created = true;
}

void LevelDebugCanvas::OnEnable() {
  if (duplicate_) return;
  sceneLoadedId_ = Engine::Current().scenes().OnSceneLoaded.Add([this] { HandleSceneLoaded(); });
}

// An id of 0 means no subscription, which is how a duplicate passes through here.
void LevelDebugCanvas::OnDisable() {
  if (sceneLoadedId_) Engine::Current().scenes().OnSceneLoaded.Remove(sceneLoadedId_);
  sceneLoadedId_ = 0;
}

void LevelDebugCanvas::HandleSceneLoaded() {
  if (Text* t = levelName.Get()) t->text = Engine::Current().scenes().ActiveSceneName();
}

void LevelDebugCanvas::NextLevel() {
  SaveManager::data->currentLevel = Next(SaveManager::data->currentLevel);
  ChangeLevel();
}

void LevelDebugCanvas::PreviousLevel() {
  SaveManager::data->currentLevel = Previous(SaveManager::data->currentLevel);
  ChangeLevel();
}

void LevelDebugCanvas::FinishTutorialAndSave() {
  if (!SaveManager::data) return;
  auto& d = *SaveManager::data;
  d.toll_3_Unlocked = d.allTollsUnlocked = d.sellUnlocked = d.shopUnlocked = d.toll_1_Unlocked = d.toll_2_Unlocked =
      true;
  SaveManager::SaveGameData();
}

void LevelDebugCanvas::ChangeLevel() {
  FinishTutorialAndSave();
  // Copied by value, so the scene loaded after the 1.5 second fade is the one chosen now, even if
  // the record changes meanwhile.
  int32_t level = SaveManager::data->currentLevel;
  auto load = [level] { Engine::Current().scenes().LoadScene(level); };
  GameObject* canvas = Engine::Current().scenes().FindByName("Screen Fade Canvas", true);
  Image* fade = canvas ? canvas->GetComponentInChildren<Image>(true) : nullptr;
  if (!fade) {
    load();
    return;
  }
  // A level's own fade-in still running would hide the image when it ends, mid fade-out.
  tween::Kill(fade);
  fade->gameObject().SetActive(true);
  // Starts from the image's present colour, so a half-dark screen goes on darkening without a
  // jump.
  tween::ColorTo(fade, fade->Token(), fade->color, Color{0, 0, 0, 1}, 1.5f, [fade](const Color& c) {
    fade->color = c;
  }).OnComplete(load);
}

void LevelDebugCanvas::GetMoney(int32_t moneyAmount) {
  if (GameManager* gm = GameManager::instance.Get())
    gm->CurrentCoinAmount(GameManager::AddCoins(gm->CurrentCoinAmount(), moneyAmount));
}

void LevelDebugCanvas::Reflect(Fields<LevelDebugCanvas>& f) {
  f.Field("levelName", &LevelDebugCanvas::levelName)
      .Action("NextLevel", &LevelDebugCanvas::NextLevel)
      .Action("PreviousLevel", &LevelDebugCanvas::PreviousLevel)
      .Action("GetMoney", &LevelDebugCanvas::GetMoney);
}

}  // namespace pt
