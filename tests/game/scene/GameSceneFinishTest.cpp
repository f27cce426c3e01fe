/*
 * Plays the end of map 1 on the default game scene and follows its effects through the cups, the
 * saved store, the popups and the move to map 2. The helpers find objects by name and count one as
 * on screen only when it is active in the hierarchy, so a tap needs a button the player could
 * really see. The steps form one chain: each block starts from the state the block before it left.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "tests/game/support/GameSceneFixture.h"

namespace {

bool Shown(const DefaultGameScene& g, const std::string& name) {
  engine::GameObject* o = g.world.find(name);
  return o && o->activeInHierarchy();
}

// ASSERT_TRUE returns from this helper only. A missing button is recorded as a failure and the
// calling test still runs on.
void Tap(DefaultGameScene& g, const std::string& name) {
  engine::GameObject* o = g.world.find(name);
  ASSERT_TRUE(o && o->activeInHierarchy()) << name << " is not on screen";
  o->getComponent<engine::Button>()->click();
}

// The player reaches the end of map 1 holding one cup short of map 2; the finish brings it, the
// unlock screen offers "go now", and going on unlocks map 2 and moves the player there.
TEST(GameScene, ThePlayerFinishesAMapGainsItsCupsAndGoesOnToTheNextMap) {
  DefaultGameScene g;
  const int need = [] {
    auto content = DefaultGameScene::Content();
    return content->defaulData[1].unlockCup;
  }();
  const int gain = DefaultGameScene::Content()->defaulData[0].addCup;
  ASSERT_GT(need, 0);
  g.Step();
  // The player starts at the threshold less the gain, so the finish lands exactly on it: with a
  // need of 10 and a gain of 4, say, 6 cups become 10.
  PointControl::Instance->cups = need - gain;
  Character& player = *PlayerControl::instance->curChar;
  engine::CharacterBody& body = *player.body();

  engine::GameObject* portal = g.world.find("PortalEnd");  // map 1's, built first
  ASSERT_NE(portal, nullptr);
  engine::BoxShape box = portal->getComponent<engine::BoxCollider>()->shape();
  // The target is 0.1 above the bottom face of the portal's box: from the centre, down by the half
  // height less 0.1. The quaternion is the identity, w first.
  body.teleport(box.center() - glm::vec3(0, box.halfExtents().y - 0.1f, 0), glm::quat(1, 0, 0, 0));
  g.Step(2);

  EXPECT_EQ(PointControl::Instance->cups, need) << "the map's cups, at once";
  EXPECT_EQ(g.store.getInt("CUPS", 0), need);
  EXPECT_FALSE(body.colliderEnabled());
  ASSERT_TRUE(Shown(g, "PopupUnlock"));
  EXPECT_TRUE(UiManager::instance->isEnd);
  g.Seconds(1);
  EXPECT_EQ(g.world.find("PercentText")->getComponent<engine::Text>()->text, "100%");
  EXPECT_FALSE(Shown(g, "BtnRw"));

  Tap(g, "BtnGo");
  // The first unlock asks for a rating first; closing it lets the move go on.
  ASSERT_TRUE(Shown(g, "PopupRate"));
  Tap(g, "BtnClose");
  g.Seconds(0.5);
  EXPECT_EQ(Levels::Instance->unlockedLevels, 2);
  EXPECT_EQ(g.store.getInt("UnlockedLevels", 1), 2);
  EXPECT_EQ(Levels::Instance->curIndex, 1);
  EXPECT_EQ(PointControl::Instance->cups, need) << "a threshold: nothing is spent";
  EXPECT_FALSE(Shown(g, "PopupUnlock"));

  LevelControl& map2 = *Levels::Instance->GetLevel(1);
  EXPECT_NEAR(glm::distance(player.transform().position(), map2.posSpawn->position()), 0, 0.05f);
  EXPECT_TRUE(body.colliderEnabled()) << "given back by the respawn";
  EXPECT_TRUE(Shown(g, "AddCupsWin")) << "the gain is shown on arrival";
  EXPECT_EQ(g.world.find("AddCupsWinText")->getComponent<engine::Text>()->text,
            "You got +" + std::to_string(gain) + " Wins");
  EXPECT_TRUE(Shown(g, "Input"));
}

}  // namespace
