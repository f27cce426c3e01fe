/*
 * Forwards each handle call to the slot it names in the TweenSystem. Setters write the slot's
 * fields directly and do nothing when the lookup fails; the playing code reads those fields on
 * later steps.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

// Every operation looks its tween up by index and generation, so a stale handle finds nothing.
#define TWEEN_SLOT(s)                                               \
  auto* s = system_ ? system_->live(index_, generation_) : nullptr; \
  if (s)

bool Tween::isActive() const {
  const auto* s =
      system_ ? static_cast<const TweenSystem*>(system_)->live(index_, generation_) : nullptr;
  // A finished tween can keep its slot for a while, for instance inside a sequence, so being found
  // is not enough.
  return s && !s->completed;
}

bool Tween::isPlaying() const {
  const auto* s =
      system_ ? static_cast<const TweenSystem*>(system_)->live(index_, generation_) : nullptr;
  return s && !s->completed && !s->paused;
}

void Tween::kill(bool complete) {
  if (system_ && system_->live(index_, generation_)) system_->kill(index_, complete);
}

void Tween::pause() {
  TWEEN_SLOT(s) s->paused = true;
}

void Tween::play() {
  TWEEN_SLOT(s) s->paused = false;
}

Tween& Tween::setEase(Ease e) {
  TWEEN_SLOT(s) s->ease = e;
  return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
  TWEEN_SLOT(s) {
    // Any negative count becomes -1 and 0 becomes 1, so the system never sees a count of zero.
    s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::setDelay(double seconds) {
  TWEEN_SLOT(s) s->delay = seconds > 0 ? seconds : 0.0;
  return *this;
}

Tween& Tween::setRealtime(bool realtime) {
  TWEEN_SLOT(s) s->realtime = realtime;
  return *this;
}

Tween& Tween::setRelative(bool relative) {
  // The start adds the from value to the end value once, so a change after that would come too
  // late.
  TWEEN_SLOT(s) if (!s->started) s->relative = relative;
  return *this;
}

Tween& Tween::from(float value) {
  return from(glm::vec3(value));
}

Tween& Tween::from(glm::vec2 value) {
  TWEEN_SLOT(s) if (!s->started) {
    s->from = glm::vec4(value, 0.0f, 0.0f);
    s->hasFrom = true;
  }
  return *this;
}

Tween& Tween::from(glm::vec3 value) {
  TWEEN_SLOT(s) if (!s->started) {
    s->from = glm::vec4(value, 0.0f);
    s->hasFrom = true;
  }
  return *this;
}

Tween& Tween::setTarget(GameObject& object) {
  TWEEN_SLOT(s) {
    // Clearing both keys means the tween answers only to the object; its former transform or
    // component no longer finds it.
    s->owner = &object;
    s->keyComponent = nullptr;
    s->keyTransform = nullptr;
  }
  return *this;
}

Tween& Tween::setTarget(Component& component) {
  TWEEN_SLOT(s) {
    s->owner = &component.gameObject();
    s->keyComponent = &component;
    s->keyTransform = nullptr;
  }
  return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
  TWEEN_SLOT(s) s->complete = std::move(fn);
  return *this;
}

Tween& Tween::onStepComplete(std::function<void()> fn) {
  TWEEN_SLOT(s) s->stepComplete = std::move(fn);
  return *this;
}

double Tween::duration() const {
  const auto* s =
      system_ ? static_cast<const TweenSystem*>(system_)->live(index_, generation_) : nullptr;
  return s ? s->duration : 0.0;
}

double Tween::elapsed() const {
  const auto* s =
      system_ ? static_cast<const TweenSystem*>(system_)->live(index_, generation_) : nullptr;
  return s && s->elapsed > 0 ? s->elapsed : 0.0;
}

int Tween::completedLoops() const {
  const auto* s =
      system_ ? static_cast<const TweenSystem*>(system_)->live(index_, generation_) : nullptr;
  if (!s || s->elapsed < s->delay) return 0;
  if (s->duration <= 0) return 1;
  // The small addition makes up for rounding: 0.3 / 0.1 comes out just below 3 and would otherwise
  // count as 2 loops. With a delay of 0.5, a duration of 1 and 2.5 elapsed, the answer is 2.
  double n = (s->elapsed - s->delay) / s->duration + 1e-9;
  if (s->loops >= 0 && n > s->loops) n = s->loops;
  return static_cast<int>(n);
}

#undef TWEEN_SLOT

}  // namespace engine
