/*
 * Defines the layers, then registers each behaviour's type under a string name.
 */
#include "game/util/UtilModule.h"

#include "game/util/BillboardRotation.h"
#include "game/util/BobAndPulse.h"
#include "game/util/DeactivateOverTime.h"
#include "game/util/DestroyTriggered.h"
#include "game/util/GameLayers.h"
#include "game/util/RotateThis.h"
#include "game/util/TakeSS.h"
#include "game/util/Test.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterGameUtilComponents() {
  DefineGameLayers();
  auto& r = ComponentRegistry::Get();
  // These strings are independent of the C++ class names: renaming a class leaves its registered
  // name as it was until the string changes too.
  r.Add<DeactivateOverTime>("DeactivateOverTime");
  r.Add<DestroyTriggered>("DestroyTriggered");
  r.Add<BillboardRotation>("BillboardRotation");
  r.Add<BobAndPulse>("BobAndPulse");
  r.Add<RotateThis>("RotateThis");
  r.Add<TakeSS>("TakeSS");
  r.Add<Test>("Test");
}

}  // namespace pt
