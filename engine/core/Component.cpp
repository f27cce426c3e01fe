/*
 * Gives a component access to its object and, through that, to the world, which holds its routines
 * and delayed calls. New ones are registered with this component as owner, so that they can be
 * stopped or looked up per component. The object pointer is set by GameObject::attach, after
 * construction, so a subclass constructor must not use these calls.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const {
  return object_->transform();
}
World& Component::world() const {
  return object_->world();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is already stored; for an inactive object, refreshActive reads it on activation
  // and delivers onEnable then.
  if (!object_ || !object_->activeInHierarchy() || destroyed_) return;
  if (enabled && awoken_ && !enabledCalled_) {
    // Set before the hook, so a setEnabled(false) made inside onEnable still gets its onDisable.
    enabledCalled_ = true;
    world().releaseStart(*this);
    onEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    onDisable();
  }
}

RoutineHandle Component::startRoutine(Routine routine) {
  return world().startRoutineFor(this, std::move(routine));
}
void Component::stopRoutine(RoutineHandle handle) {
  world().stopRoutine(handle);
}
void Component::stopAllRoutines() {
  world().stopRoutinesOf(this);
}

void Component::invoke(const std::string& name, double seconds, std::function<void()> fn) {
  world().addInvoke(this, name, seconds, 0, false, std::move(fn));
}
void Component::invokeRealtime(const std::string& name, double seconds, std::function<void()> fn) {
  world().addInvoke(this, name, seconds, 0, true, std::move(fn));
}
void Component::invokeRepeating(const std::string& name, double delay, double rate,
                                std::function<void()> fn) {
  // Written as a negation so that a NaN rate is refused too.
  if (!(rate > 0)) {
    world().log().error("invokeRepeating '" + name + "' needs a rate above 0");
    return;
  }
  world().addInvoke(this, name, delay, rate, false, std::move(fn));
}
void Component::cancelInvoke(const std::string& name) {
  world().cancelInvokes(this, &name);
}
void Component::cancelInvoke() {
  world().cancelInvokes(this, nullptr);
}
bool Component::isInvoking(const std::string& name) const {
  return world().hasInvoke(this, &name);
}
bool Component::isInvoking() const {
  return world().hasInvoke(this, nullptr);
}

}  // namespace engine
