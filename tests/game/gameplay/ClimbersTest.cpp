#include "game/gameplay/AIsControl.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "game/gameplay/AIPosClimb.h"
#include "game/gameplay/AiSmartBehaviour.h"
#include "tests/support/Stepping.h"

namespace {

// The fallback point, end, lies at x = -300, ahead of the other points and climbers placed here.
// Each test fills posClimbs itself, because the order of that list is part of what is checked.
class ClimbPoints : public ::testing::Test {
 protected:
  ClimbPoints() {
    ais = &world.createObject("Climbers").addComponent<AIsControl>();
    ais->end = &Point("End", {-300, 0, 0});
  }
  // A point is its own move target: posTargetMove refers to the transform of the object that
  // carries it.
  AIPosClimb& Point(const std::string& name, glm::vec3 at) {
    auto& o = world.createObject(name);
    o.transform().setPosition(at);
    auto& p = o.addComponent<AIPosClimb>();
    p.posTargetMove = &o.transform();
    return p;
  }

  engine::World world;
  AIsControl* ais = nullptr;
};

// A point qualifies when its x is not above the climber's, and the nearest of those wins. From x =
// -10, Behind at -9 is just 1 away but already passed, while both ties are the square root of 125,
// about 11.2, away. Swapping the ties in the list therefore swaps the result.
TEST_F(ClimbPoints, NearestPointAtOrAheadWinsAndTiesKeepTheEarlier) {
  AIPosClimb& behind = Point("Behind", {-9, 0, 0});
  AIPosClimb& tieA = Point("TieA", {-20, 0, 5});
  AIPosClimb& tieB = Point("TieB", {-20, 0, -5});
  AIPosClimb& far = Point("Far", {-60, 0, 0});
  ais->posClimbs = {&behind, &tieA, &tieB, &far};
  EXPECT_EQ(ais->GetPosClimb({-10, 0, 0}), &tieA) << "same distance: list order";
  ais->posClimbs = {&behind, &tieB, &tieA, &far};
  EXPECT_EQ(ais->GetPosClimb({-10, 0, 0}), &tieB);
  EXPECT_EQ(ais->GetPosClimb({-9, 0, 4}), &behind) << "exactly at the climber's x counts";
  EXPECT_EQ(ais->GetPosClimb({-30, 0, 0}), &far);
  EXPECT_EQ(ais->GetPosClimb({-61, 0, 0}), ais->end) << "nothing ahead: the end";
}

// First at -10 takes A, 10 ahead, rather than B, 70 ahead. Second at -50 has already passed A at
// -20, so B is its point.
TEST_F(ClimbPoints, WaveSendsEachClimberToItsPointAndTheEndCallsThemBack) {
  AIPosClimb& a = Point("A", {-20, 0, 0});
  AIPosClimb& b = Point("B", {-80, 0, 0});
  ais->posClimbs = {&a, &b};
  auto& first = world.createObject("First");
  first.transform().setPosition({-10, 0, 0});
  auto& second = world.createObject("Second");
  second.transform().setPosition({-50, 0, 0});
  ais->ais = {&first.addComponent<AiSmartBehaviour>(), &second.addComponent<AiSmartBehaviour>()};
  world.step(1.0 / 60);  // first frame: everyone races to the end
  EXPECT_EQ(ais->ais[0]->followTarget, &ais->end->transform());
  EXPECT_FALSE(ais->ais[0]->isClimbing);
  ais->OnWave();
  EXPECT_EQ(ais->ais[0]->posClimb, &a);
  EXPECT_EQ(ais->ais[1]->posClimb, &b);
  EXPECT_TRUE(ais->ais[1]->isClimbing);
  EXPECT_GE(ais->ais[1]->timer, ais->ais[1]->refreshTime) << "recomputes at once";
  ais->OnEndWave();
  EXPECT_EQ(ais->ais[1]->posClimb, ais->end);
  EXPECT_FALSE(ais->ais[1]->isClimbing);
}

// A flat floor 200 long with its navigation mesh, a climber brain standing on it and a target.
class Following : public ::testing::Test {
 protected:
  Following() {
    engine::NavBuildSettings settings;
    // The box is given by centre and size: x from -200 to 0, z from -10 to 10, top at y = 0. The
    // result is kept in built and asserted in SetUp, since GoogleTest's ASSERT macros cannot be
    // used in a constructor.
    built = mesh.build({{{-100, -0.5f, 0}, {200, 1, 20}}}, settings, world.log());
    auto& o = world.createObject("Climber");
    brain = &o.addComponent<AiSmartBehaviour>();
    brain->navMesh = &mesh;
    auto& t = world.createObject("Target");
    target = &t.addComponent<AIPosClimb>();
    target->posTargetMove = &t.transform();
  }
  // One refresh from `from` to a target `distance` ahead along -x.
  glm::vec3 Refresh(glm::vec3 from, float distance, bool fleeing = false) {
    // Both transforms must be in place before UpdateBehaviour, which steers from one to the other.
    brain->transform().setPosition(from);
    target->transform().setPosition(from - glm::vec3(distance, 0, 0));
    brain->SetFollowTarget(target, fleeing, true);
    brain->UpdateBehaviour(1.0f / 60);
    return brain->movementAction().direction;
  }

  // The skip comes first, so a build without mesh support is reported as skipped instead of
  // failing on built.
  void SetUp() override {
    if (!engine::NavMesh::canBuild()) GTEST_SKIP() << "this build cannot build navigation meshes";
    ASSERT_TRUE(built);
  }

  engine::World world;
  engine::NavMesh mesh;
  bool built = false;
  AiSmartBehaviour* brain = nullptr;
  AIPosClimb* target = nullptr;
};

// The arrival distance lies between 2.5 and 3.5. Beyond it the direction is not normalised: its
// horizontal length is the distance left, 3.5 here.
TEST_F(Following, StandsWithinReachOfTheLastLegAndRunsBeyondIt) {
  EXPECT_EQ(Refresh({-50, 0, 0}, 2.5f), glm::vec3(0.0f)) << "arrived: stands";
  glm::vec3 d = Refresh({-50, 0, 0}, 3.5f);
  EXPECT_LT(d.x, 0);
  EXPECT_NEAR(glm::length(glm::vec2(d.x, d.z)), 3.5f, 0.05f);
}

// At 60 updates a second, 38 make 0.633 s, short of the 0.65 s refresh, and 40 make 0.667 s, past
// it. The 39th lands right on 0.65, where rounding could go either way, so it is not checked on
// its own. Clearing the action first means that a direction found later must be new.
TEST_F(Following, SteersOnlyEveryRefreshTime) {
  Refresh({-50, 0, 0}, 30);
  brain->clearMovementAction();
  for (int i = 0; i < 38; ++i) brain->UpdateBehaviour(1.0f / 60);
  EXPECT_EQ(brain->movementAction().direction, glm::vec3(0.0f));
  brain->UpdateBehaviour(1.0f / 60);
  brain->UpdateBehaviour(1.0f / 60);
  EXPECT_LT(brain->movementAction().direction.x, 0) << "0.65 s later it steers again";
}

// z = 400 is far off the floor, which ends at z = 10, so there is no path from there.
TEST_F(Following, WithoutAPathARacerRunsAlongMinusXAndAFleeingClimberStands) {
  EXPECT_EQ(Refresh({-50, 0, 400}, 10), glm::vec3(-1, 0, 0));
  EXPECT_EQ(Refresh({-50, 0, 400}, 10, true), glm::vec3(0.0f));
}

// The last refresh races again, so fleeing cannot be what holds the jump back there: OnStateChange
// has dropped the request.
TEST_F(Following, AWallHitMakesTheNextActionJumpUntilTheClimberLeavesTheGround) {
  brain->OnWallHitDetect({});
  Refresh({-50, 0, 0}, 30);
  EXPECT_TRUE(brain->movementAction().jump);
  Refresh({-50, 0, 0}, 30, true);
  EXPECT_FALSE(brain->movementAction().jump) << "no jumping while fleeing";
  brain->OnStateChange();
  Refresh({-50, 0, 0}, 30);
  EXPECT_FALSE(brain->movementAction().jump);
}

// isClimbing stands for fleeing here. A racer is driven up even at y = 50, while a fleeing climber
// needs a point and must be below its height, so 9.9 drives and 10 does not. One brain serves all
// the cases, so the zero direction expected in the second also shows that OnClimb overwrites the
// drive left by the first.
TEST(Climbing, OnClimbDrivesUpUnlessFleeingAtOrAboveTheTarget) {
  engine::World world;
  auto& o = world.createObject("Climber");
  auto& brain = o.addComponent<AiSmartBehaviour>();
  auto& p = world.createObject("Point").addComponent<AIPosClimb>();
  p.heightTarget = 10;
  struct Case {
    bool fleeing;
    AIPosClimb* point;
    float y;
    bool drive;
  } cases[] = {
      {false, &p, 50, true}, {true, nullptr, 2, false}, {true, &p, 10, false},
      {true, &p, 12, false}, {true, &p, 9.9f, true},
  };
  for (const Case& c : cases) {
    brain.isClimbing = c.fleeing;
    brain.posClimb = c.point;
    o.transform().setPosition({0, c.y, 0});
    EXPECT_EQ(brain.OnClimb(), c.drive) << "fleeing " << c.fleeing << " at y " << c.y;
    EXPECT_EQ(brain.movementAction().direction, c.drive ? glm::vec3(0, 0, 1) : glm::vec3(0.0f));
    EXPECT_FALSE(brain.movementAction().jump);
  }
}

TEST(Climbing, ARacerRunningIntoAWallIsToldToJumpAndAClingingOneIsNot) {
  engine::World world;
  auto& floor = world.createObject("Ground");
  floor.transform().setPosition({0, -0.5f, 0});
  floor.addComponent<engine::BoxCollider>().size = {100, 1, 100};
  auto& wallObject = world.createObject("Wall");
  wallObject.transform().setPosition({-5, 1, 0});
  wallObject.addComponent<engine::BoxCollider>().size = {1, 2, 10};
  auto& o = world.createObject("Climber");
  o.addComponent<engine::CharacterBody>();
  auto& brain = o.addComponent<AiSmartBehaviour>();
  world.step(1.0 / 60);
  brain.setMovementAction({-1, 0, 0}, false);
  tide_test::stepUntil(
      world, [&] { return brain.needJump; }, 1);
  EXPECT_TRUE(brain.needJump) << "the wall-hit event reaches the brain";

  auto& tower = world.createObject("Tower");
  tower.transform().setPosition({5, 5, 0});
  auto& box = tower.addComponent<engine::BoxCollider>();
  box.size = {1, 10, 10};
  box.climbable = true;
  brain.OnStateChange();
  brain.isClimbing = true;  // fleeing: OnClimb drives it up, the follow step stays quiet
  brain.posClimb = nullptr;
  brain.setMovementAction({1, 0, 0}, false);
  tide_test::stepUntil(
      world, [&] { return brain.stateController->isClimbing(); }, 2);
  ASSERT_TRUE(brain.stateController->isClimbing());
  world.step(1.0 / 60);
  EXPECT_FALSE(brain.needJump) << "the wall it clings to is not one to jump over";
}

}  // namespace
