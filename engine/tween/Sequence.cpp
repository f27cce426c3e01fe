/*
 * Builds a timeline by turning "at the end" or "with the last one" into an absolute time. Tweens
 * go through TweenSystem::addToSequence, which does the checks; intervals and callbacks edit the
 * slot directly and check for themselves that it has not started.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

Sequence& Sequence::append(Tween tween) {
  if (auto* s = system_ ? system_->live(index_, generation_) : nullptr)
    system_->addToSequence(index_, s->duration, tween);
  return *this;
}

Sequence& Sequence::join(Tween tween) {
  if (auto* s = system_ ? system_->live(index_, generation_) : nullptr)
    system_->addToSequence(index_, s->lastStart, tween);
  return *this;
}

Sequence& Sequence::insert(double seconds, Tween tween) {
  if (system_ && system_->live(index_, generation_)) system_->addToSequence(index_, seconds, tween);
  return *this;
}

Sequence& Sequence::appendInterval(double seconds) {
  if (auto* s = system_ ? system_->live(index_, generation_) : nullptr) {
    // Elapsed is tested too, because a sequence waiting out its delay already has a running clock
    // while started is still false.
    if (s->started || s->elapsed >= 0)
      system_->world_.log().warning("Interval not added: the sequence has already started");
    else if (seconds > 0)
      s->duration += seconds;
  }
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
  if (auto* s = system_ ? system_->live(index_, generation_) : nullptr)
    insertCallback(s->duration, std::move(fn));
  return *this;
}

Sequence& Sequence::insertCallback(double seconds, std::function<void()> fn) {
  auto* s = system_ ? system_->live(index_, generation_) : nullptr;
  if (!s || !fn) return *this;
  if (s->started || s->elapsed >= 0) {
    system_->world_.log().warning("Callback not added: the sequence has already started");
    return *this;
  }
  double at = seconds > 0 ? seconds : 0.0;
  s->items.push_back(TweenSystem::Item{at, 0, 0, std::move(fn)});
  // The timeline grows to reach a late callback, but lastStart stays, so a following join() still
  // lines up with the last tween.
  s->duration = std::max(s->duration, at);
  s->sorted = false;
  return *this;
}

}  // namespace engine
