#include "game/tutorial/TutorialModule.h"

#include "game/tutorial/TutorialManager.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterTutorialComponents() {
  auto& r = ComponentRegistry::Get();
  if (!r.Find("TutorialManager")) r.Add<TutorialManager>("TutorialManager");
}

}  // namespace pt
