/*
 * Prepares a store review early and shows it on request. On start InitReview runs unforced, so a
 * failure there stays quiet; RateAndReview later starts LaunchReview, which uses the prepared
 * information or prepares it again with force. _playReviewInfo carries the result between the two
 * routines, and DirectlyOpen is the fallback.
 */
#include "game/services/RateControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "sdk/device/UrlOpener.h"

RateControl* RateControl::Instance = nullptr;

void RateControl::awake() {
  Instance = this;
  world().dontDestroyOnLoad(gameObject());
}

void RateControl::start() {
  _coroutine = startRoutine(InitReview(false));
}

void RateControl::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

engine::Routine RateControl::InitReview(bool force) {
  if (!_reviewManager) _reviewManager = std::make_unique<sdk::ReviewManager>(world());
  auto request = _reviewManager->RequestReviewFlow();
  // A named predicate: see waitUntil on closures in a co_await operand.
  auto requestDone = [request] { return request->isDone; };
  co_await engine::waitUntil(requestDone);
  if (request->error == sdk::ReviewErrorCode::NoError && request->result) {
    _playReviewInfo = request->result;
  } else if (force) {
    DirectlyOpen();
  }
}

engine::Routine RateControl::LaunchReview(std::function<void()> action) {
  if (!_playReviewInfo) {
    // Stops the first preparation if it is still waiting, so that it does not run alongside the
    // forced one.
    if (_coroutine.valid()) {
      stopRoutine(_coroutine);
      _coroutine = {};
    }
    co_await InitReview(true);
  }
  // Tested again because the forced preparation may have failed; the store link was then opened
  // already, and only the action is left to run.
  if (_playReviewInfo) {
    auto launch = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
    auto launchDone = [launch] { return launch->isDone; };
    co_await engine::waitUntil(launchDone);
    // Used up whether or not the launch succeeded, so the next call prepares afresh.
    _playReviewInfo.reset();
    if (launch->error != sdk::ReviewErrorCode::NoError) DirectlyOpen();
  }
  if (action) action();
}

void RateControl::RateAndReview(std::function<void()> action) {
  startRoutine(LaunchReview(std::move(action)));
}

std::string RateControl::StoreLink() const {
  return "market://details?id=" + applicationId;
}

void RateControl::DirectlyOpen() {
  std::string link = StoreLink();
  if (auto* opener = world().service<sdk::UrlOpener>()) {
    opener->openUrl(link);
  } else {
    world().log().warning("No URL opener to open " + link);
  }
}
