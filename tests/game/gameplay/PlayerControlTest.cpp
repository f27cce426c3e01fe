/*
 * Checks how the player's running speed follows the score, how the sensitivity setting travels
 * between slider, store and camera, and how the follow camera shakes and resets. Both fixtures
 * register the store on the world before creating any component, since a PlayerControl reads its
 * saved sensitivity as it comes up. The speed cases write the current map and score into shared
 * components and ask the player for the result. The camera cases either query the rig directly or
 * step the world at 60 frames a second.
 */
#include "game/gameplay/PlayerControl.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/CameraFollow.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"

namespace {

// Three maps whose marks are 100, 400 and 900 points, with reachPoint 10, 20 and 40.
class Speed : public ::testing::Test {
 protected:
  Speed() {
    world.setService<engine::Store>(&store);
    points = &world.createObject("Points").addComponent<PointControl>();
    levels = &world.createObject("Levels").addComponent<Levels>();
    float marks[] = {100, 400, 900}, reach[] = {10, 20, 40};
    for (int i = 0; i < 3; ++i) {
      auto& m = world.createObject("Map").addComponent<LevelControl>();
      m.maxPoint = marks[i];
      m.reachPoint = reach[i];
      // The position in this list is the index that curIndex selects, and a map's previous mark is
      // the maxPoint of the entry before it.
      levels->_levels.push_back(&m);
    }
    player = &world.createObject("Player").addComponent<PlayerControl>();
  }
  // Sets both inputs on each call, so the cases do not depend on their order, and no world step is
  // needed before GetSpeed.
  float SpeedAt(int map, float score) {
    levels->curIndex = map;
    points->score = score;
    return player->GetSpeed();
  }

  engine::MemoryStore store;
  engine::World world;
  PointControl* points = nullptr;
  Levels* levels = nullptr;
  PlayerControl* player = nullptr;
};

// The expected speed is a base plus (score - previous mark) / reachPoint, held between the base
// and 50. The base is 10 on the first two maps and 5 on the third, so 10 + 50 / 20 = 12.5 and 5 +
// 120 / 40 = 8.
TEST_F(Speed, FollowsTheScoreAboveThePreviousMark) {
  struct Case {
    int map;
    float score, speed;
  } cases[] = {
      {0, 0, 10},            // first map, nothing scored
      {0, 30, 13},           // 30 / 10 above a mark of 0
      {1, 150, 12.5f},       // second map: 50 above its mark of 100, reachPoint 20
      {2, 400, 5},           // third map at the second map's mark
      {2, 400 + 3 * 40, 8},  // three reachPoints above it
      {2, 1e9f, 50},         // capped at maxSpeed
      {2, 100, 5},           // below the mark: base, never less
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SpeedAt(c.map, c.score), c.speed) << "map " << c.map << ", score " << c.score;
}

TEST_F(Speed, AMapWithoutReachPointGivesTheBaseSpeed) {
  // A zero divisor must not leak NaN or infinity: 0 / 0 has to give the base and 5 / 0 the cap.
  levels->_levels[0]->reachPoint = 0;
  EXPECT_FLOAT_EQ(SpeedAt(0, 0), 10);
  EXPECT_FLOAT_EQ(SpeedAt(0, 5), 50) << "any gain over nothing is the cap";
}

TEST_F(Speed, SensitivityIsStoredFromTheSliderAndShownBack) {
  // Slider 0.5 becomes 0.2 and slider 1 becomes 0.4. The scaled value is what gets stored, and
  // GetSensShow undoes the scaling.
  player->SetSens(0.5f);
  EXPECT_FLOAT_EQ(player->Sens, 0.2f);
  EXPECT_FLOAT_EQ(store.getFloat("Sens", -1), 0.2f);
  EXPECT_FLOAT_EQ(player->GetSensShow(), 0.5f);
  player->SetSens(1);
  auto& again = world.createObject("Player2").addComponent<PlayerControl>();
  EXPECT_FLOAT_EQ(again.Sens, 0.4f) << "read back from the store when created";
}

TEST(Sensitivity, AbsentStoredValueKeepsTheSceneValue) {
  engine::MemoryStore store;
  engine::World world;
  world.setService<engine::Store>(&store);
  auto& o = world.createObject("Player");
  // Inactive while the component is added, which puts off its start-up until the scene value is in
  // place.
  o.setActive(false);
  auto& player = o.addComponent<PlayerControl>();
  player.Sens = 0.3f;
  o.setActive(true);
  EXPECT_FLOAT_EQ(player.Sens, 0.3f);
}

// The follow camera rig: a root with the CameraFollow and a pivot child.
class Camera : public ::testing::Test {
 protected:
  Camera() {
    world.setService<engine::Store>(&store);
    player = &world.createObject("Player").addComponent<PlayerControl>();
    auto& rig = world.createObject("Rig");
    pivot = &world.createObject("Pivot", &rig.transform()).transform();
    // A rest position away from zero, so that returning to rest differs from returning to the
    // origin.
    pivot->setLocalPosition({0, 1, 0});
    cam = &rig.addComponent<CameraFollow>();
    cam->setPivot(pivot);
    player->cam = cam;
  }

  engine::MemoryStore store;
  engine::World world;
  PlayerControl* player = nullptr;
  CameraFollow* cam = nullptr;
  engine::Transform* pivot = nullptr;
};

TEST_F(Camera, EditorSwitchIgnoresTheSettingsSlider) {
  player->SetSens(1);
  EXPECT_FLOAT_EQ(cam->GetSens(), 2);
  EXPECT_FLOAT_EQ(cam->sensitivity(), 2);
  cam->isEditor = false;
  EXPECT_FLOAT_EQ(cam->sensitivity(), 0.4f);
}

TEST_F(Camera, ShakeAtSixtyFramesLastsHalfASecondNearHalfAUnitThenSnapsBack) {
  world.step(1.0 / 60);  // the rig's first frame takes the pivot's rest position
  player->ShakeCam();
  EXPECT_FLOAT_EQ(cam->curShake, 0.5f);
  int shaken = 0;
  float widest = 0;
  // Forty frames outlast the 30 shaken ones, so the last ten show that the pivot stays at rest.
  for (int f = 0; f < 40; ++f) {
    world.step(1.0 / 60);
    glm::vec3 off = pivot->localPosition() - glm::vec3(0, 1, 0);
    float m = std::max({std::abs(off.x), std::abs(off.y), std::abs(off.z)});
    if (m > 0) ++shaken;
    widest = std::max(widest, m);
    if (f == 0) {
      EXPECT_NEAR(cam->curShake, 0.475f, 1e-6f);
    }
    EXPECT_LE(m, 0.5f);
  }
  EXPECT_EQ(shaken, 30) << "0.5 s at 60 frames per second";
  EXPECT_GT(widest, 0.3f);
  EXPECT_EQ(pivot->localPosition(), glm::vec3(0, 1, 0));
}

TEST_F(Camera, ResetLooksAlongMinusXLevel) {
  // Starting from a turned and tilted pose proves that the reset gives the result, not the initial
  // state.
  cam->setYaw(37);
  cam->setPitch(20);
  cam->OnReset();
  EXPECT_FLOAT_EQ(cam->yaw(), -90);
  EXPECT_FLOAT_EQ(cam->pitch(), 0);
  glm::vec3 f = pivot->forward();
  EXPECT_NEAR(f.x, -1, 1e-5f);
  EXPECT_NEAR(f.y, 0, 1e-5f);
  EXPECT_NEAR(f.z, 0, 1e-5f);
}

}  // namespace
