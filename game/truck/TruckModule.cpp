#include "game/truck/TruckModule.h"

#include "game/truck/PlayerCarController.h"
#include "game/truck/SmoothFollow.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterTruckComponents() {
  auto& r = ComponentRegistry::Get();
  if (r.Find("PlayerCarController")) return;
  r.Add<PlayerCarController>("PlayerCarController");
  if (!r.Find("SmoothFollow")) r.Add<SmoothFollow>("SmoothFollow");
}

}  // namespace pt
