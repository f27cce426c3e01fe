/*
 * Keeps an object's active state in step with its own flag, its parent, its scene and its
 * destruction, and delivers awake, onEnable and onDisable to match. Activation and re-parenting
 * both lead to refreshActive, which handles the object's components and then its children. attach
 * gives a component added to an active object the same first hooks.
 */
#include "engine/core/GameObject.h"
#include <algorithm>

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {
  int building = world.scenes().buildingSceneIndex();
  // An object created while a scene is being built stays inactive, whatever its own flag says.
  dormant_ = building >= 0;
  sceneIndex_ = building >= 0 ? building : std::max(world.scenes().activeSceneIndex(), 0);
}

GameObject::~GameObject() = default;

bool GameObject::parentActive() const {
  Transform* p = transform_.parent();
  return !p || p->gameObject().activeInHierarchy_;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActive();
}

void GameObject::parentChanged() {
  ++world_.structureVersion_;
  if (Transform* p = transform_.parent()) {
    // A child follows its parent's scene: scene membership is decided by roots.
    if (p->gameObject().dormant_) dormant_ = true;
  }
  refreshActive();
}

void GameObject::refreshActive() {
  bool now = activeSelf_ && !dormant_ && !destroyed_ && parentActive();
  if (now == activeInHierarchy_) return;  // children depend only on our state
  {
    // Stored before the hooks run, so a nested refresh from a hook compares against the new state.
    activeInHierarchy_ = now;
    // By index: a hook may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->destroyed_) continue;
      if (now) {
        if (!c->awoken_) {
          c->awoken_ = true;
          c->awake();
        }
        // Checked again because awake may have deactivated the object, disabled the component or
        // already caused its onEnable.
        if (c->enabled_ && activeInHierarchy_ && !c->enabledCalled_) {
          c->enabledCalled_ = true;
          world_.releaseStart(*c);
          c->onEnable();
        }
      } else {
        if (c->enabledCalled_) {
          c->enabledCalled_ = false;
          c->onDisable();
        }
        // Outside the onDisable check, since a disabled component can still have routines and
        // delayed calls running.
        world_.stopRoutinesOf(c);
        world_.cancelInvokes(c, nullptr);
      }
    }
  }
  // Children depend on our state; a copy, since a hook may re-parent.
  auto kids = transform_.children();
  for (Transform* k : kids) k->gameObject().refreshActive();
}

void GameObject::attach(std::unique_ptr<Component> c, std::uint32_t hooks) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->hooks_ = hooks;
  components_.push_back(std::move(c));
  world_.registerComponent(*raw);
  ++world_.structureVersion_;
  // On an inactive object awake waits for refreshActive.
  if (activeInHierarchy_) {
    raw->awoken_ = true;
    raw->awake();
    if (raw->enabled_ && activeInHierarchy_ && !raw->enabledCalled_ && !raw->destroyed_) {
      raw->enabledCalled_ = true;
      world_.releaseStart(*raw);
      raw->onEnable();
    }
  }
}

}  // namespace engine
