/*
 * Ties the local SDKs to one clock and one callback queue and hands them to the engine as a
 * system. InstallServices builds it, OnFrameBegin moves the clock and then releases queued
 * callbacks, and Find gives callers the current engine's instance or null.
 */
#include "platform/services/ServicesModule.h"

#include "platform/data/Reflect.h"
#include "platform/services/DeviceId.h"
#include "platform/storage/DataDirectory.h"

namespace pt {

ServicesSystem::ServicesSystem(const ServicesConfig& config, AccountSettings accounts)
    : dataDir_(ResolveDataDirectory(config.dataDir)), accounts_(std::move(accounts)) {
  // Captures this, not a value: each log line or pulse reads the time current at that moment.
  auto now = [this] { return now_; };
  log_ = std::make_unique<JsonLinesLog>(dataDir_ + "/" + config.analyticsFileName, now);
  ads_ = std::make_unique<AdNetworkSimulator>(queue_, headless_, config.ads);
  analytics_ = std::make_unique<LocalAnalytics>(*log_);
  publisher_ = std::make_unique<LocalPublisherKit>(*log_);
  attribution_ = std::make_unique<LocalAttribution>();
  social_ = std::make_unique<LocalSocial>(queue_);
  review_ = std::make_unique<LocalStoreReview>(queue_, headless_, dataDir_ + "/StoreReview");
  haptics_ = std::make_unique<Haptics>(now);
}

ServicesSystem::~ServicesSystem() = default;

ServicesSystem* ServicesSystem::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetSystem<ServicesSystem>() : nullptr;
}

void ServicesSystem::OnFrameBegin(Engine& engine) {
  // Set before the pump, so a callback due at 2.5 and run at 2.51 logs 2.51, not the previous
  // frame's time.
  now_ = engine.clock().UnscaledTime();
  queue_.Pump(now_);
}

const std::string& ServicesSystem::DeviceUniqueIdentifier() {
  // A loaded identifier has 32 digits, so empty means not loaded yet; the file is read once per
  // run.
  if (deviceId_.empty()) deviceId_ = LoadOrCreateDeviceId(dataDir_);
  return deviceId_;
}

void ServicesSystem::SetPresenter(OverlayPresenter& presenter) {
  ads_->SetPresenter(presenter);
  // Kept by address: the presenter must outlive its use here.
  review_->SetPresenter(presenter);
}

ServicesSystem* InstallServices(Engine& engine, const ServicesConfig& config, std::string& error) {
  AccountSettings accounts;
  // Fails before AddSystem, leaving the engine without services; an empty path keeps default
  // accounts.
  if (!config.accountSettingsPath.empty() && !LoadAccountSettings(config.accountSettingsPath, accounts, error))
    return nullptr;
  return &engine.AddSystem(std::make_unique<ServicesSystem>(config, std::move(accounts)));
}

void PlayHapticPulse(float intensity, float sharpness) {
  if (ServicesSystem* s = ServicesSystem::Find()) s->Haptic().TransientPulse(intensity, sharpness);
}

void RegisterServicesComponents() { ComponentRegistry::Get().Add<AttributionAgent>("AttributionAgent"); }

}  // namespace pt
