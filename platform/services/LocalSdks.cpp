#include "platform/services/LocalSdks.h"

#include <sstream>
#include <vector>

#include "platform/core/SafeFile.h"
#include "platform/services/LocalLog.h"

namespace pt {
namespace {
constexpr size_t kMaxQuotaBytes = 64;  // "declined" and a newline, with room to spare
const char* EnvName(AttributionEnvironment e) {
  return e == AttributionEnvironment::Production ? "production" : "sandbox";
}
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
  if (quotaPath_.empty() || KindOf(quotaPath_) == PathKind::Missing) return;
  // One short word; anything else in its place (a FIFO, a directory, a huge file) is kept aside
  // and the quota starts unused, as on a new device.
  std::string text, error;
  if (ReadWholeFile(quotaPath_, kMaxQuotaBytes, text, error)) {
    std::istringstream in(text);
    std::string word;
    if (in >> word) quotaState_ = word;
    return;
  }
  const std::string aside = MoveAside(quotaPath_);
  log::Warning("review marker cannot be read (" + error + "); " +
               (aside.empty() ? "it could not be moved aside" : "kept as " + aside) +
               "; the review quota starts unused");
}

void LocalStoreReview::WriteQuota(const std::string& state) {
  quotaState_ = state;
  if (quotaPath_.empty()) return;
  // Replaced atomically through a temporary of its own, so a crash leaves the old word or the new one.
  const std::string line = state + "\n";
  std::string error;
  if (!WriteFileAtomic(quotaPath_, std::vector<uint8_t>(line.begin(), line.end()), error))
    LogLocalService("store review", "cannot write " + error + ", the quota holds for this run only", LogLevel::Warning);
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
