#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/physics/CharacterBrain.h"

namespace engine {
class CharacterBody;
class NavMesh;
class Transform;
struct CharacterContact;
}  // namespace engine

class AIPosClimb;

// A climber's brain: follows its target along navigation-mesh paths, recomputed every
// refreshTime seconds; while fleeing a wave it climbs its climbing point up to the point's
// heightTarget. Put it on the climber's body object; the body calls it every physics step.
class AiSmartBehaviour : public engine::CharacterBrain {
 public:
  engine::Transform* followTarget = nullptr;  // posTargetMove of a climbing point or of the end
  float reachDistance = 3;                    // arrival radius for the last path leg, units
  float refreshTime = 0.65f;                  // seconds between path recomputations
  float timer = 0;                            // seconds since the last recomputation
  std::vector<glm::vec3> navMeshPath;         // corners of the last path (reused buffer)
  engine::CharacterBody* stateController = nullptr;  // the character's body, found when created
  AIPosClimb* posClimb = nullptr;                    // the point last given by SetFollowTarget
  bool isClimbing = false;                           // fleeing a wave
  int indexRace = 0;                                 // race-bar marker (1 for the first climber)
  int levelIndex = 0;                                // index of the map the climber belongs to
  bool needJump = false;               // hit a wall or its head: jump with the next action
  engine::NavMesh* navMesh = nullptr;  // the map's navigation mesh; not owned

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  void InitRace(int index, int level) {
    indexRace = index;
    levelIndex = level;
  }
  // Places this climber's race-bar marker.
  void UpdateRace();
  // New destination; with forceUpdate the path is recomputed at the next update.
  void SetFollowTarget(AIPosClimb* target, bool isClimb, bool forceUpdate);
  // Asked on every climbing step: whether to drive the climb upward (sets the action).
  bool OnClimb();

  void OnWallHitDetect(const engine::CharacterContact& contact);
  void OnStateChange();

  void EnterBehaviour(float dt);
  void ExitBehaviour(float dt);
  void UpdateBehaviour(float dt);

  // The brain hooks of the character body.
  void enterBrain(float dt) override { EnterBehaviour(dt); }
  void exitBrain(float dt) override { ExitBehaviour(dt); }
  void updateBrain(float dt) override { UpdateBehaviour(dt); }
  bool onClimb() override { return OnClimb(); }

 private:
  void FollowStep();

  engine::CharacterBody* subscribed_ = nullptr;
  int wallHitHook_ = 0, headHitHook_ = 0, leftGroundedHook_ = 0;
};
