/*
 * Drives a CharacterBody through fixed 1/60 s steps with small brains attached and checks who
 * steers it. A brain passes its wish to setMovementAction from its hooks; the body finds the brain
 * during a step, calls enter, update and exit on it, and moves by the brain's action in place of
 * its own. The tests add a brain, step the scene, then read the hooks' journal or the body's
 * position, so at least one step must pass before a brain shows any effect.
 */
#include "engine/physics/CharacterBrain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/CharacterBody.h"
#include "tests/engine/physics/PhysicsScene.h"

using engine::CharacterBody;

namespace {

class Journal : public engine::CharacterBrain {
 public:
  explicit Journal(std::vector<std::string>& j) : j_(j) {}
  void enterBrain(float) override { j_.push_back("enter"); }
  void exitBrain(float) override { j_.push_back("exit"); }
  void updateBrain(float dt) override {
    j_.push_back("update");
    lastDt = dt;
    // Steers along +z, while the test gives the body +x: the axis of the velocity tells whose
    // action was used.
    setMovementAction({0, 0, 1}, false);
  }
  float lastDt = 0;

 private:
  std::vector<std::string>& j_;
};

// Runs towards -x and jumps after hitting a wall, like the racers do: it listens to its
// body's events from its own onEnable/onDisable hooks.
class Racer : public engine::CharacterBrain {
 public:
  void onEnable() override {
    CharacterBody* b = body();
    // The listener captures this, so the id is kept for onDisable: a listener left on the body
    // would still point at a Racer that is switched off or gone.
    wall_ = b->wallHit.add([this](const engine::CharacterContact&) { needJump = true; });
    left_ = b->leftGrounded.add([this] { needJump = false; });
  }
  void onDisable() override {
    // The body can be absent by the time the hook runs; then there is no listener list left to
    // clean up.
    if (CharacterBody* b = body()) {
      b->wallHit.remove(wall_);
      b->leftGrounded.remove(left_);
    }
  }
  // A wall hit between two updates is kept in needJump, so the jump is asked for at each update
  // until leftGrounded clears it.
  void updateBrain(float) override { setMovementAction({-1, 0, 0}, needJump); }
  bool needJump = false;

 private:
  int wall_ = 0, left_ = 0;
};

}  // namespace

TEST(CharacterBrain, TheBodyEntersUpdatesAndExitsItsBrain) {
  std::vector<std::string> j;
  PhysicsScene s;
  s.floor();
  auto& b = s.body({0, 0, 0});
  auto& brain = b.gameObject().addComponent<Journal>(j);
  b.setMovementAction({1, 0, 0}, false);  // the brain's action wins
  s.steps(2);
  // Enter shares a step with the first update: two steps give one enter and two updates, not one
  // of each.
  EXPECT_EQ(j, (std::vector<std::string>{"enter", "update", "update"}));
  EXPECT_FLOAT_EQ(brain.lastDt, 1.0f / 60);
  EXPECT_EQ(b.brain(), &brain);
  EXPECT_GT(b.velocity().z, 0.0f);

  j.clear();
  brain.setEnabled(false);
  s.steps(2);
  // Two steps after the switch-off still give a single exit and no update.
  EXPECT_EQ(j, (std::vector<std::string>{"exit"}));
  EXPECT_GT(b.velocity().x, 0.0f);  // back on its own action
  brain.setEnabled(true);
  s.steps(1);
  EXPECT_EQ(j, (std::vector<std::string>{"exit", "enter", "update"}));

  j.clear();
  // No step follows: disabling the body must call exit inside setEnabled itself.
  b.setEnabled(false);
  EXPECT_EQ(j, (std::vector<std::string>{"exit"}));
}

TEST(CharacterBrain, ABrainOnAChildIsFoundAndADestroyedOneIsLetGo) {
  std::vector<std::string> j;
  PhysicsScene s;
  s.floor();
  auto& b = s.body({0, 0, 0});
  auto& child = s.world.createObject("brain", &b.transform());
  auto& brain = child.addComponent<Journal>(j);
  s.steps(1);
  EXPECT_EQ(b.brain(), &brain);
  EXPECT_EQ(brain.body(), &b);
  s.world.destroy(child);
  s.steps(2);
  EXPECT_EQ(b.brain(), nullptr);
  // Destroying the brain's object adds no "exit" to the journal, unlike disabling the brain.
  EXPECT_EQ(j, (std::vector<std::string>{"enter", "update"}));
}

TEST(CharacterBrain, ARacerJumpsAfterHittingAWallAndForgetsItOnceAirborne) {
  PhysicsScene s;
  s.floor();
  s.box({-5.5f, 0.5f, 0}, {1, 1, 10}, "Obstacle");  // a 1-unit block: too high to step on
  auto& b = s.body({0, 0, 0});
  auto& racer = b.gameObject().addComponent<Racer>();
  bool wanted = false, jumped = false, clearedOnTakeOff = false;
  // 180 steps are 3 s. Both flags are sampled after each step, so the jump request must stay up
  // across at least one step boundary to be seen.
  for (int i = 0; i < 180; ++i) {
    s.steps(1);
    if (racer.needJump && !jumped) wanted = true;
    if (!jumped && b.velocity().y > 0) {
      jumped = true;
      // Read in the very step where the upward speed first shows, before a later wall hit could
      // set needJump again.
      clearedOnTakeOff = !racer.needJump;
    }
  }
  EXPECT_TRUE(wanted);
  EXPECT_TRUE(jumped);
  EXPECT_TRUE(clearedOnTakeOff);
  // The block ends at x = -6, so -7 is reached only by crossing it.
  EXPECT_LT(b.transform().position().x, -7.0f);  // over the block
}

// Steers once, when entered, and keeps that action; climbs whenever asked.
class SteerOnce : public engine::CharacterBrain {
 public:
  // With no updateBrain here, this action stays until something else replaces it, which lets the
  // test see who clears it.
  void enterBrain(float) override { setMovementAction({-1, 0, 0}, false); }
  bool onClimb() override {
    setMovementAction({0, 0, 1}, false);
    return true;
  }
};

TEST(CharacterBrain, LeavingAClimbClearsTheBrainsActionAndTheBodyLandsOnTheTop) {
  PhysicsScene s;
  s.floor();
  auto& wall = s.box({-8, 1, 0}, {6, 2, 10}, "Wall");  // top at 2, from x = -5 to -11
  wall.climbable = true;
  auto& b = s.body({0, 0, 0});
  auto& brain = b.gameObject().addComponent<SteerOnce>();
  int entered = 0, left = 0;
  b.enteredClimbing.add([&] { ++entered; });
  // Checked inside the event, so the climb's action has to be cleared before leftClimbing is
  // raised, not merely by the end of the step.
  b.leftClimbing.add([&] {
    ++left;
    EXPECT_EQ(brain.movementAction().direction, glm::vec3(0.0f));
  });
  s.seconds(3);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 1);
  // Not drifting along the climb's (0, 0, 1): it stands on the top, near the edge.
  glm::vec3 p = b.transform().position();
  EXPECT_TRUE(b.isGrounded());
  EXPECT_NEAR(p.y, 2.0f, 1e-3f);
  EXPECT_LT(p.x, -5.0f);
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  EXPECT_FALSE(b.isMoving());
}
