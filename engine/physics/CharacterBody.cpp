#include "engine/physics/CharacterBody.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBrain.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ragdoll.h"

namespace engine {

namespace {
constexpr float kContact = 0.02f;    // ground this close below the feet counts as touching
constexpr float kHandReach = 0.1f;   // how far beyond its radius a climber feels the wall
constexpr float kClimbGrab = 0.34f;  // cos of the widest angle at which a wall is grabbed
constexpr int kClimbCooldownSteps = 15;
constexpr int kMountSteps = 40;
constexpr float kMovingSpeed2 = 1e-4f;  // (0.01 units/s)^2
// groundTag() returns a reference, so its empty result has to outlive the call.
const std::string kNoTag;

const glm::vec3 kUp(0, 1, 0);

glm::vec2 moveTowards(glm::vec2 from, glm::vec2 to, float maxStep) {
  glm::vec2 d = to - from;
  float len = glm::length(d);
  // Lands exactly on the target instead of overshooting; the length test also avoids dividing by
  // zero. At 40 units/s^2 and a 0.02 s step, maxStep is 0.8, so going from 0 to 8 takes ten steps.
  if (len <= maxStep || len < 1e-6f) return to;
  return from + d * (maxStep / len);
}

// The state changes a body announces, each through its own signal.
enum Change { kLeftGrounded, kLanded, kEnteredClimbing, kLeftClimbing };

void announce(CharacterBody& body, int change) {
  switch (change) {
    case kLeftGrounded:
      body.leftGrounded();
      break;
    case kLanded:
      body.landed();
      break;
    case kEnteredClimbing:
      body.enteredClimbing();
      break;
    default:
      body.leftClimbing();
      break;
  }
}
}  // namespace

// Scratch of one physics step of one body.
struct CharacterBody::Step {
  Step(PhysicsWorld& p, float d, std::vector<std::uint32_t>& n) : physics(p), dt(d), near(n) {}
  // A contact is written before it is read (each behind its flag): not cleared every step.
  struct Contact {
    glm::vec3 point, normal;
    BoxCollider* collider;
    void set(const CharacterContact& c) {
      point = c.point;
      normal = c.normal;
      collider = c.collider;
    }
    CharacterContact get() const { return {point, normal, collider}; }
  };
  PhysicsWorld& physics;
  float dt;
  std::vector<std::uint32_t>& near;
  glm::vec3 feet{0.0f};
  glm::vec3 dir{0.0f};  // planar, unit or zero
  bool steering = false;
  bool jumpPressed = false;
  bool jumped = false;  // took a jump from the ground or off a wall
  bool wasGrounded = false;
  bool wallHit = false, headHit = false, grab = false;
  Contact wall, head, grabWall;
  BoxCollider* groundBox = nullptr;
  // State changes (Change) in the order they happened.
  int changes[8];
  int changeCount = 0;
};

// The brain and the ragdoll point back at the body, so both links are cut before it goes away.
CharacterBody::~CharacterBody() {
  if (brain_) brain_->body_ = nullptr;
  if (ragdoll_) ragdoll_->body_ = nullptr;
}

void CharacterBody::onEnable() {
  PhysicsWorld::install(world()).addBody(*this);
  feet_ = transform().position();
  brainLookup_ = true;
}

void CharacterBody::onDisable() {
  // The brain stays linked, so it is entered again at the first step after the body is re-enabled.
  if (brain_ && brainEntered_) {
    brainEntered_ = false;
    if (!world().tearingDown() && !brain_->destroyed()) brain_->exitBrain(0);
  }
  if (physics_) physics_->removeBody(*this);
}

// ---- input and brain -------------------------------------------------------------------------

void CharacterBody::setMovementAction(const glm::vec3& direction, bool jump) {
  action_.direction = direction;
  action_.jump = jump;
}

const MovementAction& CharacterBody::movementAction() const {
  return brain_ && brainEntered_ ? brain_->movementAction() : action_;
}

void CharacterBody::setBrain(CharacterBrain* brain) {
  // An explicit choice, null included, cancels the automatic search that onEnable requested.
  brainLookup_ = false;
  if (brain_ == brain) return;
  if (brain_) {
    CharacterBrain* old = brain_;
    bool entered = brainEntered_;
    // Both sides are unlinked before exitBrain runs, so code called from it already sees a body
    // without this brain.
    brain_ = nullptr;
    brainEntered_ = false;
    old->body_ = nullptr;
    if (entered && !world().tearingDown()) old->exitBrain(0);
  }
  brain_ = brain;
  brainEntered_ = false;
  if (brain) {
    if (brain->body_ && brain->body_ != this) brain->body_->forgetBrain(*brain);
    brain->body_ = this;
  }
}

void CharacterBody::forgetBrain(CharacterBrain& brain) {
  if (brain_ != &brain) return;
  brain_ = nullptr;
  brainEntered_ = false;
}

void CharacterBody::updateBrain(float dt) {
  if (brainLookup_) {
    brainLookup_ = false;
    if (!brain_) {
      CharacterBrain* found = gameObject().getComponent<CharacterBrain>();
      if (!found) found = gameObject().getComponentInChildren<CharacterBrain>();
      if (found && (!found->body_ || found->body_ == this)) setBrain(found);
    }
  }
  if (!brain_) return;
  bool active = brain_->isActiveAndEnabled();
  if (active && !brainEntered_) {
    brainEntered_ = true;
    brain_->enterBrain(dt);
    active = brain_ && brain_->isActiveAndEnabled();  // the hook may have changed it
  } else if (!active && brainEntered_) {
    brainEntered_ = false;
    brain_->exitBrain(dt);
    active = false;
  }
  if (active && brain_ && brainEntered_) brain_->updateBrain(dt);
}

// ---- queries and operations ------------------------------------------------------------------

bool CharacterBody::isMoving() const {
  if (kinematic_) return false;
  glm::vec3 v = velocity();
  return glm::dot(v, v) > kMovingSpeed2;
}

glm::vec3 CharacterBody::velocity() const {
  return ragdoll_ ? ragdoll_->velocity() : velocity_;
}

void CharacterBody::setVelocity(const glm::vec3& v) {
  if (ragdoll_) {
    ragdoll_->velocity_ = v;
    ragdoll_->resting_ = false;
    return;
  }
  velocity_ = v;
  // run() zeroes the vertical speed of a grounded body, so an upward velocity would be lost unless
  // the body leaves the ground first.
  if (v.y > 0 && isGrounded()) setState(CharacterState::NotGrounded, nullptr);
}

const std::string& CharacterBody::groundTag() const {
  BoxCollider* g = ground();
  return g ? g->surfaceTag() : kNoTag;
}

float CharacterBody::currentSpeedLimit() const {
  return speedLimit ? std::max(0.0f, speedLimit()) : boostSpeedLimit;
}

void CharacterBody::forceNotGrounded(int frames) {
  // The larger count wins, so a short request cannot cut a longer one that is still running.
  notGroundedFrames_ = std::max(notGroundedFrames_, frames);
}

void CharacterBody::teleport(const glm::vec3& position, const glm::quat& rotation) {
  transform().setPosition(position);
  transform().setRotation(rotation);
  feet_ = position;
  // Tells a step in progress not to overwrite this position with the one it computed.
  teleported_ = true;
  if (resetVelocityOnTeleport) velocity_ = glm::vec3(0.0f);
  if (isClimbing()) {
    climbNormal_ = glm::vec3(0.0f);
    setState(CharacterState::NotGrounded, nullptr);
  }
  if (ragdoll_) ragdoll_->teleported(rotation, resetVelocityOnTeleport);
}

void CharacterBody::releaseClimb() {
  if (!isClimbing()) return;
  glm::vec3 v = kUp * (humanDriven ? jumpUpSpeed : aiJumpUpSpeed);
  climbNormal_ = glm::vec3(0.0f);
  velocity_ = v;
  // Without the cooldown, a body still steering at the wall could grab it again on its next step.
  climbCooldown_ = kClimbCooldownSteps;
  if (brain_) brain_->clearMovementAction();
  setState(CharacterState::NotGrounded, nullptr);
}

float CharacterBody::yaw() const {
  return yawOf(transform().rotation());
}

// With a Step the changes are queued until the body has moved; with null they are announced at
// once. Signals for the state being left come before those for the new one, so grabbing a wall
// from the ground gives leftGrounded, then enteredClimbing. Entering NotGrounded has no signal of
// its own. Leaving Grounded drops ground_, and callers entering it set ground_ afterwards.
void CharacterBody::setState(CharacterState next, Step* s) {
  if (next == state_) return;
  CharacterState prev = state_;
  state_ = next;
  if (next != CharacterState::Grounded) ground_ = nullptr;
  int changes[2];
  int n = 0;
  if (prev == CharacterState::Grounded) changes[n++] = kLeftGrounded;
  if (prev == CharacterState::WallClimbing) changes[n++] = kLeftClimbing;
  if (next == CharacterState::WallClimbing) changes[n++] = kEnteredClimbing;
  if (next == CharacterState::Grounded) changes[n++] = kLanded;
  for (int i = 0; i < n; ++i) {
    if (!s)
      announce(*this, changes[i]);
    else if (s->changeCount < 8)
      s->changes[s->changeCount++] = changes[i];
  }
}

void CharacterBody::turnTowards(const glm::vec3& dir, float dt) {
  float len2 = dir.x * dir.x + dir.z * dir.z;
  if (len2 < 1e-8f) return;
  const Transform& t = transform();
  if (facingVersion_ != 0 && facingVersion_ == t.rotationVersion() && dir == facingDir_)
    return;  // still facing it: neither turned since
  glm::quat q = t.rotation();
  glm::vec3 f = q * glm::vec3(0, 0, 1);
  if (std::abs(f.y) < 1e-4f && f.x * dir.x + f.z * dir.z > 0.999999f * std::sqrt(len2)) {
    facingDir_ = dir;
    facingVersion_ = t.rotationVersion();
    return;  // facing it
  }
  float current = yaw();
  float target = std::atan2(dir.x, dir.z);
  float diff = std::remainder(target - current, 2.0f * glm::pi<float>());
  float maxTurn = glm::radians(turnSpeed) * dt;
  float next = std::abs(diff) <= maxTurn ? target : current + (diff > 0 ? maxTurn : -maxTurn);
  transform().setRotation(glm::angleAxis(next, kUp));
}

// ---- the step --------------------------------------------------------------------------------

void CharacterBody::physicsStep(PhysicsWorld& physics, float dt) {
  if (climbCooldown_ > 0) --climbCooldown_;
  preUpdate();
  if (physics_ != &physics) return;
  updateBrain(dt);
  if (physics_ != &physics) return;
  feet_ = transform().position();
  if (kinematic_) return;
  if (ragdoll_) {
    ragdoll_->physicsStep(physics, *this, dt);
    feet_ = transform().position();
    return;
  }

  Step s(physics, dt, physics.near_);
  s.feet = feet_;
  const MovementAction& a = movementAction();
  glm::vec3 planar(a.direction.x, 0, a.direction.z);
  float len = glm::length(planar);
  if (len > 1e-6f) {
    s.dir = planar / len;
    s.steering = true;
  }
  s.jumpPressed = a.jump && jumpArmed_;
  if (!a.jump) jumpArmed_ = true;
  if (notGroundedFrames_ > 0 && state_ == CharacterState::Grounded)
    setState(CharacterState::NotGrounded, &s);
  s.wasGrounded = state_ == CharacterState::Grounded;
  teleported_ = false;

  if (state_ == CharacterState::WallClimbing)
    climb(s);
  else
    run(s);

  if (!teleported_ && physics_ == &physics && !ragdoll_) {
    transform().setPosition(s.feet);
    feet_ = s.feet;
    if (isClimbing())
      turnTowards(-climbNormal_, dt);
    else if (s.steering)
      turnTowards(s.dir, dt);
  }

  // Contacts first: a state change is the newer news (a jump that grazes a wall has still
  // left the ground).
  if (s.wallHit) wallHit(s.wall.get());
  if (s.headHit) headHit(s.head.get());
  for (int i = 0; i < s.changeCount; ++i) announce(*this, s.changes[i]);
  if (s.jumped) jumped();
}

void CharacterBody::run(Step& s) {
  const float dt = s.dt;
  float speed = currentSpeedLimit();
  if (humanDriven && s.wasGrounded && ground_ && ground_->surfaceTag() == "Mud") speed *= mudFactor;
  glm::vec2 target = glm::vec2(s.dir.x, s.dir.z) * speed;
  glm::vec2 planar(velocity_.x, velocity_.z);
  if (s.steering && !dying_) {
    planar = target;
  } else if (mountSteps_ > 0) {
    planar = mount_;  // carried over the wall top until landing
  } else {
    float rate = glm::dot(target, target) > glm::dot(planar, planar) ? acceleration : deceleration;
    planar = moveTowards(planar, target, rate * dt);
  }

  if (mountSteps_ > 0) --mountSteps_;
  bool jumped = false;
  float vy = velocity_.y;
  if (s.wasGrounded) {
    vy = 0;
    if (s.jumpPressed) {
      vy = jumpSpeed;
      jumpArmed_ = false;
      jumped = true;
      s.jumped = true;
      setState(CharacterState::NotGrounded, &s);
    }
  } else {
    vy = std::max(vy - s.physics.gravity * dt, -terminalSpeed);
  }
  velocity_ = glm::vec3(planar.x, vy, planar.y);

  moveAndCollide(s, velocity_ * dt, s.wasGrounded && !jumped ? stepOffset : 0.0f);

  bool grounded = false;
  if (notGroundedFrames_ > 0)
    --notGroundedFrames_;
  else if (velocity_.y <= 1e-4f)
    grounded = probeGround(s, s.wasGrounded && !jumped ? groundSnapDistance : kContact);

  if (s.grab) {
    enterClimb(s, s.grabWall.get());
  } else if (grounded) {
    velocity_.y = 0;
    mountSteps_ = 0;
    setState(CharacterState::Grounded, &s);
    ground_ = s.groundBox;
  } else {
    setState(CharacterState::NotGrounded, &s);
  }
}

void CharacterBody::climb(Step& s) {
  ClimbDrive d;
  if (climbDriver) {
    d = climbDriver(*this);
    // The driver is game code and may have ended the climb or handed the body over, in which case
    // nothing more may be moved here.
    if (physics_ != &s.physics || ragdoll_ || state_ != CharacterState::WallClimbing) return;
  } else if (brain_ && brainEntered_) {
    if (brain_->onClimb()) {
      const glm::vec3& in = brain_->movementAction().direction;
      d.driven = true;
      // The input's length multiplies its z, so with z 0.5, x 0 and climbSpeed 5 the body climbs
      // at 1.25, not 2.5.
      d.verticalSpeed = glm::length(in) * in.z * climbSpeed;
      d.upward = in.z >= 0;
    }
    if (physics_ != &s.physics || ragdoll_ || state_ != CharacterState::WallClimbing) return;
  } else {
    glm::vec3 in(action_.direction.x, 0, action_.direction.z);
    float len = glm::length(in);
    if (len > 1e-6f) {
      // The cosine of the angle to the wall sets the speed: input 60 degrees off it gives 0.5, or
      // 2.5 units/s at climbSpeed 5.
      float f = glm::dot(in / len, -climbNormal_);
      d.driven = true;
      d.verticalSpeed = f * climbSpeed;
      d.upward = f >= 0;
    }
  }
  if (teleported_) s.feet = transform().position();
  climbingUp_ = d.upward;
  const float jumpUp = humanDriven ? jumpUpSpeed : aiJumpUpSpeed;

  if (s.jumpPressed) {  // wall jump
    jumpArmed_ = false;
    s.jumped = true;
    leaveClimb(s, climbNormal_ * wallJumpSpeed + kUp * jumpUp);
    return;
  }
  velocity_ = glm::vec3(0, d.driven ? d.verticalSpeed : 0.0f, 0);
  moveAndCollide(s, velocity_ * s.dt, 0);

  if (!climbingUp_ && velocity_.y <= 0 && probeGround(s, kContact)) {
    // Passing through NotGrounded queues leftClimbing before landed. leaveClimb also clears
    // ground_ through setState, so ground_ is set last.
    leaveClimb(s, glm::vec3(0.0f));
    setState(CharacterState::Grounded, &s);
    ground_ = s.groundBox;
    return;
  }
  if (!wallAtHands(s)) {
    if (climbingUp_) {
      glm::vec3 towardsTop = -climbNormal_ * climbMountSpeed;
      leaveClimb(s, kUp * jumpUp + towardsTop);
      mount_ = glm::vec2(towardsTop.x, towardsTop.z);
      // Set after leaveClimb, which zeroes the count. The nudge ends on landing or after this many
      // running steps.
      mountSteps_ = kMountSteps;
    } else {
      leaveClimb(s, velocity_);
    }
  }
}

void CharacterBody::enterClimb(Step& s, const CharacterContact& wall) {
  climbNormal_ = wall.normal;
  velocity_ = glm::vec3(0.0f);
  climbingUp_ = true;
  setState(CharacterState::WallClimbing, &s);
}

void CharacterBody::leaveClimb(Step& s, const glm::vec3& v) {
  velocity_ = v;
  climbNormal_ = glm::vec3(0.0f);
  climbCooldown_ = kClimbCooldownSteps;
  mountSteps_ = 0;
  if (brain_) brain_->clearMovementAction();
  setState(CharacterState::NotGrounded, &s);
}

void CharacterBody::moveAndCollide(Step& s, const glm::vec3& delta, float stepUp) {
  // Candidates: every solid box the move, the ground snap or the hands could touch.
  const float m = std::max(radius, 0.0f) + kHandReach + 0.25f;
  glm::vec3 end = s.feet + delta;
  glm::vec3 lo = glm::min(s.feet, end) - glm::vec3(m, groundSnapDistance + 0.25f, m);
  glm::vec3 hi = glm::max(s.feet, end) + glm::vec3(m, height + 0.25f, m);
  s.physics.gatherSolids(lo, hi, s.near, &solids_);

  float dist = glm::length(delta);
  // Sub-steps of at most half the radius, 1 to 32: ceil without the library call.
  const float parts = dist / std::max(radius * 0.5f, 1e-3f);
  int n = 32;
  if (parts < 32) {
    n = static_cast<int>(parts);
    if (static_cast<float>(n) < parts) ++n;
    n = std::max(n, 1);
  }
  glm::vec3 sub = delta / static_cast<float>(n);
  for (int k = 0; k < n; ++k) {
    s.feet += sub;
    for (int iter = 0; iter < 4; ++iter) {
      bool pushed = false;
      for (std::uint32_t i : s.near) {
        const auto& slot = s.physics.slot(i);
        if (!slot.owner) continue;  // removed during this step
        BoxShape::Push p = slot.shape.penetration(s.feet, radius, height, stepUp);
        if (p.depth <= 0) continue;
        pushed = true;
        s.feet += p.normal * p.depth;
        const glm::vec3& nrm = p.normal;
        if (nrm.y > 0.5f) {
          velocity_.y = std::max(velocity_.y, 0.0f);
        } else if (nrm.y < -0.5f) {
          velocity_.y = std::min(velocity_.y, 0.0f);
          if (!s.headHit) {
            s.headHit = true;
            s.head.set({s.feet + kUp * height, nrm, slot.owner});
          }
        } else {
          float vn = glm::dot(velocity_, nrm);
          if (vn < 0) velocity_ -= nrm * vn;
          CharacterContact c{s.feet + kUp * (height * 0.5f) - nrm * radius, nrm, slot.owner};
          if (!s.wallHit) {
            s.wallHit = true;
            s.wall.set(c);
          }
          if (!s.grab && slot.climbable && s.steering && climbCooldown_ == 0 && !dying_ &&
              state_ != CharacterState::WallClimbing && glm::dot(s.dir, -nrm) > kClimbGrab &&
              slot.shape.top() > s.feet.y + radius) {
            s.grab = true;
            s.grabWall.set(c);
          }
        }
        float sn = glm::dot(sub, nrm);
        if (sn < 0) sub -= nrm * sn;
      }
      if (!pushed) break;
    }
  }
}

// Finds the highest box top under the feet and snaps them to it. With feet at 1.0 and a distance
// of 0.3, tops from 0.7 to 1.001 qualify; the small allowance above absorbs rounding. On failure
// the feet and s.groundBox are left alone.
bool CharacterBody::probeGround(Step& s, float distance) {
  bool found = false;
  float best = 0;
  for (std::uint32_t i : s.near) {
    const auto& slot = s.physics.slot(i);
    if (!slot.owner) continue;
    float top = slot.shape.top();
    if (top > s.feet.y + 1e-3f || top < s.feet.y - distance) continue;
    if (slot.shape.footprintDistance(s.feet) >= radius - 1e-4f) continue;
    if (!found || top > best) {
      best = top;
      s.groundBox = slot.owner;
      found = true;
    }
  }
  if (found) s.feet.y = best;
  return found;
}

bool CharacterBody::wallAtHands(Step& s) const {
  glm::vec3 hands = s.feet + kUp * std::min(radius, height * 0.5f);
  for (std::uint32_t i : s.near) {
    const auto& slot = s.physics.slot(i);
    if (!slot.owner || !slot.climbable) continue;
    // With radius 0.4, a wall whose top is at 3.0 stops counting once the feet reach 2.6, which is
    // when the climb ends.
    if (slot.shape.bottom() > hands.y || slot.shape.top() <= hands.y) continue;
    if (slot.shape.footprintDistance(hands) <= radius + kHandReach) return true;
  }
  return false;
}

// ---- ragdoll hand-over -----------------------------------------------------------------------

void CharacterBody::beginRagdoll(Ragdoll& r) {
  ragdoll_ = &r;
  climbNormal_ = glm::vec3(0.0f);
  setState(CharacterState::NotGrounded, nullptr);
}

void CharacterBody::endRagdoll() {
  ragdoll_ = nullptr;
  velocity_ = glm::vec3(0.0f);
  climbNormal_ = glm::vec3(0.0f);
  feet_ = transform().position();
  if (!physics_) {
    setState(CharacterState::NotGrounded, nullptr);
    return;
  }
  float top;
  // The probe starts slightly above the feet and reaches equally further, so ground level with
  // them is found and the depth below stays groundSnapDistance.
  if (BoxCollider* g =
          physics_->findGround(feet_ + kUp * 1e-3f, radius, groundSnapDistance + 1e-3f, top)) {
    feet_.y = top;
    transform().setPosition(feet_);
    setState(CharacterState::Grounded, nullptr);
    ground_ = g;
  } else {
    setState(CharacterState::NotGrounded, nullptr);
  }
}

}  // namespace engine
