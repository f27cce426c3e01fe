// CONTINUE on the died screen, on the default game scene: the player gets up where they lie,
// unless the wave threw them off the map, where standing up in mid-air would only fall and
// die again.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Ragdoll.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "tests/game/support/GameSceneFixture.h"

namespace {

class ContinueOnGround : public ::testing::Test {
 protected:
  void SetUp() override {
    g.Step();
    body = PlayerControl::instance->curChar;
    died = g.world.find("PopupDied");
    ASSERT_NE(died, nullptr);
    // Standing on the first map, a little past the spawn.
    spawn = Levels::Instance->CurLevel()->posSpawn->position();
    body->body()->teleport(spawn + glm::vec3(-6, 0, 4), body->transform().rotation());
    g.Seconds(0.5);
    ASSERT_TRUE(body->body()->isGrounded());
    stood = body->transform().position();
  }
  // The wave's throw, then the died screen's CONTINUE once it is up.
  void ThrownThenContinue(glm::vec3 throwVelocity) {
    body->Die(throwVelocity);
    UiManager::instance->ShowPopupDied(true, false);
    g.Seconds(1.0);
    UiManager::instance->OnClickResume();
  }

  DefaultGameScene g;
  Character* body = nullptr;
  engine::GameObject* died = nullptr;
  glm::vec3 spawn{0.0f}, stood{0.0f};
};

TEST_F(ContinueOnGround, OnTheFloorThePlayerGetsUpWhereTheyLie) {
  ThrownThenContinue({-3, 4, 0});
  const glm::vec3 lying = body->transform().position();
  EXPECT_GT(glm::distance(lying, stood), 0.5f) << "the throw moved them";
  g.Seconds(2);
  EXPECT_FALSE(body->isDying);
  EXPECT_FALSE(body->ragdoll->isOn());
  EXPECT_NEAR(body->transform().position().x, lying.x, 0.3f);
  EXPECT_NEAR(body->transform().position().z, lying.z, 0.3f);
  EXPECT_TRUE(body->body()->isGrounded());
}

TEST_F(ContinueOnGround, ThrownOverTheRailThePlayerStandsBackOnTheMapAndLives) {
  if (!engine::NavMesh::canBuild())
    GTEST_SKIP() << "the maps' navigation meshes are not built here";
  ThrownThenContinue({0, 14, 26});
  const float railZ = Levels::Instance->CurLevel()->transform().position().z + 15;
  g.Seconds(4);
  EXPECT_FALSE(body->isDying) << "the fall check did not kill again";
  EXPECT_FALSE(died->activeInHierarchy());
  const glm::vec3 p = body->transform().position();
  EXPECT_LT(p.z, railZ);
  EXPECT_NEAR(p.y, stood.y, 0.3f);
  EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(stood.x, stood.z)), 0, 1.0f)
      << "where they last stood";
  EXPECT_TRUE(body->body()->isGrounded());
}

}  // namespace
