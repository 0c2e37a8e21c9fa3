/*
 * Defines the game layers, then registers the tutorial component under the name that scene files
 * use.
 */
#include "game/tutorial/TutorialModule.h"

#include "game/tutorial/TutorialManager.h"
#include "game/util/GameLayers.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterTutorialComponents() {
  DefineGameLayers();
  auto& r = ComponentRegistry::Get();
  r.Add<TutorialManager>("TutorialManager");
}

}  // namespace pt
