#pragma once
// The start-up components of the boot scene: SaveManager, PluginsManager and AdsManager.
namespace pt {

// Adds SaveManager, PluginsManager and AdsManager to the component registry.
void RegisterGameServicesComponents();

}  // namespace pt
