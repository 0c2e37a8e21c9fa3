#pragma once
// The start-up components of the boot scene: PluginsManager and AdsManager (SaveManager, on
// the same scene, is the flow folder's).
namespace pt {

// Adds the platform's service components, PluginsManager and AdsManager to the component
// registry (idempotent).
void RegisterGameServicesComponents();

}  // namespace pt
