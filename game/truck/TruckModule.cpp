/*
 * Ties the truck's component classes to the names under which scene files refer to them, after
 * defining the game layers. It has to run before a scene that uses these components is loaded.
 * Changing a quoted name breaks the scenes that contain it.
 */
#include "game/truck/TruckModule.h"

#include "game/truck/Collectible.h"
#include "game/truck/CollectiblesManager.h"
#include "game/truck/CrackedCrate.h"
#include "game/truck/HideWhileParked.h"
#include "game/truck/OccluderFade.h"
#include "game/truck/PlayerCarController.h"
#include "game/truck/SmoothFollow.h"
#include "game/truck/UpgradeManager.h"
#include "game/util/GameLayers.h"
#include "platform/data/Reflect.h"

namespace pt {

void RegisterTruckComponents() {
  DefineGameLayers();
  auto& r = ComponentRegistry::Get();
  r.Add<PlayerCarController>("PlayerCarController");
  r.Add<SmoothFollow>("SmoothFollow");
  r.Add<UpgradeManager>("UpgradeManager");
  r.Add<Collectible>("Collectible");
  r.Add<CollectiblesManager>("CollectiblesManager");
  r.Add<CrackedCrate>("CrackedCrate");
  r.Add<OccluderFade>("OccluderFade");
  r.Add<HideWhileParked>("HideWhileParked");
}

}  // namespace pt
