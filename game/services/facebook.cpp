/*
 * Starts the social SDK, or just reports activation when it is already initialised, and turns its
 * cover and uncover calls into time scale 0 and 1. The callbacks given to the SDK hold a bare
 * this, so both check the alive_ token first.
 */
#include "game/services/facebook.h"

#include "engine/core/World.h"
#include "sdk/social/SocialSdk.h"

void facebook::awake() {
  sdk_ = world().service<sdk::SocialSdk>();
  if (!sdk_) return;
  if (sdk_->isInitialized()) {
    sdk_->activateApp();
    world().log().info("succeed to Initialize the Facebook SDK from init ");
    return;
  }
  // Weak, so that the callbacks do not keep the token alive themselves: once onDestroy resets
  // alive_, late SDK calls do nothing.
  std::weak_ptr<int> alive = alive_;
  sdk_->init(
      [this, alive] {
        if (!alive.expired()) InitCallback();
      },
      [this, alive](bool isGameShown) {
        if (!alive.expired()) OnHideUnity(isGameShown);
      });
}

void facebook::onDestroy() {
  alive_.reset();
}

void facebook::InitCallback() {
  if (sdk_ && sdk_->isInitialized()) {
    sdk_->activateApp();
    world().log().info("succeed to Initialize the Facebook SDK");
  } else {
    world().log().info("Failed to Initialize the Facebook SDK");
  }
}

void facebook::OnHideUnity(bool isGameShown) {
  if (!isGameShown) {
    world().time().timeScale = 0;
    world().log().info("pause for Facebook SDK");
  } else {
    world().time().timeScale = 1;
    world().log().info("Unpause for Facebook SDK");
  }
}
