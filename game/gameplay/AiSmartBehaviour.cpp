#include "game/gameplay/AiSmartBehaviour.h"

#include <limits>

#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterBody.h"
#include "game/gameplay/AIPosClimb.h"
#include "game/gameplay/Levels.h"

namespace {
const glm::vec3 kWorldForward(0, 0, 1);
const glm::vec3 kRunDirection(-1, 0, 0);  // every map runs towards smaller x
constexpr float kShortestLeg = 0.2f;      // units, in the ground plane

float planarLength(const glm::vec3& v) {
  return glm::length(glm::vec2(v.x, v.z));
}
}  // namespace

void AiSmartBehaviour::awake() {
  // Movement reads relative to the character: a world direction on the ground, and up the wall
  // for +z while climbing (the engine body's own convention).
  stateController = body();
}

void AiSmartBehaviour::onEnable() {
  navMeshPath.clear();
  navMeshPath.reserve(16);
  if (!stateController) stateController = body();
  subscribed_ = stateController;
  if (!subscribed_) return;
  wallHitHook_ =
      subscribed_->wallHit.add([this](const engine::CharacterContact& c) { OnWallHitDetect(c); });
  headHitHook_ =
      subscribed_->headHit.add([this](const engine::CharacterContact& c) { OnWallHitDetect(c); });
  leftGroundedHook_ = subscribed_->leftGrounded.add([this] { OnStateChange(); });
}

void AiSmartBehaviour::onDisable() {
  if (subscribed_) {
    subscribed_->wallHit.remove(wallHitHook_);
    subscribed_->headHit.remove(headHitHook_);
    subscribed_->leftGrounded.remove(leftGroundedHook_);
  }
  subscribed_ = nullptr;
  wallHitHook_ = headHitHook_ = leftGroundedHook_ = 0;
}

void AiSmartBehaviour::UpdateRace() {
  if (Levels::Instance) Levels::Instance->UpdateRace(indexRace, transform().position());
}

void AiSmartBehaviour::SetFollowTarget(AIPosClimb* target, bool isClimb, bool forceUpdate) {
  isClimbing = isClimb;
  followTarget = target ? target->posTargetMove : nullptr;
  posClimb = target;
  if (forceUpdate) timer = refreshTime + std::numeric_limits<float>::denorm_min();
}

bool AiSmartBehaviour::OnClimb() {
  if (!isClimbing) {
    setMovementAction(kWorldForward, false);
    return true;
  }
  if (!posClimb || transform().position().y >= posClimb->heightTarget) {
    setMovementAction(glm::vec3(0.0f), false);
    return false;
  }
  setMovementAction(kWorldForward, false);
  return true;
}

void AiSmartBehaviour::OnWallHitDetect(const engine::CharacterContact& /*contact*/) {
  // The wall a climber clings to is not one to jump over: a jump asked for there would throw it
  // off the wall (a wall jump) at every path refresh, and it would never reach the top.
  if (stateController && stateController->isClimbing()) return;
  needJump = true;
}

void AiSmartBehaviour::OnStateChange() {
  needJump = false;
}

void AiSmartBehaviour::EnterBehaviour(float /*dt*/) {
  timer = refreshTime;
}

void AiSmartBehaviour::ExitBehaviour(float /*dt*/) {}

void AiSmartBehaviour::UpdateBehaviour(float dt) {
  if (timer < refreshTime) {
    timer += dt;
    return;
  }
  timer = 0;
  FollowStep();
  if (Levels::Instance && levelIndex == Levels::Instance->curIndex) UpdateRace();
}

void AiSmartBehaviour::FollowStep() {
  if (!followTarget) return;
  clearMovementAction();
  if (navMesh) {
    navMesh->findPath(transform().position(), followTarget->position(), navMeshPath);
  } else {
    navMeshPath.clear();
  }
  if (navMeshPath.size() >= 2) {
    glm::vec3 d = navMeshPath[1] - navMeshPath[0];
    if (navMeshPath.size() == 2 && glm::length(d) <= reachDistance) return;  // arrived
    // A climber standing on the start of a link (a drop, a climb) gets that start again as the
    // next corner, a few centimetres off: its direction would be noise, and held until the next
    // refresh it can walk the climber off the side of a tower. Such a leg is skipped.
    for (std::size_t k = 2; k < navMeshPath.size() && planarLength(d) < kShortestLeg; ++k)
      d = navMeshPath[k] - navMeshPath[0];
    setMovementAction(d, needJump && !isClimbing);
    return;
  }
  if (!isClimbing) setMovementAction(kRunDirection, false);
}
