/*
 * Prepares what HUD scenes refer to: layers and sprites first, then four components entered in the
 * registry by name. Each add follows a lookup, so a repeated call leaves the existing entries
 * alone.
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
  if (!r.Find("UIController")) r.Add<UIController>("UIController");
  if (!r.Find("LevelProgressUI")) r.Add<LevelProgressUI>("LevelProgressUI");
  if (!r.Find("StepLine")) r.Add<StepLine>("StepLine");
  if (!r.Find("WorldLabel")) r.Add<WorldLabel>("WorldLabel");
}

}  // namespace pt
