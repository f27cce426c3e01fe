#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class CharacterBody;
class Ragdoll;
class Transform;
struct ClimbDrive;
}  // namespace engine

// Climbing direction of a character body.
enum class ClimbVerticalState { None = 0, Up = 1, Down = 2 };

// The character body of the game: the engine's CharacterBody on the same object, with the
// game's life cycle on top — death into the ragdoll, the fall check, respawn and resume — and
// the climbing flags that the points and the movement read. The player's body and every
// climber's have one. Put it on the object after the CharacterBody (and its Ragdoll).
//
// It hooks the engine body when enabled: the fall check runs at the start of each of the body's
// physics steps; the running speed of the player's body is PlayerControl::GetSpeed; the player
// climbs by the stick's forward component at that speed, a climber as its brain's OnClimb says.
class Character : public engine::Component {
 public:
  using Action = std::function<void()>;

  engine::Transform* posSpawn = nullptr;  // a climber's own respawn point (not the player's)
  engine::Ragdoll* ragdoll = nullptr;     // found on the object when left unset
  engine::Animator* animator = nullptr;   // the body's pose animator; may be absent
  bool isDying = false;                   // from death until respawn or resume
  bool isClimbing = false;                // while in the wall-climbing state
  ClimbVerticalState climbVerticalState = ClimbVerticalState::None;
  // Where the body last stood on the ground while alive (world feet); for standing it up
  // again on ground after it was thrown off.
  glm::vec3 lastGround{0.0f};
  bool hasLastGround = false;

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;

  // The engine body this extends (on the same object); null without one.
  engine::CharacterBody* body() const;
  // This is PlayerControl.instance's curChar.
  bool IsPlayer() const;

  // The body's movement state, as the points read it.
  bool IsMoving() const;
  bool IsGrounded() const;

  // Dies into the ragdoll, launched at `velocity` (units/s, world); nothing while dying. A
  // climber respawns at its posSpawn by itself 2 s later.
  void Die(glm::vec3 velocity);
  // Player respawn at the current map's spawn over two frames; `act` (may be empty) runs when
  // it is complete.
  void Respawn(Action act);
  // Climber respawn at posSpawn, starting on the next frame.
  void RespawnAi();
  // Stands up where the body lies: not dying, ragdoll off, animator on.
  void Continue();
  // Kills a body that is not dying and has fallen below y = -20; run before every physics step.
  void CheckFall();
  // Lifts the grounded state for the next `frames` physics steps.
  void ForceNotGrounded(int frames);

 private:
  engine::Routine SpawnCor(Action act);
  engine::Routine RespawnAiCor(float delay);
  engine::ClimbDrive Climb(engine::CharacterBody& b);
  void StandUp();

  engine::CharacterBody* body_ = nullptr;
  int fallHook_ = 0, enterClimbHook_ = 0, leaveClimbHook_ = 0, jumpHook_ = 0;
  bool respawning_ = false;
};
