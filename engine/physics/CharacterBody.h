#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/physics/MovementAction.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Signal.h"

namespace engine {

class BoxCollider;
class CharacterBrain;
class PhysicsWorld;
class Ragdoll;

enum class CharacterState { Grounded, NotGrounded, WallClimbing };

// A touch between a body and a solid box, as reported by the wall-hit and head-hit events.
struct CharacterContact {
  glm::vec3 point{0.0f};   // on the body's surface, world
  glm::vec3 normal{0.0f};  // out of the box, world
  BoxCollider* collider = nullptr;
};

// What the climbing state does on one step (see climbDriver).
struct ClimbDrive {
  bool driven = false;      // false: the body holds still on the wall
  float verticalSpeed = 0;  // units/s, up > 0; used when driven
  bool upward = true;       // climbing up: no ground probe, cannot become grounded
};

// A character moved by a kinematic controller against the solid BoxColliders: an upright
// capsule whose transform position is its feet (the bottom of the capsule). It collides as an
// upright cylinder of the capsule's radius and height; bodies do not collide with each other.
// Registered with the world's PhysicsWorld (installed on first use) while active and enabled;
// everything below runs in the physics step, once per fixed step, in this order:
//
//   1. preUpdate fires (the game's fall check goes there);
//   2. the brain: enterBrain / updateBrain(dt) / exitBrain (see CharacterBrain);
//   3. a kinematic body stops here: it is not moved, its velocity is kept;
//      a ragdolled body is moved by its Ragdoll instead of the rest;
//   4. movement. The movement action (the active brain's, else the body's own) is a world
//      direction: the controller drops its vertical part and normalises the rest, so a brain
//      "moving relative to the character" computes the world direction itself (towards its
//      next path corner). Running, on the ground or in the air:
//        speed  = speedLimit() (unset: boostSpeedLimit), times mudFactor for a humanDriven
//                 body standing on a box tagged "Mud";
//        planar = direction x speed, at once while steering (a direction is given) and the
//                 body is not dying; otherwise it moves towards that target at `acceleration`
//                 (speeding up) or `deceleration` (slowing down), units/s^2;
//        jump   = a grounded body whose jump has been released since its last jump gets
//                 jumpSpeed upwards; a held jump jumps once, also when held through a landing;
//        gravity pulls a body that is not grounded; solid boxes stop and slide it; a grounded
//        body steps onto ledges up to stepOffset high and is snapped down to ground up to
//        groundSnapDistance below.
//      Moving into the side of a climbable box (direction within ~70 degrees of the wall)
//      enters WallClimbing: velocity zero, facing the wall. Each climbing step asks
//      climbDriver (unset: the brain's onClimb and action, see CharacterBrain; without a brain
//      the own action, towards the wall = up, away = down, speed climbSpeed). The body does not
//      slide sideways on the wall. While climbing upward it is not ground-probed, cannot
//      become grounded and keeps the driven vertical speed; climbing down onto the ground ends
//      the climb standing. The climb also ends:
//        - top reached / no more wall at the hands (radius above the feet): the body is thrown
//          upward at jumpUpSpeed (aiJumpUpSpeed when not humanDriven) and nudged onto the top;
//        - jump pressed: thrown up and away from the wall (wall jump);
//        - releaseClimb(), teleport, ragdoll.
//      On leaving a climb the brain's action is cleared: what the climbing state read relative
//      to the wall must not be read as a world direction afterwards.
//   5. events, after the body has moved: wallHit / headHit (at most once per step each), then
//      the state changes in the order they happened (leftGrounded, landed, enteredClimbing,
//      leftClimbing), then jumped when the step took a jump (from the ground or off a wall).
// Trigger volumes are checked after every body has moved (see CharacterTrigger).
class CharacterBody : public Component {
 public:
  CharacterBody() = default;
  ~CharacterBody() override;

  // Shape, world units.
  float radius = 0.4f;  // [Limit: > 0]
  float height = 1.8f;  // whole capsule, feet to head. [Limit: >= 2 x radius]

  // Movement tuning. Speeds in units/s, accelerations in units/s^2.
  float boostSpeedLimit = 8;  // running speed when speedLimit is unset (climbers' own limit)
  float acceleration = 40;
  float deceleration = 30;
  float jumpSpeed = 9;
  float climbSpeed = 5;       // a brain-driven or undriven climb at full input
  float jumpUpSpeed = 9;      // thrown up when a climb ends (human-driven bodies)
  float aiJumpUpSpeed = 10;   // the same for the other bodies
  float wallJumpSpeed = 5;    // away from the wall on a wall jump
  float climbMountSpeed = 2;  // towards the wall top when thrown up at its top
  float mudFactor = 0.25f;    // speed factor of a humanDriven body on "Mud". [Limit: >= 0]
  float groundSnapDistance = 0.3f;
  float stepOffset = 0.3f;
  float turnSpeed = 720;     // degrees/s the body turns towards its movement direction
  float terminalSpeed = 60;  // fastest fall
  bool humanDriven = false;
  bool resetVelocityOnTeleport = true;

  // Running speed limit, units/s, asked every step while running. Unset: boostSpeedLimit.
  std::function<float()> speedLimit;
  // The climbing state's driver, asked every climbing step. Unset: see the class comment.
  std::function<ClimbDrive(CharacterBody&)> climbDriver;

  // Events. Handlers run inside the physics step.
  Signal<> preUpdate;
  Signal<const CharacterContact&> wallHit;
  Signal<const CharacterContact&> headHit;
  Signal<> leftGrounded;  // Grounded -> NotGrounded or WallClimbing
  Signal<> landed;        // -> Grounded
  Signal<> enteredClimbing;
  Signal<> leftClimbing;
  Signal<> jumped;  // a jump was taken: from the ground, or a wall jump

  void onEnable() final;
  void onDisable() final;

  // Movement input used when no brain is active; kept until changed.
  void setMovementAction(const glm::vec3& direction, bool jump);
  void setMovementAction(const MovementAction& action) { action_ = action; }
  // The action the next step uses: the active brain's, else the body's own.
  const MovementAction& movementAction() const;

  // Links a brain (null: none). Otherwise the body looks for one on its object, then its
  // children, at its first step after being enabled.
  void setBrain(CharacterBrain* brain);
  CharacterBrain* brain() const { return brain_; }

  CharacterState state() const { return state_; }
  bool isGrounded() const { return state_ == CharacterState::Grounded; }
  bool isClimbing() const { return state_ == CharacterState::WallClimbing; }
  // Climbing and its driver said upward on the last step.
  bool isClimbingUp() const { return isClimbing() && climbingUp_; }
  // Outward normal of the wall being climbed (zero when not climbing).
  glm::vec3 climbNormal() const { return isClimbing() ? climbNormal_ : glm::vec3(0.0f); }
  // Faster than 0.01 units/s and not kinematic.
  bool isMoving() const;
  // The controller's velocity, or the ragdoll's while ragdolled; units/s, world.
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  // The solid box under the body and its tag while grounded (null / empty otherwise).
  BoxCollider* ground() const { return isGrounded() ? ground_ : nullptr; }
  const std::string& groundTag() const;
  // speedLimit() (or boostSpeedLimit) as the controller would use it now, units/s.
  float currentSpeedLimit() const;

  // Lifts the grounded state for the next `frames` physics steps (no probing, gravity acts).
  void forceNotGrounded(int frames);
  // Moves the body at once (feet position and rotation, world); ends a climb; zeroes the
  // velocity when resetVelocityOnTeleport is on. Trigger volumes see the new place at the next
  // step. Allowed while kinematic or ragdolled.
  void teleport(const glm::vec3& position, const glm::quat& rotation);
  // Ends a climb now with the upward throw (nothing when not climbing).
  void releaseClimb();

  // Trigger participation (see CharacterTrigger); solid boxes still hold the body.
  bool colliderEnabled() const { return colliderEnabled_; }
  void setColliderEnabled(bool on) { colliderEnabled_ = on; }
  // A kinematic body is not moved by the controller nor its ragdoll; triggers still see it.
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool on) { kinematic_ = on; }
  // While dying the planar velocity always eases towards its target (no instant steering).
  bool dying() const { return dying_; }
  void setDying(bool on) { dying_ = on; }
  Ragdoll* ragdoll() const { return ragdoll_; }

 private:
  friend class PhysicsWorld;
  friend class Ragdoll;
  friend class CharacterBrain;
  struct Step;
  void physicsStep(PhysicsWorld& physics, float dt);
  void updateBrain(float dt);
  void run(Step& s);
  void climb(Step& s);
  void moveAndCollide(Step& s, const glm::vec3& delta, float stepUp);
  bool probeGround(Step& s, float distance);
  bool wallAtHands(Step& s) const;
  void enterClimb(Step& s, const CharacterContact& wall);
  void leaveClimb(Step& s, const glm::vec3& velocity);
  void setState(CharacterState next, Step* s);
  void turnTowards(const glm::vec3& dir, float dt);
  void forgetBrain(CharacterBrain& brain);
  void beginRagdoll(Ragdoll& r);
  void endRagdoll();
  float yaw() const;

  PhysicsWorld* physics_ = nullptr;
  PhysicsWorld::SolidCache solids_;  // what its moves last gathered
  CharacterBrain* brain_ = nullptr;
  Ragdoll* ragdoll_ = nullptr;
  BoxCollider* ground_ = nullptr;
  MovementAction action_;
  CharacterState state_ = CharacterState::NotGrounded;
  glm::vec3 velocity_{0.0f};
  glm::vec3 climbNormal_{0.0f};
  glm::vec3 feet_{0.0f};  // position as of the last step, for the trigger pass
  int notGroundedFrames_ = 0;
  int climbCooldown_ = 0;  // steps before a wall may be grabbed again
  int mountSteps_ = 0;     // after a climb's top: steps the nudge onto the top holds
  glm::vec2 mount_{0.0f};
  // The direction turnTowards last found the body facing, at the rotation version it read.
  glm::vec3 facingDir_{0.0f};
  std::uint32_t facingVersion_ = 0;  // 0: none
  bool teleported_ = false;          // since the current step computed its move
  bool climbingUp_ = true;
  bool jumpArmed_ = true;
  bool brainLookup_ = false;
  bool brainEntered_ = false;
  bool colliderEnabled_ = true;
  bool kinematic_ = false;
  bool dying_ = false;
};

}  // namespace engine
