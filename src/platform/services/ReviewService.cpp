/*
 * Queues each answer with the outcome read at call time; a later tick delivers it, so switching
 * the flags in between changes nothing.
 */
#include "platform/services/ReviewService.h"

namespace tb {

void LocalReviewService::RequestReviewFlow(std::function<void(std::optional<ReviewInfo>)> done) {
  ++requestCount;
  std::optional<ReviewInfo> info;
  if (requestSucceeds) info = ReviewInfo{++nextId_};
  pending_.push_back([done = std::move(done), info] {
    if (done) done(info);
  });
}

void LocalReviewService::LaunchReviewFlow(const ReviewInfo&, std::function<void(bool)> done) {
  ++launchCount;
  const bool ok = launchSucceeds;
  pending_.push_back([done = std::move(done), ok] {
    if (done) done(ok);
  });
}

void LocalReviewService::Tick(float) {
  std::vector<std::function<void()>> now;
  // Requests made by these callbacks land in the emptied vector and wait for the next tick.
  now.swap(pending_);
  for (auto& f : now) f();
}

}  // namespace tb
