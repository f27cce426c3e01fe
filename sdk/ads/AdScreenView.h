#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "sdk/ads/UiAdPresenter.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace sdk {

// The behaviour of one full-screen ad screen made by UiAdPresenter: counts down in real time,
// offers the close button once the ad has played, and closes the screen once.
class AdScreenView : public engine::Component {
 public:
  double shownAt = 0;     // real time the screen went up
  double closeAfter = 3;  // real seconds
  bool rewarded = false;
  engine::Button* closeButton = nullptr;
  engine::Button* skipButton = nullptr;
  engine::Text* countdown = nullptr;
  std::function<void()> clicked;
  AdPresenter::Closed closed;
  std::weak_ptr<UiAdPresenter::State> presenter;

  void update() override;
  void onDestroy() override;

  // Seconds the ad has been on screen.
  double elapsed() const;
  // Closes the screen (once): completed when it has played to its end.
  void finish();

 private:
  bool finished_ = false;
};

}  // namespace sdk
