/*
 * Throws a body with Ragdoll::switchOn and checks its flight, its bounces and its return to normal
 * control. While the ragdoll is on it moves and turns the body's transform and the movement action
 * has no effect; switchOff hands the body back upright. Each test adds both components to one
 * object and steps the scene before the launch, except the last, which has no body at all.
 */
#include "engine/physics/Ragdoll.h"

#include <gtest/gtest.h>

#include "engine/physics/CharacterBody.h"
#include "tests/engine/physics/PhysicsScene.h"

using engine::CharacterBody;
using engine::Ragdoll;

namespace {
float angleBetween(const glm::quat& a, const glm::quat& b) {
  // inverse(a) * b is the turn that leads from a to b, so the result is in radians and equal
  // rotations give about 0. Normalizing first keeps rounding from pushing w out of the range acos
  // accepts.
  return glm::angle(glm::normalize(glm::inverse(a) * b));
}
}  // namespace

TEST(Ragdoll, ALaunchedBodyFliesAlongItsVelocityTumblesAndComesBackStanding) {
  PhysicsScene s;
  s.floor();
  auto& b = s.body({0, 0, 0});
  b.transform().setEulerAngles({0, 30, 0});
  auto& r = b.gameObject().addComponent<Ragdoll>();
  s.steps(2);
  const glm::quat start = b.transform().rotation();
  // Points against the launch along +x, so any influence during the flight would shorten the
  // distance checked below.
  b.setMovementAction({-1, 0, 0}, false);  // ignored while ragdolled

  r.switchOn({8, 6, 0});
  EXPECT_TRUE(r.isOn());
  EXPECT_FALSE(b.isGrounded());
  s.steps(12);  // 0.2 s in the air
  glm::vec3 p = b.transform().position();
  // No drag is expected along x: 8 units/s for 12 / 60 s gives 1.6, within 0.05.
  EXPECT_NEAR(p.x, 8 * 0.2f, 0.05f);
  EXPECT_GT(p.y, 0.5f);
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
  EXPECT_GT(angleBetween(start, r.tumbleRotation()), 0.3f);
  EXPECT_EQ(b.transform().rotation(), r.tumbleRotation());

  s.seconds(5);
  // An assert, since the checks after it compare against a resting place that must no longer
  // change.
  ASSERT_TRUE(r.resting());
  glm::vec3 rest = b.transform().position();
  EXPECT_GT(rest.x, 4.0f);
  EXPECT_NEAR(rest.y, 0.0f, 1e-3f);

  r.switchOff();
  EXPECT_FALSE(b.ragdoll());
  EXPECT_TRUE(b.isGrounded());
  EXPECT_EQ(b.velocity(), glm::vec3(0.0f));
  // Exact equality: standing up may change the rotation but must not shift the body.
  EXPECT_EQ(b.transform().position(), rest);
  EXPECT_LT(angleBetween(start, b.transform().rotation()), 1e-3f);  // upright, same heading
  s.steps(1);
  // The action set before the launch was kept, so one step is enough to move towards -x.
  EXPECT_LT(b.transform().position().x, rest.x);  // the controller drives it again
}

TEST(Ragdoll, BouncesOffWallsInsteadOfPassingThem) {
  PhysicsScene s;
  s.floor();
  s.box({5.5f, 3, 0}, {1, 6, 20}, "Wall");  // face at x = 5
  auto& b = s.body({0, 0, 0});
  auto& r = b.gameObject().addComponent<Ragdoll>();
  s.steps(1);
  // At 30 units/s a step covers 0.5, half the wall's thickness, so the contact has to be caught
  // within very few steps.
  r.switchOn({30, 4, 0});
  float maxX = -1;
  bool cameBack = false;
  for (int i = 0; i < 120; ++i) {
    s.steps(1);
    // Keeps the furthest point of the whole run; the final position alone would hide a body that
    // went into the wall and came out again.
    maxX = std::max(maxX, b.transform().position().x);
    if (r.velocity().x < 0) cameBack = true;
  }
  // The position is the body's centre line, so it must stop one radius short of the face.
  EXPECT_LE(maxX, 5.0f - b.radius + 1e-3f);
  EXPECT_TRUE(cameBack);
}

TEST(Ragdoll, SwitchingOnEndsAClimb) {
  PhysicsScene s;
  s.floor();
  auto& wall = s.box({-5.5f, 5, 0}, {1, 10, 10}, "Wall");
  wall.climbable = true;
  auto& b = s.body({0, 0, 0});
  b.setMovementAction({-1, 0, 0}, false);
  auto& r = b.gameObject().addComponent<Ragdoll>();
  int left = 0;
  b.leftClimbing.add([&] { ++left; });
  s.seconds(2);
  ASSERT_TRUE(b.isClimbing());
  r.switchOn({3, 0, 0});
  EXPECT_FALSE(b.isClimbing());
  // The event has already been raised when switchOn returns, as no step has run since.
  EXPECT_EQ(left, 1);
  s.seconds(3);
  EXPECT_NEAR(b.transform().position().y, 0.0f, 1e-3f);  // fell off the wall to the ground
}

// The respawn: kinematic, teleport to the spawn, ragdoll off, then free again.
TEST(Ragdoll, ABodyTeleportedWhileRagdolledStandsAtTheNewPlaceFacingItsRotation) {
  PhysicsScene s;
  s.floor();
  auto& b = s.body({0, 0, 0});
  auto& r = b.gameObject().addComponent<Ragdoll>();
  s.steps(1);
  r.switchOn({0, 10, 5});
  s.steps(20);
  b.setKinematic(true);
  // A step with both kinematic and ragdoll on, so the teleport is tested from that combined state.
  s.steps(1);
  glm::quat spawnRot = engine::fromEuler({0, -90, 0});
  b.teleport({-20, 0, 3}, spawnRot);
  // Comes after the teleport: switching off must take the heading from spawnRot, not bring back
  // the one from before the launch.
  r.switchOff();
  s.steps(1);
  // Still kinematic during this step, so the position must match the teleport exactly, with no
  // fall or push added.
  EXPECT_EQ(b.transform().position(), glm::vec3(-20, 0, 3));
  b.setKinematic(false);
  s.steps(2);
  EXPECT_TRUE(b.isGrounded());
  EXPECT_LT(angleBetween(spawnRot, b.transform().rotation()), 1e-3f);
  EXPECT_NEAR(b.transform().position().x, -20.0f, 1e-4f);
}

TEST(Ragdoll, WithoutABodyItSaysSoAndStaysOff) {
  PhysicsScene s;
  auto& o = s.world.createObject("lonely");
  auto& r = o.addComponent<Ragdoll>();
  r.switchOn({1, 0, 0});
  // The refused launch leaves the state off, so a caller can ask isOn() to learn whether it took
  // effect.
  EXPECT_FALSE(r.isOn());
  EXPECT_TRUE(s.world.log().contains("has no CharacterBody"));
}
