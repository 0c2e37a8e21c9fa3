/*
 * Sets up the HUD in one call: the layers first, then the sprites, then four component types, each
 * registered under its class name for scene files.
 */
#include "game/ui/HudModule.h"

#include "game/ui/HudSprites.h"
#include "game/ui/LevelProgressUI.h"
#include "game/ui/StepLine.h"
#include "game/ui/UIController.h"
#include "game/ui/WorldLabel.h"
#include "game/util/GameLayers.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterHudComponents() {
  DefineGameLayers();
  DefineHudSprites();
  auto& r = ComponentRegistry::Get();
  r.Add<UIController>("UIController");
  r.Add<LevelProgressUI>("LevelProgressUI");
  r.Add<StepLine>("StepLine");
  r.Add<WorldLabel>("WorldLabel");
}

}  // namespace pt
