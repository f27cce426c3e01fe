#include "game/gameplay/Character.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Ragdoll.h"
#include "tests/game/support/LoopScene.h"

namespace {

class LifeCycle : public ::testing::Test {
 protected:
  // Gives the tests their map 0 before a climber is added to it or maps[0] is read.
  LifeCycle() { scene.Map(1000, 2); }
  engine::Animator* AnimatorOf(Character& c) { return c.animator; }

  LoopScene scene;
};

TEST_F(LifeCycle, AClimberIsBackAtItsSpawnStandingTwoSecondsAndTwoFramesAfterDying) {
  Character& c = scene.Climber(0, {-40, 0, 5});
  scene.Catalogue();
  scene.Seconds(1);
  // The climber has to be well away from -40 before it dies, or the final position check would
  // pass without any return to the spawn.
  ASSERT_LT(c.transform().position().x, -45.0f) << "it has run on from its spawn";
  c.Die({0, 10, 0});
  EXPECT_TRUE(c.isDying);
  EXPECT_TRUE(c.ragdoll->isOn());
  EXPECT_FALSE(AnimatorOf(c)->enabled());
  EXPECT_EQ(scene.backend.count("die"), 1u);
  EXPECT_NEAR(scene.backend.played().back().volume, 0.1f, 1e-6f) << "a climber's die is quiet";

  // The wait ends in the frame at 2 s (or the next, as the clock's rounding falls), then one
  // frame kinematic, one frame standing at the spawn still dying, and it is up.
  int frames = 0;
  bool sawKinematic = false, sawStandingDead = false;
  // The limit of 200 frames ends the loop if the body never gets up, and the count below then
  // fails.
  while (c.isDying && frames < 200) {
    scene.Step();
    ++frames;
    if (c.body()->isKinematic()) sawKinematic = true;
    // Still dying with the ragdoll off is the single frame of standing at the spawn, where the
    // animator must already be on again.
    if (c.isDying && !c.ragdoll->isOn()) {
      sawStandingDead = true;
      EXPECT_TRUE(AnimatorOf(c)->enabled());
    }
  }
  // Two seconds at 60 frames a second are 120 frames, plus the two described above; one more is
  // allowed for clock rounding.
  EXPECT_GE(frames, 122);
  EXPECT_LE(frames, 123);
  EXPECT_TRUE(sawKinematic);
  EXPECT_TRUE(sawStandingDead);
  EXPECT_FALSE(c.body()->isKinematic());
  glm::vec3 p = c.transform().position();
  EXPECT_NEAR(p.x, -40, 0.3f);
  EXPECT_NEAR(p.z, 5, 0.3f);
  EXPECT_NEAR(p.y, 0, 0.05f);
}

TEST_F(LifeCycle, ABodyFallingBelowMinusTwentyDiesOnceAndNotAgainWhileDying) {
  Character& c = scene.Climber(0, {-40, 0, 5});
  scene.Catalogue();
  scene.Step();
  c.body()->teleport({-40, -19.9f, 400}, glm::quat(1, 0, 0, 0));  // nothing under it
  scene.Step(20);
  EXPECT_TRUE(c.isDying);
  EXPECT_EQ(scene.backend.count("die"), 1u);
  scene.Step(90);
  ASSERT_LT(c.transform().position().y, -25.0f);
  EXPECT_EQ(scene.backend.count("die"), 1u) << "a dying body is not killed again";
  EXPECT_TRUE(scene.screens->changes.empty()) << "only the player's fall opens the died screen";
}

TEST_F(LifeCycle, ThePlayersFallHidesTheControlsAndOpensTheDiedScreenOnRealTime) {
  Character& body = scene.Player();
  scene.Catalogue();
  scene.Step();
  body.body()->teleport({0, -21, 400}, glm::quat(1, 0, 0, 0));
  scene.Step();
  ASSERT_TRUE(body.isDying);
  EXPECT_NEAR(body.ragdoll->velocity().y, 10, 1.0f) << "thrown up at 10";
  EXPECT_EQ(scene.screens->What(), std::vector<std::string>{"input off"});
  EXPECT_FALSE(scene.input->activeSelf());
  EXPECT_NEAR(scene.backend.played().back().volume, 1.0f, 1e-6f);
  scene.world.time().timeScale = 0;
  scene.Seconds(0.9);
  EXPECT_EQ(scene.screens->Find("died open"), nullptr);
  scene.Seconds(0.2);
  EXPECT_NE(scene.screens->Find("died open"), nullptr);
}

TEST_F(LifeCycle, RespawnOfARagdolledPlayerStandsItUpAtTheSpawnWithEverythingBackOn) {
  Character& body = scene.Player();
  scene.Catalogue();
  scene.Step();
  LevelControl& map = *scene.maps[0];
  body.body()->teleport({-120, 0, 3}, glm::quat(1, 0, 0, 0));
  scene.Step();
  body.Die({0, 10, 0});
  // The collider, the controls and the checkpoint tracking are all switched off before the call,
  // so finding them on afterwards proves that Respawn restored them.
  body.body()->setColliderEnabled(false);  // as a portal leaves it
  scene.ui->ShowInput(false);
  scene.Step(20);
  map.StopChecking();

  int done = 0;
  // The return is spread over two frames: the body is kinematic at once, the ragdoll is off after
  // the first step, and the callback runs in the second. Counting calls shows it ran exactly once
  // by then.
  scene.player->Respawn([&] { ++done; });
  EXPECT_TRUE(body.body()->isKinematic());
  EXPECT_FALSE(map.isChecking);
  scene.Step();
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(body.ragdoll->isOn()) << "at the spawn, still kinematic";
  scene.Step();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(body.isDying);
  EXPECT_FALSE(body.ragdoll->isOn());
  EXPECT_TRUE(body.animator->enabled());
  EXPECT_TRUE(body.body()->colliderEnabled());
  EXPECT_FALSE(body.body()->isKinematic());
  EXPECT_TRUE(scene.input->activeSelf());
  EXPECT_TRUE(map.isChecking) << "checkpoint tracking resumes";
  glm::vec3 p = body.transform().position();
  EXPECT_NEAR(p.x, 0, 0.01f);
  EXPECT_NEAR(p.z, 0, 0.01f);
}

TEST_F(LifeCycle, ResumeStandsThePlayerUpWhereItLies) {
  Character& body = scene.Player();
  scene.Catalogue();
  scene.Step();
  body.body()->teleport({-60, 0, 2}, glm::quat(1, 0, 0, 0));
  body.Die({0, 2, 0});
  scene.Step(60);
  // Read after the 60 frames because the throw may have moved the body from where it died. Resume
  // takes effect within the call, so no step follows it.
  glm::vec3 lying = body.transform().position();
  scene.player->Resume();
  EXPECT_FALSE(body.isDying);
  EXPECT_FALSE(body.ragdoll->isOn());
  EXPECT_TRUE(body.animator->enabled());
  EXPECT_NEAR(body.transform().position().x, lying.x, 0.01f);
}

// The jump sound: each jump the player takes, from the ground or off a wall; a climber's
// jumps are not heard.
TEST_F(LifeCycle, ThePlayersJumpsPlayTheJumpSoundAndAClimbersDoNot) {
  Character& body = scene.Player();
  Character& climber = scene.Climber(0, {-40, 0, 5});
  // With its own behaviour off, the climber's jump comes from the request set below.
  climber.gameObject().getComponent<AiSmartBehaviour>()->setEnabled(false);
  scene.Catalogue();
  scene.Step(10);
  // Both bodies ask to jump and both leave the ground, so a count of one shows that the climber's
  // jump was silent.
  climber.body()->setMovementAction({0, 0, 0}, true);
  body.body()->setMovementAction({0, 0, 0}, true);
  scene.Step(3);
  EXPECT_FALSE(body.body()->isGrounded());
  EXPECT_FALSE(climber.body()->isGrounded());
  EXPECT_EQ(scene.backend.count("jump"), 1u);
  scene.Seconds(1.5);  // held through the landing: no second jump
  EXPECT_EQ(scene.backend.count("jump"), 1u);
  // The request has to be released for a frame before a new press counts as another jump.
  body.body()->setMovementAction({0, 0, 0}, false);
  scene.Step();
  body.body()->setMovementAction({0, 0, 0}, true);
  scene.Step(2);
  EXPECT_EQ(scene.backend.count("jump"), 2u);
}

TEST_F(LifeCycle, AClimberWhoseMapLeftPlayWhileDeadGetsUpWhenItComesBack) {
  Character& c = scene.Climber(0, {-40, 0, 5});
  scene.Catalogue();
  scene.Step(30);
  c.Die({0, 10, 0});
  // About half a second, so the climber's two-second wait is still running when its map is
  // switched off.
  scene.Step(30);
  scene.maps[0]->gameObject().setActive(false);  // out of the active window
  scene.Seconds(5);
  scene.maps[0]->gameObject().setActive(true);
  // Four frames are far too few for a new two-second wait, so the time spent inactive must have
  // counted and the pending return must have survived.
  scene.Step(4);
  EXPECT_FALSE(c.isDying);
  EXPECT_NEAR(c.transform().position().x, -40, 0.5f);
}

TEST_F(LifeCycle, ClimbingSetsTheFlagsThatThePointsRead) {
  Character& body = scene.Player();
  auto& wall = scene.world.createObject("Wall");
  // Centred at height 5 and 10 high, the wall reaches down to the ground, where the player runs
  // into it.
  wall.transform().setPosition({-10, 5, 0});
  auto& box = wall.addComponent<engine::BoxCollider>();
  box.size = {2, 10, 6};
  box.climbable = true;
  scene.Catalogue();
  scene.Step();
  EXPECT_FALSE(body.isClimbing);
  body.body()->setMovementAction({-1, 0, 0}, false);  // into the wall
  // Long enough to run up to the wall and start climbing, while still being on it.
  scene.Seconds(1.5);
  ASSERT_TRUE(body.isClimbing);
  EXPECT_EQ(body.climbVerticalState, ClimbVerticalState::Up);
  EXPECT_NEAR(body.animator->getFloat("climbSpeed"), 1.0f, 1e-6f) << "max(10 / 10, 1)";
}

}  // namespace

namespace {

// What a body's model shows: standing, in the air after a jump, standing again after landing.
TEST_F(LifeCycle, TheModelTakesTheJumpPoseInTheAirAndStandsOnLanding) {
  Character& body = scene.Player();
  scene.Catalogue();
  // Lets the body settle on the ground, so the idle pose is the known start.
  scene.Step(10);
  ASSERT_NE(AnimatorOf(body), nullptr);
  EXPECT_EQ(AnimatorOf(body)->currentState(), "idle");
  body.body()->setMovementAction({0, 0, 0}, true);
  scene.Step(3);
  ASSERT_FALSE(body.body()->isGrounded());
  EXPECT_EQ(AnimatorOf(body)->currentState(), "jump");
  // Releasing the jump leaves nothing to trigger another one, and 1.5 s covers the flight and the
  // landing.
  body.body()->setMovementAction({0, 0, 0}, false);
  scene.Seconds(1.5);
  ASSERT_TRUE(body.body()->isGrounded());
  EXPECT_EQ(AnimatorOf(body)->currentState(), "idle");
}

}  // namespace
