#pragma once
// The testers' level switcher: next / previous level and free money, on a canvas that survives
// scene loads. Any level change finishes the tutorial, saves, fades to black and loads the level.
#include <cstdint>

#include "platform/data/Reflect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace pt {

class LevelDebugCanvas : public Component {
 public:
  Ref<Text> levelName;

  void NextLevel();
  void PreviousLevel();
  void GetMoney(int32_t moneyAmount);

  // The level after / before `level` in the switcher's cycle: 8 -> 2 forward, 1 -> 8 back.
  static int32_t Next(int32_t level) { return level >= 8 ? 2 : level + 1; }
  static int32_t Previous(int32_t level) { return level <= 1 ? 8 : level - 1; }
  // A level change's first two steps: all six unlock flags of the record set, and the record
  // saved. The command line's --level N (N >= 2) starts a level the same way.
  static void FinishTutorialAndSave();
  // Forgets that a switcher was kept (a new run or a test).
  static void ResetForTests() { created = false; }

  static void Reflect(Fields<LevelDebugCanvas>& f);
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ChangeLevel();
  void HandleSceneLoaded();
  static bool created;
  bool duplicate_ = false;
  int sceneLoadedId_ = 0;
};

}  // namespace pt
