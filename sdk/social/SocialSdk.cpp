/*
 * Plays a social SDK inside the process: init answers later through the world's timer, and
 * activateApp counts and logs only once the initialised flag is set, by that answer or by the
 * profile.
 */
#include "sdk/social/SocialSdk.h"

#include "engine/core/World.h"
#include "engine/util/Json.h"
#include "sdk/analytics/EventLog.h"

namespace sdk {

SocialSdk::SocialSdk(engine::World& world, Profile profile, EventLog* log)
    : world_(world), profile_(profile), log_(log), initialised_(profile.alreadyInitialised) {}

void SocialSdk::init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
  onHideGame_ = std::move(onHideGame);
  std::weak_ptr<int> alive = alive_;
  world_.after(profile_.initLatencySeconds, [this, alive, done = std::move(onInitComplete)] {
    // The timer may fire after this object is gone; alive_ dies with it, so the check must precede
    // any member access.
    if (alive.expired()) return;
    if (profile_.initSucceeds) initialised_ = true;
    // Runs after a failed start too.
    if (done) done();
  });
}

void SocialSdk::activateApp() {
  if (!initialised_) return;
  ++activations_;
  if (log_) log_->append("social", {{"name", "activate_app"}});
}

void SocialSdk::coverGame() {
  covering_ = true;
  if (onHideGame_) onHideGame_(false);
}

void SocialSdk::uncoverGame() {
  covering_ = false;
  if (onHideGame_) onHideGame_(true);
}

}  // namespace sdk
