#include "game/flow/FlowModule.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelDebugCanvas.h"
#include "game/flow/ObjectivesManager.h"
#include "game/guidance/HintsManager.h"
#include "game/ui/WorldLabel.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterGameFlowComponents() {
  auto& r = ComponentRegistry::Get();
  if (r.Find("GameManager")) return;
  r.Add<GameManager>("GameManager");
  r.Add<ObjectivesManager>("ObjectivesManager");
  r.Add<LevelDebugCanvas>("LevelDebugCanvas");
  r.Add<HintsManager>("HintsManager");
  r.Add<WorldLabel>("WorldLabel");
}

}  // namespace pt
