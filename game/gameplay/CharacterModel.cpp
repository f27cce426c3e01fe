#include "game/gameplay/CharacterModel.h"

#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ShapeRenderer.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/PlayerControl.h"

namespace {

using Key = engine::AnimationTrack::Key;

constexpr float kAnimatedRange = 60;  // units from the player within which poses play
using engine::AnimatedProperty;

std::shared_ptr<const engine::AnimationClip> makeIdle() {
  auto clip = std::make_shared<engine::AnimationClip>("idle", 1.0f, true);
  for (const char* limb : {"ArmL", "ArmR", "LegL", "LegR"})
    clip->addTrack(limb, AnimatedProperty::Rotation, {{0, glm::vec3(0.0f)}});
  return clip;
}

// Arms and legs swing in opposition, half a second a stride pair.
std::shared_ptr<const engine::AnimationClip> makeRun() {
  auto clip = std::make_shared<engine::AnimationClip>("run", 0.5f, true);
  auto swing = [&](const char* limb, float amplitude) {
    clip->addTrack(
        limb, AnimatedProperty::Rotation,
        {{0, {amplitude, 0, 0}}, {0.25f, {-amplitude, 0, 0}}, {0.5f, {amplitude, 0, 0}}});
  };
  swing("ArmL", 45);
  swing("ArmR", -45);
  swing("LegL", -35);
  swing("LegR", 35);
  return clip;
}

// Arms raised, reaching one after the other; legs bent against the wall.
std::shared_ptr<const engine::AnimationClip> makeClimb() {
  auto clip = std::make_shared<engine::AnimationClip>("climb", 0.6f, true);
  clip->addTrack("ArmL", AnimatedProperty::Rotation,
                 {{0, {-160, 0, 0}}, {0.3f, {-130, 0, 0}}, {0.6f, {-160, 0, 0}}});
  clip->addTrack("ArmR", AnimatedProperty::Rotation,
                 {{0, {-130, 0, 0}}, {0.3f, {-160, 0, 0}}, {0.6f, {-130, 0, 0}}});
  clip->addTrack("LegL", AnimatedProperty::Rotation,
                 {{0, {-50, 0, 0}}, {0.3f, {-10, 0, 0}}, {0.6f, {-50, 0, 0}}});
  clip->addTrack("LegR", AnimatedProperty::Rotation,
                 {{0, {-10, 0, 0}}, {0.3f, {-50, 0, 0}}, {0.6f, {-10, 0, 0}}});
  return clip;
}

// In the air: arms thrown up and out, one knee drawn up.
std::shared_ptr<const engine::AnimationClip> makeJump() {
  auto clip = std::make_shared<engine::AnimationClip>("jump", 1.0f, true);
  clip->addTrack("ArmL", AnimatedProperty::Rotation, {{0, glm::vec3(-150, 0, -25)}});
  clip->addTrack("ArmR", AnimatedProperty::Rotation, {{0, glm::vec3(-150, 0, 25)}});
  clip->addTrack("LegL", AnimatedProperty::Rotation, {{0, glm::vec3(-70, 0, 0)}});
  clip->addTrack("LegR", AnimatedProperty::Rotation, {{0, glm::vec3(15, 0, 0)}});
  return clip;
}

struct Clips {
  std::shared_ptr<const engine::AnimationClip> idle = makeIdle();
  std::shared_ptr<const engine::AnimationClip> jump = makeJump();
  std::shared_ptr<const engine::AnimationClip> run = makeRun();
  std::shared_ptr<const engine::AnimationClip> climb = makeClimb();
};

const Clips& clips() {
  static const Clips shared;  // immutable once built, shared by every animator
  return shared;
}

void limb(engine::GameObject& model, const char* name, glm::vec3 joint, glm::vec3 size,
          glm::vec4 color) {
  auto& o = model.world().createObject(name, &model.transform());
  o.transform().setLocalPosition(joint);
  // Boxes: a round limb costs a software renderer seventeen times the triangles.
  auto& shape = o.addComponent<engine::ShapeRenderer>(engine::Shape::Box, size, color);
  shape.center = {0, -size.y * 0.5f, 0};  // hangs from its joint
}

}  // namespace

CharacterModel& CharacterModel::Build(engine::GameObject& body, glm::vec4 color) {
  engine::World& world = body.world();
  auto& model = world.createObject("Model", &body.transform());
  auto& torso = model.addComponent<engine::ShapeRenderer>(engine::Shape::Capsule,
                                                          glm::vec3(0.8f, 1.5f, 0.8f), color);
  torso.center = {0, 0.95f, 0};
  glm::vec4 limbColor = glm::vec4(glm::vec3(color) * 0.8f, color.a);
  limb(model, "ArmL", {-0.5f, 1.45f, 0}, {0.2f, 0.72f, 0.2f}, limbColor);
  limb(model, "ArmR", {0.5f, 1.45f, 0}, {0.2f, 0.72f, 0.2f}, limbColor);
  limb(model, "LegL", {-0.2f, 0.72f, 0}, {0.24f, 0.74f, 0.24f}, limbColor);
  limb(model, "LegR", {0.2f, 0.72f, 0}, {0.24f, 0.74f, 0.24f}, limbColor);
  // A visor on the front: which way a runner faces shows from afar.
  auto& visor = world.createObject("Visor", &model.transform());
  visor.transform().setLocalPosition({0, 1.32f, 0.3f});
  // A box: a sphere costs a software renderer fifteen times the triangles.
  visor.addComponent<engine::ShapeRenderer>(engine::Shape::Box, glm::vec3(0.5f, 0.24f, 0.2f),
                                            glm::vec4(0.72f, 0.9f, 1.0f, 1));

  auto& animator = model.addComponent<engine::Animator>();
  const Clips& c = clips();
  animator.addState("idle", c.idle);
  animator.addState("jump", c.jump);
  animator.addState("run", c.run);
  animator.addState("climb", c.climb, 1.0f, "climbSpeed");
  animator.setFloat("climbSpeed", 1.0f);
  animator.setDefaultState("idle");

  auto& self = model.addComponent<CharacterModel>();
  self.animator = &animator;
  self.character = body.getComponent<Character>();
  if (self.character) self.character->animator = &animator;
  return self;
}

void CharacterModel::update() {
  if (!animator || !animator->enabled() || !character) return;
  // Far from the player the pose holds still: a few pixels of swinging limbs are not worth
  // their share of the frame (every live map's climbers are in the scene).
  PlayerControl* player = PlayerControl::instance;
  if (player && player->curChar && player->curChar != character) {
    // A model standing at its body's feet is where the body is, fresh from the physics step:
    // reading the body spares working out the model's own pose every frame.
    const engine::Transform& self = transform();
    const glm::vec3 at = self.parent() && self.localPosition() == glm::vec3(0.0f)
                             ? self.parent()->position()
                             : self.position();
    glm::vec3 d = player->curChar->transform().position() - at;
    if (glm::dot(d, d) > kAnimatedRange * kAnimatedRange) {
      if (!animator->currentState().empty()) animator->stop();
      return;
    }
  }
  static const std::string kIdle = "idle", kClimb = "climb", kJump = "jump", kRun = "run";
  const std::string* state = &kIdle;
  if (character->isClimbing) {
    state = &kClimb;
  } else if (!character->isDying && character->body() && !character->IsGrounded()) {
    state = &kJump;
  } else if (character->IsMoving()) {
    state = &kRun;
  }
  if (animator->currentState() != *state) animator->play(*state);
}
