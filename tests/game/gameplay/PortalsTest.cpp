#include <gtest/gtest.h>

#include "engine/physics/Ragdoll.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/PortalEnd.h"
#include "game/gameplay/PortalNextLevel.h"
#include "game/gameplay/PortalPreviousLevel.h"
#include "game/gameplay/UiManager.h"
#include "tests/game/support/ScreensScene.h"

namespace {

// The three portals of every map, as trigger volumes at the map's end (x = -300 .. -320).
class Portals : public ::testing::Test {
 protected:
  // Ad settings with interactPass switched on. The tests that expect an interstitial hand them to
  // StartAds.
  static constexpr const char* kInterstitials =
      R"({"StructAds": {"interactPass": {"IsShow": true, "TimeShow": 0}}})";

  void Build(const std::vector<int>& unlockCups) {
    s.Build(unlockCups);
    for (LevelControl* map : s.maps) {
      // The three lists are filled in map order, so nexts[0] belongs to the first map.
      ends.push_back(&Volume<PortalEnd>(*map, -300));
      nexts.push_back(&Volume<PortalNextLevel>(*map, -310));
      previous.push_back(&Volume<PortalPreviousLevel>(*map, -320));
    }
    s.Step();
  }

  template <class Portal>
  Portal& Volume(LevelControl& map, float x) {
    auto& o = s.world.createObject("Portal", &map.transform());
    o.transform().setLocalPosition({x, 1, 0});
    auto& box = o.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    // The volumes are 4 wide and their centres 10 apart, so a body put at one centre touches that
    // portal alone.
    box.size = {4, 2, 4};
    return o.addComponent<Portal>();
  }

  // Puts the player's body at world x on map `map` (0-based) and lets physics see it.
  void Walk(int map, float x) {
    // The maps lie 60 apart along z, which puts map 2 at z = 120.
    s.body->teleport({x, 0, 60.0f * static_cast<float>(map)}, glm::quat(1, 0, 0, 0));
    s.Step(2);
  }

  ScreensScene s;
  std::vector<PortalEnd*> ends;
  std::vector<PortalNextLevel*> nexts;
  std::vector<PortalPreviousLevel*> previous;
};

TEST_F(Portals, ThePlayerAtTheEndGainsTheMapsCupsAtOnceAndIsOfferedTheNextMap) {
  Build({0, 120, 300});
  s.points->cups = 5;
  Walk(0, -300);
  // The first map pays 10 cups, so 5 + 10 = 15.
  EXPECT_EQ(s.points->cups, 15);
  EXPECT_EQ(s.t.store.getInt("CUPS", 0), 15) << "stored at once";
  EXPECT_EQ(s.audio.count("interactWin"), 1u);
  EXPECT_FALSE(s.body->colliderEnabled());
  EXPECT_EQ(s.t.analytics->eventsNamed("lv1_gate").size(), 1u);
  EXPECT_TRUE(UiManager::instance->isEnd);
  EXPECT_TRUE(s.Shown("PopupUnlock"));
  EXPECT_FALSE(s.Shown("PopupRate")) << "never on the day of install";
  EXPECT_FALSE(s.Shown("AddCupsWin")) << "the gain is shown later";

  // Declined: the cups stay.
  s.Run(0.5);
  s.Click("BtnNo");
  s.Run(0.5);
  EXPECT_EQ(s.points->cups, 15);
}

TEST_F(Portals, AClimberAtTheEndIsBackAtItsSpawnWithinAFewFramesWithNoCupsNorScreen) {
  Build({0, 120});
  auto& floor = s.world.createObject("Floor");
  // The floor spans x from -350 to 50 with its top at y = 0, so it lies under both the portal and
  // the spawn.
  floor.transform().setPosition({-150, -0.5f, 0});
  floor.addComponent<engine::BoxCollider>().size = {400, 1, 40};
  auto& spawn = s.world.createObject("ClimberSpawn");
  spawn.transform().setPosition({-5, 0, 4});
  auto& o = s.world.createObject("Climber");
  // Ten units short of the portal's centre and outside its volume, so the later teleport is what
  // makes the entry.
  o.transform().setPosition({-290, 0, 0});
  auto& climberBody = o.addComponent<engine::CharacterBody>();
  o.addComponent<engine::Ragdoll>();
  auto& climber = o.addComponent<Character>();
  climber.posSpawn = &spawn.transform();
  s.Step(2);
  climberBody.teleport({-300, 0, 0}, glm::quat(1, 0, 0, 0));
  s.Step(5);
  EXPECT_NEAR(glm::distance(o.transform().position(), spawn.transform().position()), 0, 0.1f);
  // The body must be back under physics after the respawn, not left kinematic.
  EXPECT_FALSE(climberBody.isKinematic());
  EXPECT_EQ(s.points->cups, 0);
  EXPECT_EQ(s.audio.count("interactWin"), 0u);
  EXPECT_TRUE(s.t.analytics->eventsNamed("lv1_gate").empty());
  EXPECT_FALSE(s.Shown("PopupUnlock"));
  // A climber's contact must leave the player's own collider alone.
  EXPECT_TRUE(s.body->colliderEnabled());
}

TEST_F(Portals, NextMapUnlockedMovesThePlayerAndOnlyThenAsksForAnInterstitial) {
  s.t.store.setInt("UnlockedLevels", 2);
  Build({0, 120, 300});
  s.StartAds(kInterstitials);
  Walk(0, -310);
  EXPECT_TRUE(nexts[0]->isCan);
  EXPECT_EQ(s.levels->curIndex, 1);
  EXPECT_EQ(s.audio.count("teleport"), 1u);
  EXPECT_EQ(s.t.analytics->eventsNamed("lv1_pass").size(), 1u);
  EXPECT_EQ(s.Logged("interactPass"), 0u) << "not before the arrival";
  ASSERT_TRUE(s.StepUntil([&] { return s.AtSpawnOf(1); }, 1)) << "moved to map 2's spawn";
  EXPECT_EQ(s.Logged("interactPass"), 1u) << "asked for on arrival";
  EXPECT_EQ(s.t.max->shows("interstitial"), 0);
  s.Run(1.1);
  EXPECT_EQ(s.t.max->shows("interstitial"), 1);
  EXPECT_FALSE(s.Shown("PopupUnlock"));
}

TEST_F(Portals, NextMapLockedWithTooFewCupsGivesTheColliderBackOnLeaving) {
  Build({0, 120, 300});
  // With 100 of the 120 cups isCan stays false, and stepping out of the volume is enough to
  // restore the collider.
  s.points->cups = 100;
  Walk(0, -310);
  EXPECT_FALSE(nexts[0]->isCan);
  EXPECT_EQ(s.levels->curIndex, 0);
  EXPECT_TRUE(s.Shown("PopupUnlock"));
  EXPECT_FALSE(UiManager::instance->isEnd);
  EXPECT_TRUE(s.Shown("BtnRw"));
  EXPECT_FALSE(s.body->colliderEnabled());
  Walk(0, -290);
  EXPECT_TRUE(s.body->colliderEnabled());
}

TEST_F(Portals, NextMapLockedWithEnoughCupsKeepsTheColliderOffUntilTheScreenIsAnswered) {
  Build({0, 120, 300});
  // Exactly 120 counts as enough. Now isCan is true, and leaving the volume no longer restores the
  // collider; the answer on the screen does.
  s.points->cups = 120;
  Walk(0, -310);
  EXPECT_TRUE(nexts[0]->isCan);
  EXPECT_TRUE(s.Shown("BtnGo"));
  Walk(0, -290);
  EXPECT_FALSE(s.body->colliderEnabled());
  s.Run(0.5);
  s.Click("BtnNo");
  EXPECT_TRUE(s.body->colliderEnabled());
}

TEST_F(Portals, PreviousMapPortalOnMapThreeLogsTheBackEventAndMovesToMapTwo) {
  s.t.store.setInt("UnlockedLevels", 3);
  Build({0, 120, 300});
  s.StartAds(kInterstitials);
  s.levels->curIndex = 2;
  Walk(2, -320);
  EXPECT_EQ(s.t.analytics->eventsNamed("lv3_back").size(), 1u);
  EXPECT_EQ(s.levels->curIndex, 1);
  EXPECT_FALSE(s.body->colliderEnabled());
  ASSERT_TRUE(s.StepUntil([&] { return s.AtSpawnOf(1); }, 1)) << "moved to map 2's spawn";
  s.Run(1.1);
  EXPECT_EQ(s.t.max->shows("interstitial"), 1);
}

TEST_F(Portals, PreviousMapPortalOnTheFirstMapDoesNothing) {
  Build({0, 120});
  Walk(0, -320);
  EXPECT_EQ(s.levels->curIndex, 0);
  EXPECT_TRUE(s.body->colliderEnabled());
  EXPECT_NEAR(s.body->transform().position().x, -320, 1e-4f) << "no respawn";
}

TEST_F(Portals, MapPortalsIgnoreClimbers) {
  s.t.store.setInt("UnlockedLevels", 2);
  Build({0, 120});
  s.Place(0, -150);
  auto& o = s.world.createObject("Climber");
  auto& climberBody = o.addComponent<engine::CharacterBody>();
  climberBody.setKinematic(true);
  o.addComponent<Character>();
  s.Step();
  climberBody.teleport({-310, 0, 0}, glm::quat(1, 0, 0, 0));
  s.Step(2);
  EXPECT_EQ(s.levels->curIndex, 0);
  EXPECT_NEAR(s.body->transform().position().x, -150, 1e-4f) << "no respawn";
  EXPECT_TRUE(s.body->colliderEnabled());
}

}  // namespace
