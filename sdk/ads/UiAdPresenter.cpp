/*
 * Builds ad screens and banner strips out of plain UI objects and keeps track of what is on show.
 * present() assembles one full-screen tree, attaches an AdScreenView that receives the callbacks
 * and timing, and then publishes the view and its buttons in the shared State. Both the view and
 * the presenter hold that State, and the accessors go by its view pointer, so they answer null
 * once it is cleared. Strips are separate: setStrip() creates each one on first use and afterwards
 * only toggles it.
 */
#include "sdk/ads/UiAdPresenter.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdScreenView.h"

namespace sdk {

namespace {

engine::RectTransform& element(engine::World& world, const std::string& name,
                               engine::GameObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                               glm::vec2 position, glm::vec2 size) {
  engine::GameObject& o = world.createObject(name, &parent.transform());
  return o.addComponent<engine::RectTransform>().place(anchorMin, anchorMax, position, size);
}

// Anchors from 0 to 1 with zero size stretch the text over its whole parent, so callers size the
// parent and the text follows.
engine::Text& label(engine::World& world, engine::GameObject& parent, const std::string& text,
                    int fontSize) {
  auto& r = element(world, "Label", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& t = r.gameObject().addComponent<engine::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = {1, 1, 1, 1};
  t.alignment = engine::Text::Alignment::MiddleCenter;
  // The label covers its parent, so as a raycast target it would take the taps meant for the
  // button beneath it.
  t.raycastTarget = false;
  return t;
}

// The single anchor serves as both minimum and maximum, which pins the button to one point and
// makes size its real size. The Image gives it a visible body to press.
engine::Button& button(engine::World& world, engine::GameObject& parent, const std::string& name,
                       const std::string& text, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size, glm::vec4 colour) {
  auto& r = element(world, name, parent, anchor, anchor, position, size);
  r.gameObject().addComponent<engine::Image>().color = colour;
  label(world, r.gameObject(), text, 40);
  return r.gameObject().addComponent<engine::Button>();
}

}  // namespace

UiAdPresenter::UiAdPresenter(engine::World& world, int sortOrder)
    : world_(world), sortOrder_(sortOrder), state_(std::make_shared<State>()) {}

// The screens belong to the world, which removes them when it ends.
UiAdPresenter::~UiAdPresenter() = default;

bool UiAdPresenter::presenting() const {
  return state_->view != nullptr;
}

engine::GameObject* UiAdPresenter::screen() const {
  return state_->view ? &state_->view->gameObject() : nullptr;
}
engine::Button* UiAdPresenter::closeButton() const {
  return state_->view ? state_->close : nullptr;
}
// Null is also the answer while an ad is showing, unless that ad is rewarded.
engine::Button* UiAdPresenter::skipButton() const {
  return state_->view ? state_->skip : nullptr;
}
engine::Button* UiAdPresenter::learnMoreButton() const {
  return state_->view ? state_->learnMore : nullptr;
}
engine::Text* UiAdPresenter::countdown() const {
  return state_->view ? state_->countdown : nullptr;
}

// The new pointers enter state_ in one assignment at the very end, so the accessors never hand out
// a half-built screen.
void UiAdPresenter::present(const AdScreen& ad, std::function<void()> clicked, Closed closed) {
  engine::GameObject& root = world_.createObject("AdScreen");
  // A scene load during the ad would otherwise remove the screen along with the scene's own
  // objects.
  world_.dontDestroyOnLoad(root);
  root.addComponent<engine::RectTransform>();
  root.addComponent<engine::Canvas>().sortOrder = sortOrder_;

  // The panel takes every touch, so nothing of the game underneath can be pressed.
  auto& panel = element(world_, "Panel", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  panel.gameObject().addComponent<engine::Image>().color = {0.06f, 0.07f, 0.1f, 1};
  auto& title = element(world_, "Title", root, {0.5f, 1}, {0.5f, 1}, {0, -160}, {1400, 120});
  label(world_, title.gameObject(), "Advertisement", 72);
  auto& body = element(world_, "Body", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {1400, 200});
  label(world_, body.gameObject(), ad.network + " " + ad.format + "\n" + ad.unitId, 44);
  auto& count = element(world_, "Countdown", root, {0.5f, 0}, {0.5f, 0}, {0, 160}, {800, 80});
  engine::Text& countdown = label(world_, count.gameObject(), "", 44);

  engine::Button& learn = button(world_, root, "LearnMore", "Learn more", {0.5f, 0.5f}, {0, -120},
                                 {420, 110}, {0.1f, 0.6f, 0.2f, 1});
  engine::Button& close =
      button(world_, root, "Close", "X", {1, 1}, {-90, -90}, {120, 120}, {0.3f, 0.3f, 0.3f, 1});
  // Hidden at first; the view gets this button together with closeAfter, so it can reveal it when
  // the time is up.
  close.gameObject().setActive(false);
  engine::Button* skip = nullptr;
  if (ad.format == "rewarded") {
    skip = &button(world_, root, "Skip", "Skip (no reward)", {0, 1}, {260, -90}, {440, 110},
                   {0.3f, 0.3f, 0.3f, 1});
  }

  auto& view = root.addComponent<AdScreenView>();
  // Unscaled time keeps the countdown running even when the game is paused through its time scale.
  view.shownAt = world_.time().unscaledTime;
  view.closeAfter = ad.closeAfter;
  view.rewarded = ad.format == "rewarded";
  view.closeButton = &close;
  view.skipButton = skip;
  view.countdown = &countdown;
  view.clicked = std::move(clicked);
  view.closed = std::move(closed);
  view.presenter = state_;
  view.update();  // the countdown shows from the first frame

  AdScreenView* v = &view;
  // Close and skip both end in finish() without saying which was pressed, so the view has to
  // settle the reward from its own fields.
  close.addListener([v] { v->finish(); });
  if (skip) skip->addListener([v] { v->finish(); });
  // Calling an empty std::function throws, so an ad presented without a click handler needs this
  // test.
  learn.addListener([v] {
    if (v->clicked) v->clicked();
  });
  *state_ = State{v, &close, skip, &learn, &countdown};
}

void UiAdPresenter::setStrip(const std::string& key, const std::string& text, bool visible) {
  auto it = strips_.find(key);
  if (it == strips_.end()) {
    // Hiding a strip that was never shown creates nothing and takes up no slot.
    if (!visible) return;
    if (!stripCanvas_) {
      stripCanvas_ = &world_.createObject("AdStrips");
      world_.dontDestroyOnLoad(*stripCanvas_);
      stripCanvas_->addComponent<engine::RectTransform>();
      // One below the full-screen canvas, 999 with the default order of 1000, so an ad screen
      // covers the strips.
      stripCanvas_->addComponent<engine::Canvas>().sortOrder = sortOrder_ - 1;
    }
    // Strips stack upwards in order of creation: the first sits at 60, the second at 180, the
    // third at 300. With a height of 110 that leaves a gap of 10. Hidden strips stay in the map
    // and keep their slot, so no two strips share a position.
    const float y = 60 + 120 * static_cast<float>(strips_.size());
    auto& r = element(world_, key, *stripCanvas_, {0.5f, 0}, {0.5f, 0}, {0, y}, {728, 110});
    r.gameObject().addComponent<engine::Image>().color = {0.85f, 0.85f, 0.85f, 1};
    engine::Text& t = label(world_, r.gameObject(), text, 36);
    t.color = {0.1f, 0.1f, 0.1f, 1};
    it = strips_.emplace(key, &r.gameObject()).first;
  }
  if (it->second->activeSelf() != visible) it->second->setActive(visible);
}

// A hidden strip is returned too; a non-null result means created, not visible.
engine::GameObject* UiAdPresenter::strip(const std::string& key) const {
  auto it = strips_.find(key);
  return it == strips_.end() ? nullptr : it->second;
}

}  // namespace sdk
