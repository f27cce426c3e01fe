/*
 * Follows a player along a map and checks which checkpoints are logged, reported and stored.
 * Progress runs along -x: checkpoint k, from 1 to 3, is passed once x drops below -100 * k.
 * PlacePlayer moves the player, and Step runs the frames in which the map's routine looks at the
 * position. The routine, isChecking, indexCheckPoint and the stored number have to agree after
 * each pass, stop and restart.
 */
#include "game/gameplay/LevelControl.h"

#include <gtest/gtest.h>

#include "engine/render/ShapeRenderer.h"
#include "tests/game/support/LevelsScene.h"

namespace {

class Checkpoints : public ::testing::Test {
 protected:
  // The stored number must be there before the scene is built, so that the map starts from it;
  // nullopt leaves the key absent, as on a first launch. The closing Step lets the map initialise
  // with the player still at x = 0.
  void Build(std::optional<int> stored) {
    if (stored) scene.store.setInt("check_point_level1", *stored);
    scene.Build(2, "[]", {LevelsScene::Tuning(100, 1, 0), LevelsScene::Tuning(200, 2, 20)});
    scene.PlacePlayer(0);
    scene.Step();
  }
  LevelControl& map() { return *scene.maps[0]; }
  // -1 tells a missing key from the numbers 1 to 4 that a map stores.
  int Stored() const { return scene.store.getInt("check_point_level1", -1); }
  std::size_t Logged(int index) {
    return scene.world.log().count("CheckPoint Level 1 : " + std::to_string(index));
  }

  LevelsScene scene;
};

TEST_F(Checkpoints, FreshMapPassesOneAtMinusHundredAndWaitsForTheNext) {
  Build(std::nullopt);
  EXPECT_EQ(map().indexCheckPoint, 1);
  EXPECT_TRUE(map().isChecking);
  scene.PlacePlayer(-100);  // not below
  scene.Step(3);
  EXPECT_EQ(Logged(1), 0u);
  scene.PlacePlayer(-100.5f);
  scene.Step();
  EXPECT_EQ(Logged(1), 1u);
  EXPECT_EQ(scene.Events("lv1_checkpoint_1"), std::vector<std::string>{"lv1_checkpoint_1"});
  EXPECT_EQ(Stored(), 1);
  EXPECT_EQ(map().indexCheckPoint, 2);
  EXPECT_TRUE(map().isChecking);
  scene.Step(10);
  EXPECT_EQ(Logged(2), 0u) << "waits for x < -200";
}

// Checkpoints 1 and 2 store their own number, so a relaunch repeats the last one passed. The third
// stores 4, one past the last, which marks the map as finished and ends the routine.
TEST_F(Checkpoints, StoredTwoReportsTwoAgainThenThreeAndFinishes) {
  Build(2);
  scene.PlacePlayer(-150);
  scene.Step(5);
  EXPECT_EQ(Logged(2), 0u);
  scene.PlacePlayer(-201);
  scene.Step();
  EXPECT_EQ(Logged(2), 1u);
  EXPECT_EQ(scene.Events("lv1_checkpoint_2").size(), 1u) << "reported again after a relaunch";
  EXPECT_EQ(Stored(), 2) << "the stored value is the checkpoint just passed";
  scene.PlacePlayer(-301);
  scene.Step();
  EXPECT_EQ(Logged(3), 1u);
  EXPECT_EQ(Stored(), 4);
  EXPECT_EQ(map().indexCheckPoint, 4);
  EXPECT_FALSE(map().isChecking);
  EXPECT_FALSE(map().checkingRoutine.valid());
}

TEST_F(Checkpoints, StoredFourNeverChecks) {
  Build(4);
  EXPECT_FALSE(map().isChecking);
  scene.PlacePlayer(-400);
  scene.Step(5);
  EXPECT_EQ(scene.world.log().count("CheckPoint Level"), 0u);
  EXPECT_TRUE(scene.analytics.events().empty());
  map().ContinueChecking();
  EXPECT_FALSE(map().isChecking);
}

// x = -350 is beyond -100, -200 and -300 at once, yet a frame passes just one, so three frames are
// needed and five more add nothing.
TEST_F(Checkpoints, FarBeyondPassesOnePerFrameInOrder) {
  Build(1);
  scene.PlacePlayer(-350);
  scene.Step();
  EXPECT_EQ(Logged(1), 1u);
  EXPECT_EQ(Logged(2), 0u);
  scene.Step();
  EXPECT_EQ(Logged(2), 1u);
  EXPECT_EQ(Logged(3), 0u);
  scene.Step();
  EXPECT_EQ(Logged(3), 1u);
  EXPECT_EQ(Stored(), 4);
  scene.Step(5);
  EXPECT_EQ(scene.world.log().count("CheckPoint Level"), 3u);
}

// Stopping takes one routine away at once, and two continues put back just one.
TEST_F(Checkpoints, ContinueTwiceKeepsOneLoop) {
  Build(1);
  auto routines = scene.world.routineCount();
  map().StopChecking();
  EXPECT_EQ(scene.world.routineCount(), routines - 1);
  map().ContinueChecking();
  map().ContinueChecking();
  EXPECT_EQ(scene.world.routineCount(), routines);
  scene.PlacePlayer(-120);
  scene.Step(3);
  EXPECT_EQ(Logged(1), 1u);
}

TEST_F(Checkpoints, StoppedTrackingResumesWhereItWas) {
  Build(1);
  map().StopChecking();
  scene.PlacePlayer(-120);
  scene.Step(3);
  EXPECT_EQ(Logged(1), 0u);
  map().ContinueChecking();
  scene.Step();
  EXPECT_EQ(Logged(1), 1u);
}

TEST_F(Checkpoints, OnlyTheCurrentMapChecks) {
  Build(1);
  EXPECT_FALSE(scene.maps[1]->isChecking);
  // The scene is already built, so the live count is raised along with the stored one; map 2 is
  // then open and GoToNextLevel really moves.
  scene.store.setInt("UnlockedLevels", 2);
  scene.levels->unlockedLevels = 2;
  scene.levels->GoToNextLevel({});
  EXPECT_FALSE(map().isChecking) << "leaving a map stops its tracking";
}

TEST(LevelSigns, ShowWhatTheMapGivesAndCosts) {
  LevelsScene scene;
  scene.Build(2, "[]", {LevelsScene::Tuning(100, 3, 25), LevelsScene::Tuning(200, 4, 30)});
  // The signs are attached between Build and the first Step, because their texts are filled in
  // during that Step.
  auto& give = scene.world.createObject("AddCup").addComponent<engine::TextMesh>();
  auto& cost = scene.world.createObject("UnlockCup").addComponent<engine::TextMesh>();
  scene.maps[0]->addCupText = &give;
  scene.maps[0]->unlockCupText = &cost;
  scene.Step();
  EXPECT_EQ(give.text, "+3");
  EXPECT_EQ(cost.text, "25 Wins Required");
  EXPECT_EQ(scene.maps[1]->addCup, 4) << "a map without signs initialises all the same";
}

}  // namespace
