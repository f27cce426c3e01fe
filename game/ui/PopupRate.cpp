/*
 * Runs the rating popup from opening to the continuation handed to Pop. Submit and CloseRate both
 * end in Close, Submit by way of the review flow. Close shrinks the panel, then deactivates the
 * object and calls the stored continuation. The chosen star is kept in index, which Submit does
 * not consult.
 */
#include "game/ui/PopupRate.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AudioControl.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/services/RateControl.h"

void PopupRate::Pop(std::function<void()> act) {
  onClose = std::move(act);
  // Counted from 0, so the popup starts out with the fifth star chosen.
  index = 4;
  if (bg) bg->setAlpha(0);
  if (main) main->transform().setLocalScale(glm::vec3(0.7f, 0.7f, 1.0f));
  if (mainCanvas) mainCanvas->setAlpha(0);
  gameObject().setActive(true);
  auto* tweens = world().system<engine::TweenSystem>();
  if (!tweens || !main || !bg || !mainCanvas) return;
  engine::Sequence seq = tweens->sequence();
  seq.append(tweens->scale(main->transform(), 1.0f, duration).setEase(engine::Ease::OutBack))
      .join(tweens->fade(*mainCanvas, 1.0f, duration))
      .join(tweens->fade(*bg, 1.0f, duration * 0.25));
}

void PopupRate::OnClickStar(int j) {
  index = j;
  // With j = 2, images 0 to 2 are shown and 3 and 4 are hidden.
  for (std::size_t k = 0; k < stars.size(); ++k)
    if (stars[k]) stars[k]->setActive(static_cast<int>(k) <= j);
}

void PopupRate::Submit() {
  if (AudioControl::Instance) AudioControl::Instance->PlayButton();
  if (FirebaseAnalyticsControl::Instance)
    FirebaseAnalyticsControl::Instance->LogEventButtonSubmit();
  Rate();
}

void PopupRate::Rate() {
  // Stored before the review starts, so the flag is set whatever comes of the review.
  if (auto* store = world().service<engine::Store>()) store->setInt("Rate", 1);
  if (RateControl::Instance) {
    RateControl::Instance->RateAndReview([this] { Close(); });
  } else {
    Close();
  }
}

void PopupRate::CloseRate() {
  if (AudioControl::Instance) AudioControl::Instance->PlayButton();
  if (FirebaseAnalyticsControl::Instance) FirebaseAnalyticsControl::Instance->LogEventButtonXRate();
  Close();
}

void PopupRate::Close() {
  auto* tweens = world().system<engine::TweenSystem>();
  auto finish = [this] {
    gameObject().setActive(false);
    // Pop assigns onClose, so running a copy keeps the callable alive if the continuation calls
    // Pop.
    auto done = onClose;  // the continuation may open the popup again
    if (done) done();
  };
  // With nothing to animate, the continuation still has to run.
  if (!tweens || !main || !bg || !mainCanvas) {
    finish();
    return;
  }
  // An opening still in progress would pull scale and opacity the other way.
  tweens->killTweensOf(*bg);
  tweens->killTweensOf(*main);
  tweens->killTweensOf(*mainCanvas);
  engine::Sequence seq = tweens->sequence();
  seq.append(tweens->scale(main->transform(), 0.1f, duration).setEase(engine::Ease::InBack))
      .join(tweens->fade(*mainCanvas, 0.0f, duration))
      .join(tweens->fade(*bg, 0.0f, duration * 0.25));
  seq.onComplete(finish);
}
