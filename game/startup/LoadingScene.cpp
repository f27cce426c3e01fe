/*
 * Drives the loading bar, the tips and the way into the game scene. The Loading routine only moves
 * target, while update makes count follow it frame by frame; the tips run on a tween chain of
 * their own. Activation of the loaded scene is held back until the bar has had time to fill.
 */
#include "game/startup/LoadingScene.h"

#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/placements/AdsManager.h"
#include "game/startup/InitRemoteOrlAds.h"
#include "game/startup/RemoteConfigController.h"

void LoadingScene::start() {
  startRoutine(Loading());
}

void LoadingScene::update() {
  IncrementCount(target, speed);
}

// At speed 60 a frame of 0.02 s adds 1.2 percent. A target at or below count is taken over at
// once, so the bar climbs gradually but drops in one step.
void LoadingScene::IncrementCount(float target_, float incrementSpeed) {
  if (target_ > count)
    count = count + static_cast<float>(world().time().deltaTime) * incrementSpeed;
  else
    count = target_;
  if (fillImg) fillImg->setFillAmount(count / 100.0f);
}

void LoadingScene::ChangeTextTips() {
  auto* tweens = world().system<engine::TweenSystem>();
  if (!tweens || !tipText || tips.empty()) return;
  tweens->fade(*tipText, 0.0f, 0.5).onComplete([this, tweens] {
    int next = world().random().rangeIntExclusive(0, static_cast<int>(tips.size()));
    // A repeated draw moves on by one and wraps: with 3 tips, drawing 2 after 2 gives 0. With a
    // single tip the result is 0 again.
    if (next == curindex) next = (next + 1) % static_cast<int>(tips.size());
    curindex = next;
    tipText->text = tips[static_cast<std::size_t>(curindex)];
    // The two fades of 0.5 s count towards the period, hence the 1.0 taken off: a transDuration of
    // 3 waits 2 s after the fade-in.
    tweens->fade(*tipText, 1.0f, 0.5).onComplete([this, tweens] {
      tweens
          ->delayedCall(
              transDuration - 1.0, [this] { ChangeTextTips(); }, true)
          .setTarget(*this);
    });
  });
}

engine::Routine LoadingScene::Loading() {
  ChangeTextTips();
  target = 90;
  if (init) co_await init->Init();

  load_ = world().scenes().loadSceneAsync(kGameSceneIndex);
  if (!load_) {
    world().log().error("LoadingScene: the game scene (build index 1) cannot be loaded");
    co_return;
  }
  load_->allowSceneActivation = false;
  while (load_->progress < 0.9f) co_await engine::nextFrame();

  // From 90, at speed 60, the last 10 percent take about 0.17 s, so the one-second wait leaves the
  // full bar in view for a while.
  target = 100;
  co_await engine::waitSeconds(1.0);
  load_->allowSceneActivation = true;

  RemoteConfigController* rc = RemoteConfigController::instance;
  engine::Store* store = world().service<engine::Store>();
  // Even with isShowFirstOA at 1, the open ad needs the FIRST_PLAY key in the store or
  // firstSessionOA at 1. The banner below depends on neither.
  if (rc && rc->isShowFirstOA == 1 &&
      ((store && store->hasKey("FIRST_PLAY")) || rc->firstSessionOA == 1))
    if (AdsManager::instance) AdsManager::instance->ShowOpenAds();
  if (AdsManager::instance) AdsManager::instance->ShowFirstBanner();
}
