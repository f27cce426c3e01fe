/*
 * Forwards each call to the review service registered in the world, looked up anew every time, and
 * otherwise returns an operation that ends in an error.
 */
#include "sdk/review/ReviewManager.h"

#include "engine/core/World.h"
#include "sdk/review/ReviewService.h"

namespace sdk {

namespace {
template <class T>
std::shared_ptr<ReviewOperation<T>> notFound(engine::World& world) {
  auto op = std::make_shared<ReviewOperation<T>>();
  // Deferred so that the caller first receives an unfinished operation; the captured pointer keeps
  // it alive until then.
  world.after(0, [op] {
    op->error = ReviewErrorCode::PlayStoreNotFound;
    op->isDone = true;
  });
  return op;
}
}  // namespace

ReviewManager::ReviewManager(engine::World& world) : world_(world) {}

std::shared_ptr<ReviewOperation<ReviewInfo>> ReviewManager::RequestReviewFlow() {
  if (auto* s = world_.service<ReviewService>()) return s->requestReviewFlow();
  return notFound<ReviewInfo>(world_);
}

std::shared_ptr<ReviewOperation<ReviewLaunched>> ReviewManager::LaunchReviewFlow(
    const ReviewInfo& info) {
  if (auto* s = world_.service<ReviewService>()) return s->launchReviewFlow(info);
  return notFound<ReviewLaunched>(world_);
}

}  // namespace sdk
