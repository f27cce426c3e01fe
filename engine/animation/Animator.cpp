#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Bound on loop passes walked in one step; a longer step skips whole passes without events.
constexpr int kMaxPassesPerStep = 1000;
}  // namespace

const std::string Animator::empty_;

Animator::~Animator() {
  if (system_) system_->detach(*this);
}

void Animator::addState(const std::string& name, std::shared_ptr<const AnimationClip> clip,
                        float speed, std::string speedParameter) {
  if (!clip) {
    world().log().warning("Animator on '" + gameObject().name() + "': state '" + name +
                          "' has no clip");
    return;
  }
  auto it = states_.find(name);
  if (it != states_.end() && current_ == &it->second) stop();
  const int id = speedParameter.empty() ? -1 : parameterId(speedParameter);
  states_[name] =
      State{name, std::move(clip), speed > 0 ? speed : 0, std::move(speedParameter), id};
}

const AnimationClip* Animator::clip(const std::string& state) const {
  auto it = states_.find(state);
  return it == states_.end() ? nullptr : it->second.clip.get();
}

void Animator::setDefaultState(std::string name) {
  defaultState_ = std::move(name);
  if (defaultState_.empty() || current_ || !isActiveAndEnabled()) return;
  if (auto it = states_.find(defaultState_); it != states_.end()) enterState(it->second, 0);
}

bool Animator::play(const std::string& state) {
  if (!isActiveAndEnabled()) {
    world().log().warning("Animator on '" + gameObject().name() + "': cannot play '" + state +
                          "' while inactive or disabled");
    return false;
  }
  auto it = states_.find(state);
  if (it == states_.end()) {
    world().log().warning("Animator on '" + gameObject().name() + "': no state '" + state + "'");
    return false;
  }
  // A state still playing is left to run on; one that has finished starts again from 0.
  if (current_ == &it->second && !finished_) return true;
  enterState(it->second, 0);
  return true;
}

bool Animator::play(const std::string& state, float normalizedTime) {
  // play makes the checks and sets current_; the state is then entered again at the wanted time.
  // For a clip of 6 s, 2.25 becomes 0.25 when looping and starts at 1.5 s; without looping it is
  // clamped to 1 and starts at 6 s.
  if (!play(state)) return false;
  const double len = current_->clip->length();
  double n = std::isfinite(normalizedTime) ? normalizedTime : 0.0;
  if (current_->clip->loop() && len > 0)
    n -= std::floor(n);
  else
    n = std::clamp(n, 0.0, 1.0);
  enterState(*current_, n * len);
  return true;
}

// The transforms keep the pose they were last given.
void Animator::stop() {
  current_ = nullptr;
  ++generation_;
  bindings_.clear();
  time_ = 0;
  passes_ = 0;
  fresh_ = false;
  finished_ = false;
}

float Animator::normalizedTime() const {
  if (!current_) return 0;
  const double len = current_->clip->length();
  if (len <= 0) return finished_ ? 1.0f : 0.0f;
  // Two full passes and 1.5 s into a clip of 6 s give 2.25.
  return static_cast<float>(passes_ + time_ / len);
}

namespace {
// Parameter ids, shared by every world (sessions may run on several threads); a name gets its
// id when first set or named by a state. -1: a name never given one (`create` false).
int idOf(const std::string& name, bool create) {
  static std::mutex lock;
  static std::unordered_map<std::string, int> ids;
  std::lock_guard<std::mutex> hold(lock);
  if (!create) {
    auto it = ids.find(name);
    return it == ids.end() ? -1 : it->second;
  }
  return ids.try_emplace(name, static_cast<int>(ids.size())).first->second;
}
}  // namespace

int Animator::parameterId(const std::string& name) {
  return idOf(name, true);
}

void Animator::setFloat(int id, float value) {
  if (id < 0) return;
  if (static_cast<std::size_t>(id) >= floats_.size())
    floats_.resize(static_cast<std::size_t>(id) + 1);
  floats_[static_cast<std::size_t>(id)] = {value, true};
}

float Animator::getFloat(int id, float fallback) const {
  if (id < 0 || static_cast<std::size_t>(id) >= floats_.size()) return fallback;
  const FloatValue& v = floats_[static_cast<std::size_t>(id)];
  return v.set ? v.value : fallback;
}

float Animator::getFloat(const std::string& name, float fallback) const {
  return getFloat(idOf(name, false), fallback);
}

bool Animator::getBool(const std::string& name, bool fallback) const {
  auto it = bools_.find(name);
  return it == bools_.end() ? fallback : it->second;
}

void Animator::onEnable() {
  // If the system is added later, its first step finds this animator by scanning the world.
  if (auto* s = world().system<AnimationSystem>()) s->attach(*this);
  if (defaultState_.empty()) return;
  if (auto it = states_.find(defaultState_); it != states_.end()) enterState(it->second, 0);
}

void Animator::onDisable() {
  stop();
  if (system_) system_->detach(*this);
}

void Animator::enterState(State& state, double time) {
  current_ = &state;
  ++generation_;
  time_ = time;
  passes_ = 0;
  // Lets the first advance include events at exactly the start time, even when that step has no
  // length.
  fresh_ = true;
  finished_ = false;
  bindTargets();
  applyPose();
}

void Animator::bindTargets() {
  const auto& tracks = current_->clip->tracks();
  // A target that is not found stays null and applyPose skips it; the search is not repeated until
  // a state is entered again.
  bindings_.assign(tracks.size(), nullptr);
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const std::string& target = tracks[i].target();
    bindings_[i] = target.empty() ? &transform() : transform().find(target);
    if (!bindings_[i])
      world().log().warning("Animator on '" + gameObject().name() + "': clip '" +
                            current_->clip->name() + "' animates '" + target +
                            "', which is not among its children");
  }
}

void Animator::applyPose() {
  const auto& tracks = current_->clip->tracks();
  const float t = static_cast<float>(time_);
  for (std::size_t i = 0; i < tracks.size() && i < bindings_.size(); ++i) {
    Transform* target = bindings_[i];
    if (!target) continue;
    switch (tracks[i].property()) {
      case AnimatedProperty::Position:
        target->setLocalPosition(tracks[i].sample(t));
        break;
      case AnimatedProperty::Scale:
        target->setLocalScale(tracks[i].sample(t));
        break;
      case AnimatedProperty::Rotation:
        target->setLocalRotation(tracks[i].sampleRotation(t));
        break;
    }
  }
}

void Animator::forgetTarget(const Transform& target) {
  std::replace(bindings_.begin(), bindings_.end(), const_cast<Transform*>(&target),
               static_cast<Transform*>(nullptr));
}

void Animator::advance(double dt) {
  if (!current_ || finished_) return;
  const std::shared_ptr<const AnimationClip> clip =
      current_->clip;  // a handler may replace the state
  double rate = static_cast<double>(current_->speed) * speed_;
  if (current_->speedParameterId >= 0)
    rate *= std::max(0.0f, getFloat(current_->speedParameterId, 1.0f));
  double remaining = std::isfinite(dt) && dt > 0 ? dt * rate : 0.0;
  if (!std::isfinite(remaining)) remaining = 0;
  bool inclusive = fresh_;
  fresh_ = false;
  if (remaining <= 0 && !inclusive) return;

  const double len = clip->length();
  const bool loop = clip->loop() && len > 0;
  const std::uint64_t generation = generation_;
  double from = time_;
  int passes = 0;
  while (true) {
    const double end = from + remaining;
    if (end < len) {
      if (!fireEvents(from, end, inclusive, generation)) return;
      time_ = end;
      break;
    }
    if (!fireEvents(from, len, inclusive, generation)) return;
    if (!loop) {
      time_ = len;
      finished_ = true;
      break;
    }
    remaining = end - len;
    from = 0;
    inclusive = true;
    ++passes_;
    if (++passes >= kMaxPassesPerStep && remaining >= len) {
      const double skipped = std::floor(remaining / len);
      passes_ += static_cast<int>(std::min(skipped, 1e6));
      remaining -= skipped * len;
    }
  }
  applyPose();
}

bool Animator::fireEvents(double from, double to, bool inclusive, std::uint64_t generation) {
  const std::shared_ptr<const AnimationClip> clip = current_->clip;
  const auto& events = clip->events();
  // A start that the last step already reached is left out, or an event at 1.5 would fire twice
  // when one step ends there and the next begins there.
  auto first = inclusive
                   ? std::lower_bound(events.begin(), events.end(), from,
                                      [](const AnimationEvent& e, double t) { return e.time < t; })
                   : std::upper_bound(events.begin(), events.end(), from,
                                      [](double t, const AnimationEvent& e) { return t < e.time; });
  for (auto i = static_cast<std::size_t>(first - events.begin());
       i < events.size() && events[i].time <= to; ++i) {
    dispatch(*clip, events[i]);
    if (generation_ != generation) return false;
  }
  return true;
}

void Animator::dispatch(const AnimationClip& clip, const AnimationEvent& event) {
  bool handled = false;
  for (AnimationEventReceiver* r : gameObject().getComponents<AnimationEventReceiver>()) {
    auto* c = dynamic_cast<Component*>(r);
    if (c && !c->enabled()) continue;
    // The loop goes on after a receiver has handled the event, so several components can answer
    // the same one.
    if (r->onAnimationEvent(event.function)) handled = true;
  }
  if (!handled && unhandledReported_.insert(event.function).second)
    world().log().warning("Animator on '" + gameObject().name() + "': event '" + event.function +
                          "' of clip '" + clip.name() + "' has no receiver");
}

}  // namespace engine
