/*
 * Runs one consent flow at a time as a timer that ends without error, and refuses a request made
 * meanwhile with code 1, posted to the main thread.
 */
#include "sdk/ads/ConsentService.h"

#include "engine/core/World.h"

namespace sdk {

ConsentService::ConsentService(engine::World& world, double latencySeconds)
    : world_(world), latency_(latencySeconds) {}

ConsentService::~ConsentService() = default;

void ConsentService::showCmpForExistingUser(Completion done) {
  std::weak_ptr<bool> alive = alive_;
  if (showing_) {
    world_.mainThread().post([done] {
      if (done) done(CmpError{1, "The consent flow is already showing"});
    });
    return;
  }
  showing_ = true;
  ++shown_;
  world_.log().info("Consent flow shown for an existing user");
  world_.after(latency_, [this, alive, done] {
    if (alive.expired()) return;
    // Cleared first, so that done may start another flow.
    showing_ = false;
    if (done) done(std::nullopt);
  });
}

}  // namespace sdk
