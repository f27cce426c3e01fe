#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

// Behaviour attached to a GameObject. Override the hooks you need; a subclass never calls a
// base hook. The world calls them in this fixed order:
//
//   awake        once, when the component first exists on an object that is active in the
//                hierarchy (at addComponent, or later at the object's first activation)
//   onEnable     after awake, and every time the component becomes active and enabled again
//   start        once, at the beginning of the first frame in which the component is active
//                and enabled, before any fixedUpdate/update of it
//   per frame:   fixedUpdate (0..n times, fixed game-time step) -> update -> routines resume
//                -> delayed calls -> tweens/animation systems -> lateUpdate
//   onDisable    when it stops being active and enabled (object deactivated, component
//                disabled, or just before onDestroy)
//   onDestroy    once, at the end of the frame in which it or its object was destroyed
//   onApplicationPause / onApplicationFocus / onApplicationQuit as the host reports them,
//                to components of objects that are active in the hierarchy.
//
// A component created during a frame gets its first per-frame hooks on the next frame.
// Deactivating the object (or destroying it) stops the component's routines and delayed calls;
// disabling only the component stops neither.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationFocus(bool /*focused*/) {}
  virtual void onApplicationQuit() {}

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }
  bool started() const { return started_; }

  // Routines owned by this component (see Routine.h).
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // Delayed calls by name, in game time (frozen at time scale 0) or in real time. A call with the
  // same name as a pending one is added beside it. Seconds <= 0 run in this frame's delayed-call
  // phase (or the next frame's, when that phase has passed).
  void invoke(const std::string& name, double seconds, std::function<void()> fn);
  void invokeRealtime(const std::string& name, double seconds, std::function<void()> fn);
  // Calls fn after `delay`, then every `rate` game seconds ([Limit: rate > 0]).
  void invokeRepeating(const std::string& name, double delay, double rate,
                       std::function<void()> fn);
  void cancelInvoke(const std::string& name);
  void cancelInvoke();  // all of this component's delayed calls
  bool isInvoking(const std::string& name) const;
  bool isInvoking() const;

 private:
  friend class GameObject;
  friend class World;
  GameObject* object_ = nullptr;
  std::uint32_t hooks_ = 0;  // which per-frame hooks the concrete class overrides
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable delivered without a matching onDisable
  bool destroyed_ = false;
  // Not started and not startable (inactive or disabled): kept out of the world's start list
  // until its onEnable is delivered.
  bool startHeld_ = false;
  std::uint64_t order_ = 0;  // creation order, which start() follows
};

// Bits of Component::hooks_.
enum ComponentHook : std::uint32_t {
  kHookFixedUpdate = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
};

}  // namespace engine
