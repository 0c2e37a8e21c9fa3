/*
 * Logs the operations of the attribution, social and store-review services and posts their
 * completions to the callback queue, so callers are answered at a pump. Review is the part with
 * lasting state: a request hands out a ticket, a launch shows the dialog if the quota word is
 * empty, and that word then records what happened. While a dialog's flow is open, busy_ makes
 * further requests fail.
 */
#include "platform/services/LocalSdks.h"

#include "platform/services/LocalLog.h"

#include <filesystem>
#include <fstream>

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
    // Set first, so onDone already sees the service as initialized.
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
  // The test switch covers one request, then clears itself.
  failNextRequest = false;
  LogLocalService("store review", fail ? "request refused" : "flow requested");
  // A refused request gets a null ticket and uses up no id.
  auto ticket = fail ? nullptr : std::make_shared<ReviewInfo>(ReviewInfo{nextId_++});
  queue_.Post([done = std::move(done), fail, ticket] {
    if (done) done(fail ? ReviewError::Busy : ReviewError::NoError, ticket);
  });
}

LocalStoreReview::LocalStoreReview(CallbackQueue& q, OverlayPresenter& p, std::string quotaPath)
    : queue_(q), presenter_(&p), quotaPath_(std::move(quotaPath)) {
  if (quotaPath_.empty()) return;
  std::ifstream in(quotaPath_);
  std::string word;
  // A missing or blank file leaves the state empty, so the dialog may still show.
  if (in >> word) quotaState_ = word;
}

void LocalStoreReview::WriteQuota(const std::string& state) {
  // Memory is updated before the file, so the quota holds for this run even if the write fails.
  quotaState_ = state;
  if (quotaPath_.empty()) return;
  // Written beside and renamed over, so a crash leaves the old word or the new one.
  const std::string tmp = quotaPath_ + ".tmp";
  {
    // The block ends before the rename, so the stream is flushed and closed by then.
    std::ofstream out(tmp, std::ios::trunc);
    out << state << "\n";
    if (!out) {
      LogLocalService("store review", "cannot write " + tmp + ", the quota holds for this run only", LogLevel::Warning);
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, quotaPath_, ec);
  if (ec) LogLocalService("store review", "cannot write " + quotaPath_ + " (" + ec.message() + ")", LogLevel::Warning);
}

void LocalStoreReview::LaunchReviewFlow(std::shared_ptr<ReviewInfo> ticket, std::function<void()> done) {
  ++launches_;
  if (QuotaUsed()) {
    // The store decides not to show it again; the flow still ends normally.
    LogLocalService("store review", "quota used (" + quotaState_ + "), no dialog");
    queue_.Post([done = std::move(done)] {
      if (done) done();
    });
    return;
  }
  busy_ = true;
  // Recorded before the dialog opens, so a run that ends while it is up has still used the quota.
  // The answer later replaces the word.
  WriteQuota("shown");
  LogLocalService("store review", "\"rate us\" dialog shown");
  presenter_->ShowReviewDialog([this, done = std::move(done)](bool rated) {
    LogLocalService("store review", rated ? "rated" : "dismissed");
    WriteQuota(rated ? "rated" : "declined");
    queue_.Post([this, done] {
      // Cleared before done runs, so done may request another flow at once.
      busy_ = false;
      if (done) done();
    });
  });
}

}  // namespace pt
