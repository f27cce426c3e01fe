#include "engine/physics/CharacterTrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/CharacterBody.h"
#include "tests/engine/physics/PhysicsScene.h"

using engine::CharacterBody;

namespace {

// Counts every hook; optional actions run inside them.
class Volume : public engine::CharacterTrigger {
 public:
  void onCharacterEnter(CharacterBody& b) override {
    ++enters;
    log.push_back("enter");
    if (onEnter) onEnter(b);
  }
  void onCharacterStay(CharacterBody&) override { ++stays; }
  void onCharacterExit(CharacterBody& b) override {
    ++exits;
    log.push_back("exit");
    if (onExit) onExit(b);
  }
  int enters = 0, stays = 0, exits = 0;
  std::vector<std::string> log;
  std::function<void(CharacterBody&)> onEnter, onExit;
};

struct TriggerScene : PhysicsScene {
  // A trigger box with its volume on the same object.
  Volume& volume(const glm::vec3& center, const glm::vec3& size) {
    auto& box = this->box(center, size, "Trigger");
    box.isTrigger = true;
    return box.gameObject().addComponent<Volume>();
  }
};

}  // namespace

TEST(CharacterTrigger, ABodyWalkingThroughEntersStaysAndExitsOnce) {
  TriggerScene s;
  s.floor();
  auto& v = s.volume({-5, 1, 0}, {2, 2, 10});  // x from -6 to -4
  auto& b = s.body({0, 0, 0});
  b.speedLimit = [] { return 6.0f; };
  b.setMovementAction({-1, 0, 0}, false);
  int stepsInside = 0;
  for (int i = 0; i < 120; ++i) {
    s.steps(1);
    if (v.contains(b)) ++stepsInside;
  }
  EXPECT_EQ(v.enters, 1);
  EXPECT_EQ(v.exits, 1);
  // Inside while the body's cylinder overlaps the box: (2 + 2 x radius) / (6 / 60) steps.
  EXPECT_NEAR(stepsInside, (2 + 2 * b.radius) / 0.1f, 1.0f);
  EXPECT_EQ(v.stays, stepsInside - 1);  // every step after the entering one
  EXPECT_FALSE(v.contains(b));
}

TEST(CharacterTrigger, AMovingVolumeSweepingOverAStandingBodyReportsItOnce) {
  TriggerScene s;
  s.floor();
  auto& b = s.body({0, 0, 0});
  auto& v = s.volume({10, 1, 0}, {1, 3, 10});
  s.steps(2);
  ASSERT_EQ(v.enters, 0);
  for (int i = 0; i < 120; ++i) {  // the wave front runs from x = 10 to -14
    v.transform().setPosition({10 - 0.2f * (i + 1), 1, 0});
    s.steps(1);
  }
  EXPECT_EQ(v.enters, 1);
  EXPECT_EQ(v.exits, 1);
  EXPECT_GT(v.stays, 0);
  EXPECT_TRUE(b.isGrounded());
  EXPECT_NEAR(b.transform().position().x, 0.0f, 1e-5f);
}

TEST(CharacterTrigger, AScaledVolumeReachesHigher) {
  TriggerScene s;
  s.floor();
  auto& wall = s.box({-5.5f, 10, 0}, {1, 20, 10}, "Wall");
  wall.climbable = true;
  auto& b = s.body({-4.6f, 5, 0});  // clinging high on a wall
  b.setKinematic(true);
  auto& v = s.volume({-4, 0.5f, 0}, {4, 1, 10});
  s.steps(2);
  EXPECT_EQ(v.enters, 0);
  v.transform().setLocalScale({1, 12, 1});  // the volume now reaches y = 6
  s.steps(1);
  EXPECT_EQ(v.enters, 1);
}

TEST(CharacterTrigger, BoxesOfOneVolumeCountAsOne) {
  TriggerScene s;
  s.floor();
  auto& v = s.volume({-3, 1, 0}, {2, 2, 10});
  auto& second = s.world.createObject("part", &v.transform());
  second.transform().setLocalPosition({-1.5f, 0, 0});  // overlaps the first one
  auto& box2 = second.addComponent<engine::BoxCollider>();
  box2.isTrigger = true;
  box2.size = {2, 2, 10};
  auto& b = s.body({0, 0, 0});
  b.setMovementAction({-1, 0, 0}, false);
  s.seconds(2);
  EXPECT_EQ(v.enters, 1);
  EXPECT_EQ(v.exits, 1);
}

// The next-map portal: collider off on entry; when the player stays, the exit puts it back.
TEST(CharacterTrigger, ThePortalFlowSwitchesTheColliderOffOnEntryAndBackOnAtTheExit) {
  TriggerScene s;
  s.floor();
  auto& portal = s.volume({-3, 1, 0}, {2, 2, 10});
  auto& beyond = s.volume({-8, 1, 0}, {2, 2, 10});
  portal.onEnter = [](CharacterBody& b) { b.setColliderEnabled(false); };
  portal.onExit = [](CharacterBody& b) { b.setColliderEnabled(true); };
  auto& b = s.body({0, 0, 0});
  b.speedLimit = [] { return 6.0f; };
  b.setMovementAction({-1, 0, 0}, false);
  bool offSeen = false;
  for (int i = 0; i < 50; ++i) {  // to x = -5: through the portal, short of `beyond`
    s.steps(1);
    if (portal.contains(b)) {
      EXPECT_FALSE(b.colliderEnabled());
      offSeen = true;
    }
  }
  EXPECT_TRUE(offSeen);
  EXPECT_EQ(portal.enters, 1);
  EXPECT_EQ(portal.exits, 1);
  EXPECT_GT(portal.stays, 0);  // staying is not triggering anything new
  EXPECT_TRUE(b.colliderEnabled());
  s.seconds(1);
  EXPECT_EQ(beyond.enters, 1);  // back on: it triggers again
}

TEST(CharacterTrigger, ASwitchedOffBodyTeleportedAwayLeavesAndEntersNothingWhereItLands) {
  TriggerScene s;
  s.floor();
  auto& portal = s.volume({0, 1, 0}, {2, 2, 2});
  auto& there = s.volume({20, 1, 0}, {4, 2, 4});
  auto& b = s.body({0, 0, 0});
  s.steps(2);
  ASSERT_EQ(portal.enters, 1);
  b.setColliderEnabled(false);
  b.teleport({20, 0, 0}, glm::quat(1, 0, 0, 0));
  s.steps(2);
  EXPECT_EQ(portal.exits, 1);
  EXPECT_EQ(there.enters, 0);
  b.setColliderEnabled(true);  // as the respawn does: now it is seen where it stands
  s.steps(1);
  EXPECT_EQ(there.enters, 1);
  EXPECT_EQ(portal.log, (std::vector<std::string>{"enter", "exit"}));
}

TEST(CharacterTrigger, BodiesGoingAwayLeaveAtOnce) {
  for (int way = 0; way < 3; ++way) {
    TriggerScene s;
    s.floor();
    auto& v = s.volume({0, 1, 0}, {4, 2, 4});
    auto& b = s.body({0, 0, 0});
    s.steps(2);
    ASSERT_EQ(v.enters, 1);
    if (way == 0) b.setEnabled(false);
    if (way == 1) b.gameObject().setActive(false);
    if (way == 2) s.world.destroy(b.gameObject());
    if (way < 2) {
      EXPECT_EQ(v.exits, 1) << way;  // during the call itself
    }
    s.steps(2);
    EXPECT_EQ(v.exits, 1) << way;
    EXPECT_EQ(v.enters, 1) << way;
  }
}

TEST(CharacterTrigger, SwitchedOffBoxesLetBodiesOutButASwitchedOffVolumeSaysNothing) {
  TriggerScene s;
  s.floor();
  auto& v = s.volume({0, 1, 0}, {4, 2, 4});
  auto* box = v.gameObject().getComponent<engine::BoxCollider>();
  auto& b = s.body({0, 0, 0});
  s.steps(2);
  ASSERT_EQ(v.enters, 1);

  box->setEnabled(false);  // the wave's colliders go off after a wave
  s.steps(1);
  EXPECT_EQ(v.exits, 1);
  box->setEnabled(true);
  s.steps(1);
  EXPECT_EQ(v.enters, 2);

  v.setEnabled(false);  // the handler itself goes: no more calls to it
  s.steps(3);
  EXPECT_EQ(v.exits, 1);
  EXPECT_FALSE(v.contains(b));
  v.setEnabled(true);
  s.steps(1);
  EXPECT_EQ(v.enters, 3);
}

TEST(CharacterTrigger, AVolumeDestroyedAroundABodyIsForgottenAndANewOneSeesItEnter) {
  TriggerScene s;
  s.floor();
  auto* old = &s.volume({0, 1, 0}, {4, 2, 4});
  auto& b = s.body({0, 0, 0});
  s.steps(2);
  ASSERT_TRUE(old->contains(b));
  s.world.destroy(old->gameObject());
  s.steps(2);
  auto& fresh = s.volume({0, 1, 0}, {4, 2, 4});
  s.steps(2);
  EXPECT_EQ(fresh.enters, 1);
  b.setEnabled(false);  // only the live volume hears of it
  EXPECT_EQ(fresh.exits, 1);
}
