#pragma once

#include "engine/core/Component.h"
#include "engine/physics/MovementAction.h"

namespace engine {

class CharacterBody;

// Base of the behaviours that drive a character body (AI racers). The body finds the brain on
// its own object (or a child) and, once per physics step, calls enterBrain when the brain has
// become active and enabled, updateBrain while it stays so, and exitBrain when it stops being
// so (or its body is switched off; a destroyed brain is just let go). dt is the physics step
// in game seconds.
//
// The brain's movement action stays in force until the brain changes it; the body reads it
// every step in place of its own. The brain base uses none of the component hooks, so
// subclasses override awake/onEnable/onDisable freely.
class CharacterBrain : public Component {
 public:
  CharacterBrain() = default;
  ~CharacterBrain() override;

  virtual void enterBrain(float /*dt*/) {}
  virtual void exitBrain(float /*dt*/) {}
  virtual void updateBrain(float /*dt*/) {}
  // Asked by the body on every step it clings to a wall, after updateBrain. True: the climb is
  // driven by this brain's action (vertical speed = |direction| x direction.z x climbSpeed);
  // false: the body holds still on the wall.
  virtual bool onClimb() { return true; }

  void setMovementAction(const glm::vec3& direction, bool jump);
  void clearMovementAction() { action_ = {}; }
  const MovementAction& movementAction() const { return action_; }

  // The body this brain drives: the linked one, else a body on this object or its ancestors.
  CharacterBody* body() const;

 private:
  friend class CharacterBody;
  CharacterBody* body_ = nullptr;
  MovementAction action_;
};

}  // namespace engine
