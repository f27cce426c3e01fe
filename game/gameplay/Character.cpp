#include "game/gameplay/Character.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/CharacterBrain.h"
#include "engine/physics/Ragdoll.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "game/services/AudioControl.h"

namespace {
constexpr float kFallY = -20.0f;
constexpr float kClimberRespawnDelay = 2.0f;
const int kClimbSpeedParameter = engine::Animator::parameterId("climbSpeed");
}  // namespace

void Character::awake() {
  body_ = gameObject().getComponent<engine::CharacterBody>();  // added before this one
  if (!ragdoll) ragdoll = gameObject().getComponent<engine::Ragdoll>();
}

void Character::start() {
  isDying = false;
  if (body_) body_->setDying(false);
}

void Character::onEnable() {
  if (!body_) return;
  // CheckFall goes first: if it kills the body in this step, isDying is already set and the
  // position is not recorded as lastGround.
  fallHook_ = body_->preUpdate.add([this] {
    CheckFall();
    if (!isDying && body_->isGrounded()) {
      lastGround = transform().position();
      hasLastGround = true;
    }
  });
  enterClimbHook_ = body_->enteredClimbing.add([this] {
    isClimbing = true;
    climbVerticalState = ClimbVerticalState::Up;
  });
  leaveClimbHook_ = body_->leftClimbing.add([this] { isClimbing = false; });
  // Only the player's jumps are heard: the climbers' would be a constant clatter.
  jumpHook_ = body_->jumped.add([this] {
    if (IsPlayer() && !isDying && AudioControl::Instance) AudioControl::Instance->PlayJump();
  });
  // Asked anew on each call, so a change of curChar takes effect without hooking again. IsPlayer
  // being true implies that PlayerControl::instance is set.
  body_->speedLimit = [this] {
    if (IsPlayer()) return PlayerControl::instance->GetSpeed();
    return body_->boostSpeedLimit;
  };
  body_->climbDriver = [this](engine::CharacterBody& b) { return Climb(b); };
  // A climber whose map went out of play while it lay dead lost its respawn routine with the
  // deactivation; it gets up at its spawn now instead of staying dead for good.
  if (isDying && respawning_ && !IsPlayer()) RespawnAi();
}

void Character::onDisable() {
  if (!body_) return;
  body_->preUpdate.remove(fallHook_);
  body_->enteredClimbing.remove(enterClimbHook_);
  body_->leftClimbing.remove(leaveClimbHook_);
  body_->jumped.remove(jumpHook_);
  // These callbacks capture this, so they are dropped together with the hooks.
  body_->speedLimit = nullptr;
  body_->climbDriver = nullptr;
  fallHook_ = enterClimbHook_ = leaveClimbHook_ = jumpHook_ = 0;
}

engine::CharacterBody* Character::body() const {
  // The lookup serves callers that ask before awake has filled body_.
  return body_ ? body_ : gameObject().getComponent<engine::CharacterBody>();
}

bool Character::IsPlayer() const {
  return PlayerControl::instance && PlayerControl::instance->curChar == this;
}

bool Character::IsMoving() const {
  return body_ && body_->isMoving();
}

bool Character::IsGrounded() const {
  return body_ && body_->isGrounded();
}

void Character::ForceNotGrounded(int frames) {
  if (body_) body_->forceNotGrounded(frames);
}

void Character::Die(glm::vec3 velocity) {
  // A second hit while down must not relaunch the ragdoll or start another respawn routine.
  if (isDying) return;
  isDying = true;
  if (body_) body_->setDying(true);
  if (animator) animator->setEnabled(false);
  if (ragdoll) ragdoll->switchOn(velocity);
  AudioControl* audio = AudioControl::Instance;
  if (!IsPlayer()) {
    if (audio) audio->PlayDie(0.1f);
    // Remembered outside the coroutine, so that onEnable can tell an interrupted respawn from
    // other deaths.
    respawning_ = true;
    startRoutine(RespawnAiCor(kClimberRespawnDelay));
  } else if (audio) {
    audio->PlayDie(1.0f);
  }
}

void Character::CheckFall() {
  if (isDying || transform().position().y >= kFallY) return;
  Die(glm::vec3(0, 1, 0) * 10.0f);
  // For a climber, Die has already scheduled the respawn; the rest is the player's died screen.
  if (!IsPlayer()) return;
  if (UiManager::instance) UiManager::instance->ShowInput(false);
  // On real time: the died screen opens even while the game is paused.
  world().after(
      1.0,
      [] {
        if (UiManager::instance) UiManager::instance->ShowPopupDied(true, true);
      },
      true);
}

void Character::StandUp() {
  if (ragdoll) ragdoll->switchOff();
  if (animator) animator->setEnabled(true);
}

void Character::Continue() {
  isDying = false;
  if (body_) body_->setDying(false);
  StandUp();
}

void Character::RespawnAi() {
  respawning_ = true;
  startRoutine(RespawnAiCor(0));
}

// Spread over frames: wait, turn kinematic, teleport and stand up one frame later, then release
// the body after another. A delay of 0 still waits one frame.
engine::Routine Character::RespawnAiCor(float delay) {
  if (delay > 0) {
    co_await engine::waitSeconds(delay);
  } else {
    co_await engine::nextFrame();
  }
  if (body_) body_->setKinematic(true);
  co_await engine::nextFrame();
  if (body_ && posSpawn) body_->teleport(posSpawn->position(), posSpawn->rotation());
  StandUp();
  co_await engine::nextFrame();
  if (body_) {
    body_->setKinematic(false);
    body_->setDying(false);
  }
  // Cleared only after the teleport: CheckFall skips a dying body, and one still below kFallY
  // would otherwise be killed again.
  isDying = false;
  respawning_ = false;
}

void Character::Respawn(Action act) {
  startRoutine(SpawnCor(std::move(act)));
}

engine::Routine Character::SpawnCor(Action act) {
  Levels* levels = Levels::Instance;
  // Checking is suspended while the player is moved and resumes as the last step, after act has
  // run.
  if (levels && levels->CurLevel()) levels->CurLevel()->StopChecking();
  if (body_) body_->setKinematic(true);
  co_await engine::nextFrame();

  // Looked up again after the wait, since the current map may have changed in between.
  levels = Levels::Instance;
  LevelControl* map = levels ? levels->CurLevel() : nullptr;
  if (body_ && map && map->posSpawn)
    body_->teleport(map->posSpawn->position(), map->posSpawn->rotation());
  StandUp();
  co_await engine::nextFrame();

  if (body_) {
    body_->setKinematic(false);
    // The collider may still be off, for instance after TriggerAds disabled it on entry.
    body_->setColliderEnabled(true);
  }
  if (PlayerControl::instance && PlayerControl::instance->input)
    PlayerControl::instance->input->reset();
  if (UiManager::instance) UiManager::instance->ShowInput(true);
  isDying = false;
  if (body_) body_->setDying(false);
  // Runs once the player is alive and has input again. The level is read afresh afterwards, so if
  // act switches maps, checking continues on the new one.
  if (act) act();
  levels = Levels::Instance;
  if (levels && levels->CurLevel()) levels->CurLevel()->ContinueChecking();
}

// Picks the climbing drive in order of precedence: player stick, active brain, then the body's own
// movement action. A result returned without being filled in keeps the ClimbDrive defaults.
engine::ClimbDrive Character::Climb(engine::CharacterBody& b) {
  engine::ClimbDrive d;
  PlayerControl* player = PlayerControl::instance;
  if (IsPlayer()) {
    glm::vec2 stick = player->input ? player->input->getVector2("Movement") : glm::vec2(0.0f);
    float forward = stick.y;
    AudioControl* audio = AudioControl::Instance;
    if (forward < 0) {
      climbVerticalState = ClimbVerticalState::Down;
      if (audio) audio->PlayLadder();
    } else if (forward > 0) {
      climbVerticalState = ClimbVerticalState::Up;
      if (audio) audio->PlayLadder();
    } else {
      climbVerticalState = ClimbVerticalState::Up;
      if (audio) audio->StopFootstep();
    }
    float speed = player->GetSpeed();
    d.driven = true;
    // The stick's length scales its forward part: at speed 10, a full push (0, 1) gives 10, a half
    // push (0, 0.5) gives 2.5, and a purely sideways stick gives 0.
    d.verticalSpeed = glm::length(stick) * forward * speed;
    d.upward = climbVerticalState == ClimbVerticalState::Up;
    // Playback follows the speed but does not drop below 1: speed 30 gives 3, speed 5 gives 1.
    if (animator) animator->setFloat(kClimbSpeedParameter, std::max(speed / 10.0f, 1.0f));
    return d;
  }
  engine::CharacterBrain* brain = b.brain();
  if (brain && brain->isActiveAndEnabled()) {
    // Must come before movementAction is read, because AiSmartBehaviour::OnClimb sets that action.
    // When it returns false, at the target height, no drive is filled in.
    if (brain->onClimb()) {
      const glm::vec3& in = brain->movementAction().direction;
      climbVerticalState = ClimbVerticalState::Up;
      d.driven = true;
      d.verticalSpeed = glm::length(in) * in.z * b.climbSpeed;
      d.upward = true;
    }
    if (animator && player)
      animator->setFloat(kClimbSpeedParameter, std::max(player->GetSpeed() / 10.0f, 1.0f));
    return d;
  }
  // No brain and not the player: towards the wall climbs up, away climbs down.
  const glm::vec3& in = b.movementAction().direction;
  glm::vec3 planar(in.x, 0, in.z);
  float len = glm::length(planar);
  if (len > 1e-6f) {
    // Cosine of the angle between the input and the direction into the wall. With a horizontal
    // unit normal, heading straight in gives 1 and full climbSpeed, 60 degrees off gives half, and
    // straight away gives -1. Input strength drops out through the division by len.
    float f = glm::dot(planar / len, -b.climbNormal());
    climbVerticalState = f >= 0 ? ClimbVerticalState::Up : ClimbVerticalState::Down;
    d.driven = true;
    d.verticalSpeed = f * b.climbSpeed;
    d.upward = f >= 0;
  }
  return d;
}
