/*
 * Turns each full-screen ad into timers: one may click halfway through the showing and one closes
 * it, with the length taken from the ad's simulated person. current_ is the lasting owner of the
 * showing, so replacing it or destroying the presenter makes both timers do nothing. Strips are
 * only remembered by key.
 */
#include "sdk/ads/HeadlessAdPresenter.h"

#include <algorithm>

#include "engine/core/World.h"

namespace sdk {

struct HeadlessAdPresenter::Showing {
  std::function<void()> clicked;
  Closed closed;
};

HeadlessAdPresenter::HeadlessAdPresenter(engine::World& world) : world_(world) {}

HeadlessAdPresenter::~HeadlessAdPresenter() = default;

void HeadlessAdPresenter::present(const AdScreen& ad, std::function<void()> clicked,
                                  Closed closed) {
  if (presented_.size() == kKept) presented_.pop_front();
  presented_.push_back(ad);
  ++presentedByFormat_[ad.format];
  auto showing = std::make_shared<Showing>(Showing{std::move(clicked), std::move(closed)});
  current_ = showing;
  const bool watch = ad.user.action == SimulatedUser::Action::Watch;
  // Watching lasts at least closeAfter: 5 seconds with closeAfter 30 stays 30 and completes.
  // Otherwise 3 seconds with closeAfter 5 ends at 3, not completed.
  const double onScreen = watch ? std::max(ad.user.seconds, ad.closeAfter) : ad.user.seconds;
  const bool completed = watch || ad.user.seconds >= ad.closeAfter;
  std::weak_ptr<Showing> weak = showing;
  if (ad.user.clickRate > 0 && world_.random().value01() < ad.user.clickRate)
    world_.after(onScreen / 2, [weak] {
      if (auto s = weak.lock(); s && s->clicked) s->clicked();
    });
  // The world outlives its presenter in every set-up we make; the weak pointer guards the rest.
  world_.after(onScreen, [this, weak, completed] {
    auto s = weak.lock();
    if (!s || s != current_) return;
    // Reset before closed runs, so presenting() is already false and the handler can show the next
    // ad.
    current_.reset();
    if (s->closed) s->closed(completed);
  });
}

void HeadlessAdPresenter::setStrip(const std::string& key, const std::string& /*label*/,
                                   bool visible) {
  strips_[key] = visible;
}

std::size_t HeadlessAdPresenter::presentedCount(const std::string& format) const {
  auto it = presentedByFormat_.find(format);
  return it == presentedByFormat_.end() ? 0 : it->second;
}

bool HeadlessAdPresenter::stripVisible(const std::string& key) const {
  auto it = strips_.find(key);
  return it != strips_.end() && it->second;
}

}  // namespace sdk
