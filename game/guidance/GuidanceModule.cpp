/*
 * Defines the game layers, then adds HintsManager to the component registry under its scene-file
 * name.
 */
#include "game/guidance/GuidanceModule.h"

#include "game/guidance/HintsManager.h"
#include "game/util/GameLayers.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterGuidanceComponents() {
  DefineGameLayers();
  auto& r = ComponentRegistry::Get();
  r.Add<HintsManager>("HintsManager");
}

}  // namespace pt
