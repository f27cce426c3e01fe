#include "engine/physics/CharacterBody.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/CharacterBrain.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsScene.h"

using engine::CharacterBody;
using engine::CharacterState;

namespace {

// Leaves out the vertical part, so falling or climbing does not count as speed.
float planarSpeed(const CharacterBody& b) {
  glm::vec3 v = b.velocity();
  return std::sqrt(v.x * v.x + v.z * v.z);
}

// Climbs while below `stopAt` (world y of the feet); never jumps.
class ClimbTo : public engine::CharacterBrain {
 public:
  explicit ClimbTo(float stopAt) : stopAt_(stopAt) {}
  // Heads along -x, where the climbing tests put their walls.
  void updateBrain(float) override { setMovementAction({-1, 0, 0}, false); }
  // Below the limit it asks to be driven upwards. At the limit it drops its action and answers
  // false, after which the body holds its place on the wall instead of falling.
  bool onClimb() override {
    ++asked;
    if (transform().position().y >= stopAt_) {
      clearMovementAction();
      return false;
    }
    setMovementAction({0, 0, 1}, false);
    return true;
  }
  int asked = 0;

 private:
  float stopAt_;
};

}  // namespace

TEST(CharacterBody, LandsOnTheGroundAndStaysThere) {
  PhysicsScene s;
  s.floor();
  auto& b = s.body({0, 3, 0});
  int landed = 0;
  b.landed.add([&] { ++landed; });
  s.seconds(2);
  ASSERT_TRUE(b.isGrounded());
  EXPECT_NEAR(b.transform().position().y, 0.0f, 1e-3f);
  EXPECT_EQ(b.groundTag(), "Ground");
  s.seconds(2);
  EXPECT_TRUE(b.isGrounded());
  EXPECT_NEAR(b.transform().position().y, 0.0f, 1e-3f);
  EXPECT_FALSE(b.isMoving());
  // The two further seconds on the ground must not raise the event again.
  EXPECT_EQ(landed, 1);
}

TEST(CharacterBody, BoxesPlacedAfterTheyAreAddedCollideWhereTheyWerePlaced) {
  PhysicsScene s;
  auto& o = s.world.createObject("ground");
  auto& box = o.addComponent<engine::BoxCollider>();
  box.size = {10, 1, 10};
  // Moved after the collider was added. The box now covers x = 95..105 with its top at 0; had it
  // stayed at the origin, the body at x = 100 would fall past it.
  o.transform().setPosition({100, -0.5f, 0});
  auto& b = s.body({100, 1, 0});
  s.seconds(1);
  EXPECT_TRUE(b.isGrounded());
  EXPECT_NEAR(b.transform().position().y, 0.0f, 1e-3f);
}

TEST(CharacterBody, FallsOffTheEdgeAndLeavesTheGroundedState) {
  PhysicsScene s;
  s.box({0, -0.5f, 0}, {4, 1, 4});
  auto& b = s.body({0, 0, 0});
  int left = 0;
  b.leftGrounded.add([&] { ++left; });
  s.steps(2);
  ASSERT_TRUE(b.isGrounded());
  // The platform ends at x = 2, which the body passes well within the second.
  b.setMovementAction({1, 0, 0}, false);
  s.seconds(1);
  EXPECT_FALSE(b.isGrounded());
  EXPECT_LT(b.transform().position().y, -1.0f);
  EXPECT_EQ(left, 1);
}

TEST(CharacterBody, WallsBlockAndTheBodySlidesAlongThem) {
  PhysicsScene s;
  s.floor();
  s.box({-5.5f, 2, 0}, {1, 4, 40}, "Wall");  // face at x = -5
  auto& b = s.body({0, 0, 0});
  int hits = 0;
  glm::vec3 normal{0.0f};
  b.wallHit.add([&](const engine::CharacterContact& c) {
    ++hits;
    normal = c.normal;
  });
  // Diagonal on purpose: the wall takes the x part and the z part must survive as the slide.
  b.setMovementAction({-1, 0, -1}, false);
  s.seconds(3);
  glm::vec3 p = b.transform().position();
  EXPECT_NEAR(p.x, -5.0f + b.radius, 1e-3f);
  EXPECT_LT(p.z, -5.0f);  // kept sliding along the wall
  EXPECT_GT(hits, 0);
  EXPECT_NEAR(normal.x, 1.0f, 1e-4f);
}

TEST(CharacterBody, TurnedWallsBlockAlongTheirOwnNormal) {
  PhysicsScene s;
  s.floor();
  // A wall turned 45 degrees about y, centred 5 units along -x.
  s.box({-5, 2, 0}, {1, 4, 100}, "Wall", 45);
  auto& b = s.body({0, 0, 0});
  b.setMovementAction({-1, 0, 0}, false);
  s.seconds(3);
  // Its local +x face points (cos45, 0, -sin45); the body rests radius off that face.
  glm::vec3 n = glm::normalize(glm::vec3(1, 0, -1));
  glm::vec3 p = b.transform().position() - glm::vec3(-5, 0, 0);
  // Only the distance across the face is checked, since the body also slides along it. Half the
  // wall's thickness, 0.5, plus the radius is where it must rest.
  EXPECT_NEAR(glm::dot(glm::vec3(p.x, 0, p.z), n), 0.5f + b.radius, 1e-3f);
}

TEST(CharacterBody, RunsAcrossAStripOfBoxesSpanningManyGridCells) {
  PhysicsScene s;
  // The boxes touch end to end from x = 0 to -300, so a missed contact at a seam would show as a
  // fall.
  for (int i = 0; i < 30; ++i) s.box({-5.0f - 10.0f * i, -0.5f, 0}, {10, 1, 8});
  auto& b = s.body({0, 0, 0});
  b.boostSpeedLimit = 20;
  b.setMovementAction({-1, 0, 0}, false);
  // 14 seconds at 20 units a second is about 280 units: past the -270 checked below, yet short of
  // the strip's end.
  for (int i = 0; i < 60 * 14; ++i) {
    s.steps(1);
    ASSERT_TRUE(b.isGrounded()) << "fell at x = " << b.transform().position().x;
  }
  EXPECT_LT(b.transform().position().x, -270.0f);
}

TEST(CharacterBody, BoxesThatGoOrComeNearAStandingBodyAreFeltAtTheNextStep) {
  // A body standing still keeps asking for the same boxes around it: what it knew of them
  // must not outlive a box taken away or hide one put next to it.
  PhysicsScene s;
  s.floor();
  auto& platform = s.box({0, 1, 0}, {4, 2, 4});  // top at y = 2
  auto& b = s.body({0, 2.1f, 0});
  s.seconds(1);
  ASSERT_TRUE(b.isGrounded());
  ASSERT_NEAR(b.transform().position().y, 2.0f, 1e-3f);

  platform.gameObject().setActive(false);
  s.steps(1);
  EXPECT_FALSE(b.isGrounded());
  s.seconds(1);
  EXPECT_TRUE(b.isGrounded());
  EXPECT_NEAR(b.transform().position().y, 0.0f, 1e-3f);

  s.box({1.5f, 1, 0}, {1, 2, 4}, "Wall");  // face at x = 1, within reach of the body's query
  b.setMovementAction({1, 0, 0}, false);
  s.seconds(1);
  EXPECT_NEAR(b.transform().position().x, 1.0f - b.radius, 1e-3f);
}

TEST(CharacterBody, StepsOntoLowLedgesAndStaysGroundedGoingDown) {
  PhysicsScene s;
  s.floor();
  s.box({-4, 0.1f, 0}, {4, 0.2f, 4}, "Ground");  // a 0.2 ledge from x = -2 to -6
  auto& b = s.body({0, 0, 0});
  b.setMovementAction({-1, 0, 0}, false);
  bool airborne = false, onLedge = false;
  for (int i = 0; i < 150; ++i) {
    s.steps(1);
    // The first steps are skipped while the body settles on the floor.
    if (s.world.time().frameCount > 2 && !b.isGrounded()) airborne = true;
    // Proves that the body went over the ledge and was not held up by its side.
    if (std::abs(b.transform().position().y - 0.2f) < 1e-3f) onLedge = true;
  }
  EXPECT_TRUE(onLedge);
  EXPECT_FALSE(airborne);
  EXPECT_LT(b.transform().position().x, -7.0f);
  EXPECT_NEAR(b.transform().position().y, 0.0f, 1e-3f);
}

TEST(CharacterBody, SteeringSetsThePlanarVelocityAtOnceOtherwiseItEases) {
  PhysicsScene s;
  s.floor();
  auto& b = s.body({0, 0, 0});
  b.speedLimit = [] { return 12.0f; };
  b.acceleration = 30;
  b.deceleration = 60;
  s.steps(2);
  // The length of 3 must not matter: the speed is still the limit of 12.
  b.setMovementAction({0, 0, 3}, false);
  s.steps(1);
  EXPECT_NEAR(planarSpeed(b), 12.0f, 1e-4f);
  EXPECT_NEAR(b.velocity().z, 12.0f, 1e-4f);

  b.setMovementAction({0, 0, 0}, false);  // released: decelerates
  s.steps(1);
  // One step takes off 60 / 60 = 1, leaving 11; the full stop needs 0.2 seconds, well inside the
  // second that follows.
  EXPECT_NEAR(planarSpeed(b), 12.0f - 60.0f / 60, 1e-3f);
  s.seconds(1);
  EXPECT_FALSE(b.isMoving());

  b.setDying(true);  // steering no longer snaps: it accelerates
  b.setMovementAction({1, 0, 0}, false);
  s.steps(1);
  // From rest, one step adds 30 / 60 = 0.5. The limit of 12 is reached after 0.4 seconds.
  EXPECT_NEAR(planarSpeed(b), 30.0f / 60, 1e-3f);
  s.seconds(1);
  EXPECT_NEAR(planarSpeed(b), 12.0f, 1e-3f);
}

TEST(CharacterBody, TheDirectionLosesItsUpPartAndIsNormalised) {
  PhysicsScene s;
  s.floor();
  auto& b = s.body({0, 0, 0});
  b.boostSpeedLimit = 6;
  s.steps(2);
  // With the up part dropped first, (0.1, 0, 0) normalises to full speed along x. Normalising
  // before dropping it would leave about 0.02 of the speed, or 0.12 instead of 6.
  b.setMovementAction({0.1f, 5, 0}, false);
  s.steps(1);
  EXPECT_NEAR(b.velocity().x, 6.0f, 1e-4f);
  EXPECT_TRUE(b.isGrounded());
}

TEST(CharacterBody, MudSlowsOnlyHumanDrivenBodies) {
  struct Case {
    bool human;
    const char* tag;
    float factor;
  };
  // Mud under a human gives 10 * 0.25 = 2.5. The other two cases change one condition each and
  // must keep the full 10.
  for (Case c : {Case{true, "Mud", 0.25f}, Case{true, "Ground", 1}, Case{false, "Mud", 1}}) {
    PhysicsScene s;
    s.box({0, -0.5f, 0}, {100, 1, 100}, c.tag);
    auto& b = s.body({0, 0, 0});
    b.humanDriven = c.human;
    b.speedLimit = [] { return 10.0f; };
    s.steps(2);
    b.setMovementAction({1, 0, 0}, false);
    s.steps(10);
    EXPECT_NEAR(planarSpeed(b), 10.0f * c.factor, 1e-4f) << c.human << " " << c.tag;
  }
}

TEST(CharacterBody, JumpsOncePerPressAndComesBackDown) {
  PhysicsScene s;
  s.floor();
  auto& b = s.body({0, 0, 0});
  int left = 0;
  b.leftGrounded.add([&] { ++left; });
  s.steps(2);
  // The jump stays pressed through the whole loop, landing included, so a single leftGrounded
  // event shows that holding it does not jump again.
  b.setMovementAction({0, 0, 0}, true);
  float apex = 0;
  for (int i = 0; i < 120; ++i) {  // held for two seconds
    s.steps(1);
    apex = std::max(apex, b.transform().position().y);
  }
  float g = s.world.service<engine::PhysicsWorld>()->gravity;
  // Height of a throw, v * v / 2g; the tolerance covers the error of moving in discrete steps.
  EXPECT_NEAR(apex, b.jumpSpeed * b.jumpSpeed / (2 * g), 0.1f);
  EXPECT_TRUE(b.isGrounded());
  EXPECT_EQ(left, 1);

  // One step with the jump released is needed before a new press counts.
  b.setMovementAction({0, 0, 0}, false);
  s.steps(1);
  b.setMovementAction({0, 0, 0}, true);  // pressed again
  s.steps(5);
  EXPECT_GT(b.transform().position().y, 0.3f);
  EXPECT_EQ(left, 2);
}

TEST(CharacterBody, HittingACeilingReportsAHeadHit) {
  PhysicsScene s;
  s.floor();
  s.box({0, 2.5f, 0}, {4, 0.2f, 4}, "Ceiling");  // underside at 2.4; the body is 1.8 tall
  auto& b = s.body({0, 0, 0});
  int heads = 0;
  b.headHit.add([&](const engine::CharacterContact& c) {
    ++heads;
    EXPECT_LT(c.normal.y, -0.99f);
  });
  s.steps(2);
  b.setMovementAction({0, 0, 0}, true);
  float apex = 0;
  for (int i = 0; i < 60; ++i) {
    s.steps(1);
    apex = std::max(apex, b.transform().position().y);
  }
  EXPECT_EQ(heads, 1);
  // The head stops at the underside, so the feet rise no more than 2.4 - 1.8 = 0.6.
  EXPECT_NEAR(apex, 2.4f - b.height, 1e-3f);
  EXPECT_TRUE(b.isGrounded());
}

TEST(CharacterBody, ForcedNotGroundedFramesLiftTheGroundedState) {
  PhysicsScene s;
  s.floor();
  auto& b = s.body({0, 0, 0});
  s.steps(2);
  ASSERT_TRUE(b.isGrounded());
  // No jump is asked for, so the ungrounded state comes from this call alone and must last exactly
  // the three steps.
  b.forceNotGrounded(3);
  for (int i = 0; i < 3; ++i) {
    s.steps(1);
    EXPECT_FALSE(b.isGrounded()) << i;
  }
  s.steps(2);
  EXPECT_TRUE(b.isGrounded());
}

TEST(CharacterBody, ClimbsAClimbableWallAndStopsDrivingAtTheBrainsHeight) {
  PhysicsScene s;
  s.floor();
  auto& wall = s.box({-5.5f, 5, 0}, {1, 10, 10}, "Wall");
  wall.climbable = true;
  auto& b = s.body({0, 0, 0});
  auto& brain = b.gameObject().addComponent<ClimbTo>(4.0f);
  int entered = 0, left = 0;
  b.enteredClimbing.add([&] { ++entered; });
  b.leftClimbing.add([&] { ++left; });

  int grounded = 0;
  for (int i = 0; i < 60 * 4; ++i) {
    s.steps(1);
    // Starting from the floor, the body must not be climbing and grounded at the same time, not
    // even in the step that grabs the wall.
    if (b.isClimbing() && b.isGrounded()) ++grounded;
  }
  ASSERT_TRUE(b.isClimbing());
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(grounded, 0);
  EXPECT_GT(brain.asked, 0);
  EXPECT_NEAR(b.transform().position().x, -5.0f + b.radius, 1e-3f);
  float y = b.transform().position().y;
  EXPECT_GE(y, 4.0f);
  // The brain stops driving once the feet are at 4 or above, so the last driven step may overshoot
  // by up to one step of climbing.
  EXPECT_LT(y, 4.0f + b.climbSpeed / 60 + 1e-3f);
  s.seconds(2);  // not driven: holds on the wall
  EXPECT_TRUE(b.isClimbing());
  EXPECT_FLOAT_EQ(b.transform().position().y, y);
  EXPECT_FALSE(b.isMoving());
}

TEST(CharacterBody, ClimbsAtClimbSpeedAndIsThrownOntoTheTop) {
  PhysicsScene s;
  s.floor();
  auto& wall = s.box({-20, 1.5f, 0}, {30, 3, 10}, "Wall");  // top at 3, from x = -5 on
  wall.climbable = true;
  auto& b = s.body({-4, 0, 0});
  // A limit of 100 lies far above the wall, so it is the wall's top that ends the climb, not the
  // brain.
  b.gameObject().addComponent<ClimbTo>(100.0f);
  int left = 0;
  b.leftClimbing.add([&] { ++left; });
  float startY = -1;
  int climbingSteps = 0;
  for (int i = 0; i < 60 * 3 && left == 0; ++i) {
    // -1 marks that no climbing step has been seen yet; feet on or above the floor do not reach
    // it.
    s.steps(1);
    if (b.isClimbing()) {
      if (startY < 0)
        startY = b.transform().position().y;  // the grabbing step: not driven yet
      else
        EXPECT_NEAR(b.velocity().y, b.climbSpeed, 1e-4f);
      ++climbingSteps;
    }
  }
  ASSERT_EQ(left, 1);
  // Left once the hands (radius above the feet) passed the top at 3.
  EXPECT_NEAR(startY + (climbingSteps - 1) * b.climbSpeed / 60, 3.0f - b.radius,
              b.climbSpeed / 60 + 1e-3f);
  EXPECT_GT(b.velocity().y, b.aiJumpUpSpeed - 1.0f);
  s.seconds(2);
  EXPECT_TRUE(b.isGrounded());
  EXPECT_NEAR(b.transform().position().y, 3.0f, 1e-3f);
  // Past the wall's face at x = -5, so the body stands on the top and did not drop back in front
  // of it.
  EXPECT_LT(b.transform().position().x, -5.0f);
}

TEST(CharacterBody, PlainWallsAreNotClimbed) {
  PhysicsScene s;
  s.floor();
  // The same wall as in the climbing test, but climbable is left unset: neither the tag nor a
  // brain willing to climb is enough.
  s.box({-5.5f, 5, 0}, {1, 10, 10}, "Wall");
  auto& b = s.body({0, 0, 0});
  b.gameObject().addComponent<ClimbTo>(4.0f);
  s.seconds(2);
  EXPECT_FALSE(b.isClimbing());
  EXPECT_TRUE(b.isGrounded());
}

TEST(CharacterBody, AClimbingDriverSetsTheVerticalSpeedAndDownwardClimbsEndOnTheGround) {
  PhysicsScene s;
  s.floor();
  auto& wall = s.box({-5.5f, 5, 0}, {1, 10, 10}, "Wall");
  wall.climbable = true;
  auto& b = s.body({0, 0, 0});
  b.humanDriven = true;
  float drive = 3;
  // Captures drive by reference, so the later change to -4 reverses the climb without a new
  // driver.
  b.climbDriver = [&](CharacterBody&) { return engine::ClimbDrive{true, drive, drive >= 0}; };
  b.setMovementAction({-1, 0, 0}, false);
  s.seconds(2);
  ASSERT_TRUE(b.isClimbing());
  EXPECT_TRUE(b.isClimbingUp());
  EXPECT_NEAR(b.velocity().y, 3.0f, 1e-4f);
  float high = b.transform().position().y;
  EXPECT_GT(high, 3.0f);

  // Two seconds at 3 climb at most 6 units, and two seconds at -4 cover 8, so the ground is
  // reached in time.
  drive = -4;  // down to the ground: the climb ends standing
  b.setMovementAction({0, 0, 0}, false);
  s.seconds(2);
  EXPECT_FALSE(b.isClimbing());
  EXPECT_TRUE(b.isGrounded());
  EXPECT_NEAR(b.transform().position().y, 0.0f, 1e-3f);
}

TEST(CharacterBody, AJumpWhileClimbingThrowsTheBodyOffTheWall) {
  PhysicsScene s;
  s.floor();
  auto& wall = s.box({-5.5f, 5, 0}, {1, 10, 10}, "Wall");
  wall.climbable = true;
  auto& b = s.body({0, 0, 0});
  b.humanDriven = true;
  b.climbDriver = [](CharacterBody&) { return engine::ClimbDrive{true, 2, true}; };
  b.setMovementAction({-1, 0, 0}, false);
  s.seconds(1.5);
  ASSERT_TRUE(b.isClimbing());
  // The direction is zero, so the speed along x can come only from the throw, which points away
  // from the wall.
  b.setMovementAction({0, 0, 0}, true);
  s.steps(1);
  EXPECT_FALSE(b.isClimbing());
  EXPECT_NEAR(b.velocity().x, b.wallJumpSpeed, 1e-3f);
  EXPECT_GT(b.velocity().y, 0.0f);
}

TEST(CharacterBody, TeleportMovesAtOnceAndResetsTheVelocityWhenSetTo) {
  for (bool reset : {true, false}) {
    PhysicsScene s;
    s.floor();
    auto& b = s.body({0, 0, 0});
    b.resetVelocityOnTeleport = reset;
    s.steps(2);
    b.setVelocity({0, 0, 5});
    b.teleport({10, 0, 3}, engine::fromEuler({0, 90, 0}));
    // No step runs between the teleport and these checks, so the position must match exactly.
    EXPECT_EQ(b.transform().position(), glm::vec3(10, 0, 3));
    EXPECT_NEAR(engine::yawOf(b.transform().rotation()), glm::radians(90.0f), 1e-4f);
    // When kept, the velocity stays (0, 0, 5) in world space: the 90 degree turn does not rotate
    // it.
    EXPECT_EQ(b.velocity(), reset ? glm::vec3(0.0f) : glm::vec3(0, 0, 5)) << reset;
  }
}

TEST(CharacterBody, KinematicBodiesAreNotMoved) {
  PhysicsScene s;
  s.floor();
  auto& b = s.body({0, 5, 0});
  b.setKinematic(true);
  // Steering and a jump are asked for in mid-air, so neither they nor gravity may move a kinematic
  // body.
  b.setMovementAction({1, 0, 0}, true);
  s.seconds(1);
  EXPECT_EQ(b.transform().position(), glm::vec3(0, 5, 0));
  EXPECT_FALSE(b.isMoving());
  // The action set earlier is still in force and starts to move the body without being given
  // again.
  b.setKinematic(false);
  s.seconds(1);
  EXPECT_GT(b.transform().position().x, 1.0f);
}

TEST(CharacterBody, ThePreUpdateHookRunsBeforeEveryStep) {
  PhysicsScene s;
  s.floor();
  auto& b = s.body({0, 3, 0});
  std::vector<float> seen;
  // Records the height before the move: the first entry is the start, the second the result of
  // step one, the third that of step two.
  b.preUpdate.add([&] { seen.push_back(b.transform().position().y); });
  s.steps(3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FLOAT_EQ(seen[0], 3.0f);  // before the first move
  EXPECT_GT(seen[1], seen[2]);     // each one sees the previous step's fall
  EXPECT_LT(seen[1], 3.0f);
}
