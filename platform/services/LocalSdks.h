#pragma once
// The attribution SDK, the social SDK and the app store's in-app review, each an interface
// with a local implementation that logs the operation and completes its callbacks on the main
// thread (through the callback queue). Secrets (the app token) are never logged.
#include <functional>
#include <memory>
#include <string>

#include "platform/services/CallbackQueue.h"
#include "platform/services/OverlayPresenter.h"
#include "platform/scene/Component.h"

namespace pt {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Suppress };

struct AttributionConfig {
  std::string appToken;
  AttributionEnvironment environment = AttributionEnvironment::Production;
  bool allowSuppressLogLevel = false;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  bool sendInBackground = false;
};

// The attribution SDK's scene component; the SDK needs one in the scene to run.
class AttributionAgent : public Component {};

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual void Start(const AttributionConfig& config) = 0;
  virtual bool Started() const = 0;
};

class SocialService {
 public:
  virtual ~SocialService() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Initialize(std::function<void()> onDone) = 0;
  virtual void ActivateApp() = 0;
};

// A ticket for one review flow.
struct ReviewInfo {
  int id = 0;
};
enum class ReviewError { NoError, Busy };

class StoreReviewService {
 public:
  virtual ~StoreReviewService() = default;
  // Asynchronous: done(error, ticket) later on the main thread.
  virtual void RequestReviewFlow(std::function<void(ReviewError, std::shared_ptr<ReviewInfo>)> done) = 0;
  // Asynchronous: shows the prompt for the ticket; done() when it has ended.
  virtual void LaunchReviewFlow(std::shared_ptr<ReviewInfo> ticket, std::function<void()> done) = 0;
};

class LocalAttribution final : public AttributionService {
 public:
  void Start(const AttributionConfig& config) override;
  bool Started() const override { return started_; }
  const AttributionConfig& Config() const { return config_; }

 private:
  AttributionConfig config_;
  bool started_ = false;
};

class LocalSocial final : public SocialService {
 public:
  explicit LocalSocial(CallbackQueue& q) : queue_(q) {}
  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> onDone) override;
  void ActivateApp() override;
  int Activations() const { return activations_; }

 private:
  CallbackQueue& queue_;
  bool initialized_ = false;
  int activations_ = 0;
};

// The review prompt is the presenter's "rate us" dialog; one flow at a time. Like a real
// store it keeps a quota: the dialog shows at most once per install (whatever the answer,
// "Not now" included); later launches complete without showing anything. The quota lives in
// quotaPath (one word: "shown", "rated" or "declined"); an empty path keeps it in memory only.
class LocalStoreReview final : public StoreReviewService {
 public:
  LocalStoreReview(CallbackQueue& q, OverlayPresenter& p, std::string quotaPath = {});
  void RequestReviewFlow(std::function<void(ReviewError, std::shared_ptr<ReviewInfo>)> done) override;
  void LaunchReviewFlow(std::shared_ptr<ReviewInfo> ticket, std::function<void()> done) override;
  void SetPresenter(OverlayPresenter& p) { presenter_ = &p; }
  int Requests() const { return requests_; }
  int Launches() const { return launches_; }
  // Dialogs shown over the install's life (0 or 1), and whether the quota is used up.
  bool QuotaUsed() const { return !quotaState_.empty(); }
  const std::string& QuotaState() const { return quotaState_; }
  // Test switch: the next request reports an error.
  bool failNextRequest = false;

 private:
  CallbackQueue& queue_;
  OverlayPresenter* presenter_;
  int requests_ = 0;
  int launches_ = 0;
  int nextId_ = 1;
  bool busy_ = false;
  std::string quotaPath_;
  std::string quotaState_;  // empty: the dialog may still show
  void WriteQuota(const std::string& state);
};

}  // namespace pt
