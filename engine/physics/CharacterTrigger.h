#pragma once

#include "engine/core/Component.h"

namespace engine {

class CharacterBody;
class PhysicsWorld;

// A trigger volume for character bodies: the union of the trigger BoxColliders on this object
// and its descendants (a box belongs to the nearest CharacterTrigger at or above it). Override
// the hooks; they run inside the physics step, after the bodies have moved:
//   onCharacterEnter  once when a body starts overlapping any box of the volume
//   onCharacterStay   on every later physics step while it still overlaps
//   onCharacterExit   once when it no longer overlaps any of them
// Moving volumes (animated transforms, scaled boxes) are re-read every step, so a volume
// sweeping over a standing body reports it like a body walking through.
//
// Collider switched off (CharacterBody::setColliderEnabled(false)): the body enters no volume.
// A volume it is already inside keeps it - stay goes on - until the body really leaves (walks
// out, is teleported away), and then reports the exit. Switched on again inside a volume it
// had not entered, the body enters it at the next step.
//
// Going away:
//   - a body switched off, deactivated or destroyed: each volume it is inside reports the exit
//     at once (the body is still valid during the call);
//   - the volume's boxes switched off (or moved away) while this component stays: the bodies
//     inside exit at the next step, like any body leaving;
//   - this component disabled, deactivated or destroyed: it forgets the bodies inside without
//     calling its hooks; enabled again, it reports bodies inside as entering afresh.
// The base uses none of the component hooks, so subclasses override them freely.
class CharacterTrigger : public Component {
 public:
  CharacterTrigger() = default;
  ~CharacterTrigger() override;

  virtual void onCharacterEnter(CharacterBody& /*body*/) {}
  virtual void onCharacterStay(CharacterBody& /*body*/) {}
  virtual void onCharacterExit(CharacterBody& /*body*/) {}

  // True while `body` is inside this volume (between its enter and its exit).
  bool contains(const CharacterBody& body) const;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
