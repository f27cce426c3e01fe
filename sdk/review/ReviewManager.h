#pragma once

#include <memory>

#include "sdk/review/ReviewOperation.h"

namespace engine {
class World;
}

namespace sdk {

class ReviewService;

// The game's client of the in-app review service. Without a review service on the device every
// call answers PlayStoreNotFound (on the next frame, like a real answer).
class ReviewManager {
 public:
  explicit ReviewManager(engine::World& world);

  std::shared_ptr<ReviewOperation<ReviewInfo>> RequestReviewFlow();
  std::shared_ptr<ReviewOperation<ReviewLaunched>> LaunchReviewFlow(const ReviewInfo& info);

 private:
  engine::World& world_;
};

}  // namespace sdk
