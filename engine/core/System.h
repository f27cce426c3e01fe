#pragma once

namespace engine {

class World;
class GameObject;
class Component;

// A world-wide service stepped by the frame loop (physics, tweens, animation...). Systems run
// in ascending `order()`, in the phases documented on World::step.
class System {
 public:
  virtual ~System() = default;
  virtual int order() const { return 0; }
  // After the components' fixedUpdate, once per fixed step; dt in game seconds.
  virtual void fixedStep(World& /*world*/, double /*dt*/) {}
  // After routines and delayed calls, before lateUpdate; read the frame's durations from Time.
  virtual void frameStep(World& /*world*/) {}
  // After lateUpdate, before destroyed objects are swept.
  virtual void lateStep(World& /*world*/) {}
  // An object is about to be freed (end-of-frame sweep or world teardown): forget it.
  virtual void objectDestroyed(GameObject& /*object*/) {}
  // A component is about to be freed while its object lives on: forget it.
  virtual void componentDestroyed(Component& /*component*/) {}
};

}  // namespace engine
