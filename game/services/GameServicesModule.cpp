/*
 * Makes the plugin and ad managers available by name in the component registry, after defining the
 * game layers and registering the platform's service components.
 */
#include "game/services/GameServicesModule.h"

#include "game/services/AdsManager.h"
#include "game/services/PluginsManager.h"
#include "game/util/GameLayers.h"
#include "platform/data/Reflect.h"
#include "platform/services/ServicesModule.h"

namespace pt {

void RegisterGameServicesComponents() {
  DefineGameLayers();
  RegisterServicesComponents();
  auto& r = ComponentRegistry::Get();
  r.Add<PluginsManager>("PluginsManager");
  r.Add<AdsManager>("AdsManager");
}

}  // namespace pt
