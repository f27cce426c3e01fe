#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/review/ReviewOperation.h"

namespace engine {
class World;
}

namespace sdk {

// How the stand-in review service behaves. Latencies are real seconds.
struct ReviewProfile {
  bool requestFails = false;    // preparing a review flow answers ErrorRequestingFlow
  bool launchFails = false;     // launching a prepared flow answers ErrorLaunchingFlow
  bool neverAnswers = false;    // no answer ever arrives (a stalled store app)
  double requestLatency = 0.2;  // [Limit: >= 0]
  double launchLatency = 1.0;   // time the review card stays up; [Limit: >= 0]

  // Reads {"requestFails":…, "launchFails":…, "neverAnswers":…, "requestLatency":…,
  // "launchLatency":…}; missing or mistyped members keep the defaults.
  static ReviewProfile FromJson(std::string_view text);
  // The profile file at `path` as FromJson reads it; false with "<path>: <fault>" in `error`
  // when the file cannot be read or is not a JSON object.
  static bool Load(const std::string& path, ReviewProfile& out, std::string& error);
};

// Stand-in for the store app's in-app review service, registered as a world service. Answers
// arrive later on the main thread, as the profile says. Counts what was asked of it.
class ReviewService {
 public:
  ReviewService(engine::World& world, ReviewProfile profile);

  // Prepares a review flow.
  std::shared_ptr<ReviewOperation<ReviewInfo>> requestReviewFlow();
  // Shows the review card for information from a successful request; each one works once.
  std::shared_ptr<ReviewOperation<ReviewLaunched>> launchReviewFlow(const ReviewInfo& info);

  ReviewProfile& profile() { return profile_; }
  int requestCount() const { return requests_; }
  int launchCount() const { return launches_; }
  int shownCount() const { return *shown_; }  // review cards actually shown

 private:
  engine::World& world_;
  ReviewProfile profile_;
  int requests_ = 0;
  int launches_ = 0;
  long long nextId_ = 1;
  long long lastIssued_ = 0;
  std::shared_ptr<long long> consumedUpTo_ = std::make_shared<long long>(0);
  std::shared_ptr<int> shown_ = std::make_shared<int>(0);
};

}  // namespace sdk
