#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterBody.h"

// The game's side of a character body (the player's and every climber's).
//
// Still to come with the player's life cycle: the link to the engine's character body, Die,
// Respawn, RespawnAi, Continue, CheckFall, posSpawn, ragdoll and climbVerticalState. Until then
// this declares only what the points, the race bar and the checkpoints read.
class Character : public engine::Component {
 public:
  bool isDying = false;     // from death until respawn or resume
  bool isClimbing = false;  // while in the wall-climbing state

  // The body's movement state, answered by the engine's character body.
  virtual bool IsMoving() const = 0;
  virtual bool IsGrounded() const = 0;

  // The engine body this extends (on the same object); null without one.
  engine::CharacterBody* body() const { return gameObject().getComponent<engine::CharacterBody>(); }
  // Climber respawn at its own spawn. Filled in with the player's life cycle.
  virtual void RespawnAi() {}
};
