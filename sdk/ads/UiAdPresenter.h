#pragma once

#include <map>
#include <memory>
#include <string>

#include "sdk/ads/AdPresenter.h"

namespace engine {
class Button;
class GameObject;
class Text;
class World;
}  // namespace engine

namespace sdk {

class AdScreenView;

// Presents ads as screens of the UI tree for a person playing. A full-screen ad covers the
// screen (and takes every touch) on its own canvas; after its close-after seconds of real time
// a close button shows, and a rewarded ad counts as watched. A rewarded ad also offers a skip
// button from the start, which forfeits the reward. Tapping "Learn more" is a click. Banners
// and native overlays are strips at the bottom of the screen on a canvas just below.
class UiAdPresenter : public AdPresenter {
 public:
  explicit UiAdPresenter(engine::World& world, int sortOrder = 1000);
  ~UiAdPresenter() override;

  void present(const AdScreen& ad, std::function<void()> clicked, Closed closed) override;
  bool presenting() const override;
  void setStrip(const std::string& key, const std::string& label, bool visible) override;

  // The ad on screen, for tools and tests: its root object, and its buttons (null when none).
  engine::GameObject* screen() const;
  engine::Button* closeButton() const;
  engine::Button* skipButton() const;
  engine::Button* learnMoreButton() const;
  engine::Text* countdown() const;
  // The strip object named `key`, or null.
  engine::GameObject* strip(const std::string& key) const;

  // The screen on show, shared with its view (which outlives the presenter at teardown).
  struct State {
    AdScreenView* view = nullptr;
    engine::Button* close = nullptr;
    engine::Button* skip = nullptr;
    engine::Button* learnMore = nullptr;
    engine::Text* countdown = nullptr;
  };

 private:
  engine::World& world_;
  int sortOrder_;
  std::shared_ptr<State> state_;
  engine::GameObject* stripCanvas_ = nullptr;
  std::map<std::string, engine::GameObject*> strips_;
};

}  // namespace sdk
