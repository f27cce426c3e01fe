// Each screen a screenshot can ask for comes up on the default game scene the way a player
// brings it up, and stays up for the frames that follow.

#include "app/ScreenState.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/economy/PetsControl.h"
#include "game/ui/PetInventory.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/PopupUnlockMap.h"
#include "tests/app/ReadyGameApp.h"

namespace {

class ScreenStateTest : public ReadyGameApp, public ::testing::WithParamInterface<const char*> {
 protected:
  bool Shown(const std::string& name) {
    engine::GameObject* o = world().find(name);
    return o && o->activeInHierarchy();
  }
};

TEST_P(ScreenStateTest, ComesUpAndStays) {
  Start();
  const std::string screen = GetParam();
  ASSERT_TRUE(ScreenState::gameReady(world()));
  std::string why;
  ASSERT_TRUE(ScreenState::enter(world(), screen, &why)) << why;
  Seconds(2.5);  // as long as a screenshot's frames run, the reveal included
  if (screen == "shop") {
    EXPECT_TRUE(Shown("PetShop"));
  } else if (screen == "claim") {
    EXPECT_TRUE(Shown("PopupClaim"));
    EXPECT_TRUE(Shown("After")) << "the pet revealed";
    EXPECT_FALSE(Shown("PetShop"));
  } else if (screen == "inventory") {
    auto* panel = world().findObjectOfType<PetInventory>(true);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(PetsControl::instance->usingPetsInstance.size(), 5u) << "the best five follow";
  } else if (screen == "settings") {
    auto* popup = world().findObjectOfType<PopupSetting>(true);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsOpen());
  } else if (screen == "died") {
    EXPECT_TRUE(Shown("PopupDied"));
  } else if (screen == "unlock") {
    EXPECT_TRUE(Shown("PopupUnlock"));
    auto* popup = world().findObjectOfType<PopupUnlockMap>(true);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->mainCanvas, nullptr);
    EXPECT_FLOAT_EQ(popup->mainCanvas->alpha(), 1) << "the panel shown in full";
    // A new player's cups fall short of the next map: no thanks, or the rewarded unlock.
    EXPECT_TRUE(popup->btnNo && popup->btnNo->activeInHierarchy());
    EXPECT_TRUE(popup->btnRw && popup->btnRw->activeInHierarchy());
    EXPECT_FALSE(popup->btnGo && popup->btnGo->activeInHierarchy());
    EXPECT_FALSE(Shown("PopupDied"));
  } else if (screen == "followers") {
    EXPECT_EQ(PetsControl::instance->usingPetsInstance.size(), 5u) << "the best five follow";
    auto* panel = world().findObjectOfType<PetInventory>(true);
    EXPECT_FALSE(panel && panel->IsOpen()) << "in play, not listed";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenStateTest,
                         ::testing::Values("shop", "claim", "inventory", "settings", "died",
                                           "unlock", "followers"));

TEST(ScreenState, AnUnknownScreenIsRefusedWithItsName) {
  EXPECT_FALSE(ScreenState::known("lobby"));
  engine::World world;
  std::string why;
  EXPECT_FALSE(ScreenState::enter(world, "lobby", &why));
  EXPECT_NE(why.find("lobby"), std::string::npos) << why;
}

}  // namespace
