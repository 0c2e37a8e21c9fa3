#pragma once
// Entry point of the services layer. One ServicesSystem per engine owns the local SDKs, the
// analytics log and the callback queue it pumps at the start of every frame, so every SDK
// event reaches the game on the main thread inside the frame loop.
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/services/AccountSettings.h"
#include "platform/services/AdNetworkSimulator.h"
#include "platform/services/CallbackQueue.h"
#include "platform/services/Haptics.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/LocalSdks.h"
#include "platform/services/OverlayPresenter.h"

namespace pt {

struct ServicesConfig {
  std::string dataDir;              // resolved like the storage's (--data-dir or per-user)
  std::string accountSettingsPath;  // assets/config/services.json; empty: no account settings
  AdSimulatorSettings ads;
  std::string analyticsFileName = "analytics.jsonl";
};

class ServicesSystem final : public System {
 public:
  ServicesSystem(const ServicesConfig& config, AccountSettings accounts);
  ~ServicesSystem() override;
  // The current engine's services, or null (levels also run without them).
  static ServicesSystem* Find();

  void OnFrameBegin(Engine& engine) override;

  const AccountSettings& Accounts() const { return accounts_; }
  const std::string& DataDirectory() const { return dataDir_; }
  // Made on first use and kept in the data directory.
  const std::string& DeviceUniqueIdentifier();

  AdNetworkSimulator& Ads() { return *ads_; }
  LocalAnalytics& Analytics() { return *analytics_; }
  LocalPublisherKit& Publisher() { return *publisher_; }
  LocalAttribution& Attribution() { return *attribution_; }
  LocalSocial& Social() { return *social_; }
  LocalStoreReview& StoreReview() { return *review_; }
  Haptics& Haptic() { return *haptics_; }
  CallbackQueue& Queue() { return queue_; }
  JsonLinesLog& AnalyticsLog() { return *log_; }
  HeadlessPresenter& Headless() { return headless_; }
  // Replaces the overlay presenter (the windowed one, once the UI layer offers it).
  void SetPresenter(OverlayPresenter& presenter);

 private:
  std::string dataDir_;
  AccountSettings accounts_;
  std::string deviceId_;
  double now_ = 0;
  CallbackQueue queue_;
  HeadlessPresenter headless_;
  std::unique_ptr<JsonLinesLog> log_;
  std::unique_ptr<AdNetworkSimulator> ads_;
  std::unique_ptr<LocalAnalytics> analytics_;
  std::unique_ptr<LocalPublisherKit> publisher_;
  std::unique_ptr<LocalAttribution> attribution_;
  std::unique_ptr<LocalSocial> social_;
  std::unique_ptr<LocalStoreReview> review_;
  std::unique_ptr<Haptics> haptics_;
};

// Reads the account settings and adds the ServicesSystem. Returns null with a message naming
// the file and the setting when the account settings are malformed.
ServicesSystem* InstallServices(Engine& engine, const ServicesConfig& config, std::string& error);
// A transient haptic pulse through the current engine's services; nothing without them.
// intensity and sharpness in [0, 1].
void PlayHapticPulse(float intensity, float sharpness);

// Adds the services' component types (the attribution agent) to the registry.
void RegisterServicesComponents();

}  // namespace pt
