#include "platform/services/LocalSdks.h"

#include "platform/services/LocalLog.h"

namespace pt {
namespace {
const char* EnvName(AttributionEnvironment e) { return e == AttributionEnvironment::Production ? "production" : "sandbox"; }
}  // namespace

void LocalAttribution::Start(const AttributionConfig& config) {
  config_ = config;
  started_ = true;
  LogLocalService("attribution", std::string("started (") + EnvName(config.environment) + " settings" +
                                      (config.sendInBackground ? ", background sending on" : "") + ")");
}

void LocalSocial::Initialize(std::function<void()> onDone) {
  LogLocalService("social", "initialising");
  queue_.Post([this, onDone = std::move(onDone)] {
    initialized_ = true;
    if (onDone) onDone();
  });
}

void LocalSocial::ActivateApp() {
  ++activations_;
  LogLocalService("social", "app activated");
}

void LocalStoreReview::RequestReviewFlow(std::function<void(ReviewError, std::shared_ptr<ReviewInfo>)> done) {
  ++requests_;
  bool fail = failNextRequest || busy_;
  failNextRequest = false;
  LogLocalService("store review", fail ? "request refused" : "flow requested");
  auto ticket = fail ? nullptr : std::make_shared<ReviewInfo>(ReviewInfo{nextId_++});
  queue_.Post([done = std::move(done), fail, ticket] {
    if (done) done(fail ? ReviewError::Busy : ReviewError::NoError, ticket);
  });
}

void LocalStoreReview::LaunchReviewFlow(std::shared_ptr<ReviewInfo> ticket, std::function<void()> done) {
  ++launches_;
  busy_ = true;
  LogLocalService("store review", "\"rate us\" dialog shown");
  presenter_->ShowReviewDialog([this, done = std::move(done)](bool rated) {
    LogLocalService("store review", rated ? "rated" : "dismissed");
    queue_.Post([this, done] {
      busy_ = false;
      if (done) done();
    });
  });
}

}  // namespace pt
