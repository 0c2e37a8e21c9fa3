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
  if (r.Find("PlayerCarController")) return;
  r.Add<PlayerCarController>("PlayerCarController");
  if (!r.Find("SmoothFollow")) r.Add<SmoothFollow>("SmoothFollow");
  if (!r.Find("UpgradeManager")) r.Add<UpgradeManager>("UpgradeManager");
  if (!r.Find("Collectible")) r.Add<Collectible>("Collectible");
  if (!r.Find("CollectiblesManager")) r.Add<CollectiblesManager>("CollectiblesManager");
  if (!r.Find("CrackedCrate")) r.Add<CrackedCrate>("CrackedCrate");
  if (!r.Find("OccluderFade")) r.Add<OccluderFade>("OccluderFade");
  if (!r.Find("HideWhileParked")) r.Add<HideWhileParked>("HideWhileParked");
}

}  // namespace pt
