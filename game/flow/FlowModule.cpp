/*
 * Defines the game's layers, then adds four flow components to the shared registry under the names
 * by which scene files ask for them.
 */
#include "game/flow/FlowModule.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelDebugCanvas.h"
#include "game/flow/ObjectivesManager.h"
#include "game/flow/SaveManager.h"
#include "game/util/GameLayers.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterGameFlowComponents() {
  DefineGameLayers();
  auto& r = ComponentRegistry::Get();
  r.Add<SaveManager>("SaveManager");
  r.Add<GameManager>("GameManager");
  r.Add<ObjectivesManager>("ObjectivesManager");
  r.Add<LevelDebugCanvas>("LevelDebugCanvas");
}

}  // namespace pt
