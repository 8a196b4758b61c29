// The platform's in-app review: ask for a review flow, then launch it. Both answer later, on the
// main loop (from Tick()).
//
// LocalReviewService stands in for it on desktops: by default no review flow is available, so the
// game falls back to opening its page in the app market. Tests switch the outcomes.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace tb {

// What a successful request hands back; needed to launch the flow.
struct ReviewInfo {
  int id = 0;
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  // `done` gets the review information, or none when no flow is available.
  virtual void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>)> done) = 0;
  // `done` gets whether the flow was launched.
  virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool)> done) = 0;
  virtual void Tick(float realDeltaSeconds) {}
};

class LocalReviewService : public ReviewService {
 public:
  void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>)> done) override;
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool)> done) override;
  void Tick(float realDeltaSeconds) override;

  bool requestSucceeds = false;
  bool launchSucceeds = true;
  int requestCount = 0;
  int launchCount = 0;

 private:
  std::vector<std::function<void()>> pending_;
  int nextId_ = 0;
};

}  // namespace tb
