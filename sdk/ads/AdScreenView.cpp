#include "sdk/ads/AdScreenView.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace sdk {

double AdScreenView::elapsed() const {
  return world().time().unscaledTime - shownAt;
}

void AdScreenView::update() {
  if (finished_) return;
  const double remaining = closeAfter - elapsed();
  if (countdown) {
    if (remaining > 0)
      countdown->text = std::string(rewarded ? "Reward in " : "Close in ") +
                        std::to_string(static_cast<int>(std::ceil(remaining)));
    else
      countdown->text = rewarded ? "Reward earned" : "";
  }
  if (remaining <= 0 && closeButton && !closeButton->gameObject().activeSelf())
    closeButton->gameObject().setActive(true);
  // Earned: the close button ends the ad now, and a skip would only contradict the reward.
  if (remaining <= 0 && skipButton && skipButton->gameObject().activeSelf())
    skipButton->gameObject().setActive(false);
}

void AdScreenView::finish() {
  if (finished_) return;
  finished_ = true;
  const bool completed = elapsed() + 1e-9 >= closeAfter;
  if (auto state = presenter.lock()) state->view = nullptr;
  world().destroy(gameObject());
  auto done = std::move(closed);
  closed = nullptr;
  if (done) done(completed);
}

void AdScreenView::onDestroy() {
  // Gone without a close (the world is ending): the presenter is free again.
  if (auto state = presenter.lock(); state && state->view == this) state->view = nullptr;
}

}  // namespace sdk
