#include "game/gameplay/Levels.h"

#include <gtest/gtest.h>

#include "tests/game/support/LevelsScene.h"

namespace {

// Entry i holds maxPoint 100 * (i + 1), addCup i + 1 and unlockCup 10 * i, so a value read back
// tells which entry it came from: a maxPoint of 400 is the fourth.
std::vector<LevelData> FiveDefaults() {
  std::vector<LevelData> d;
  for (int i = 0; i < 5; ++i) d.push_back(LevelsScene::Tuning(100.0f * (i + 1), i + 1, 10 * i));
  return d;
}

// Six maps against five defaults leave the sixth uncovered, so it shows what an untouched map
// looks like.
TEST(LevelsTuning, EmptyRemoteListTakesTheDefaultsAndAMapBeyondThemKeepsItsOwnValues) {
  LevelsScene scene;
  scene.Build(6, "[]", FiveDefaults());
  scene.Step();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(scene.maps[i]->level, i + 1);
    EXPECT_EQ(scene.maps[i]->maxPoint, 100.0f * (i + 1));
    EXPECT_EQ(scene.maps[i]->addCup, i + 1);
    EXPECT_EQ(scene.waves[i]->timeNoticeWave, 4) << "wave timing comes with the tuning";
  }
  EXPECT_EQ(scene.maps[5]->maxPoint, LevelsScene::kSceneMaxPoint);
  EXPECT_EQ(scene.maps[5]->level, 0) << "a map covered by neither list is not initialised";
}

// Lists are matched by position: the remote entries cover maps 1 to 3, and maps 4 and 5 take
// defaults 4 and 5, not the first two. A remote entry replaces its default whole, so a member it
// lacks is not filled in from the default.
TEST(LevelsTuning, RemoteEntriesWinAndDefaultsFillTheMapsAfterThem) {
  LevelsScene scene;
  scene.Build(5,
              R"([{"maxPoint":1,"addCup":7,"unlockCup":0,"waveSequence":12,"waveNotice":3},
                  {"maxPoint":2,"addCup":8,"unlockCup":50},
                  {"maxPoint":3,"addCup":9,"unlockCup":90}])",
              FiveDefaults());
  scene.Step();
  EXPECT_EQ(scene.maps[0]->maxPoint, 1);
  EXPECT_EQ(scene.maps[0]->addCup, 7);
  EXPECT_EQ(scene.waves[0]->timeSequence, 12);
  EXPECT_EQ(scene.waves[0]->timeNoticeWave, 6);
  EXPECT_EQ(scene.waves[0]->timeNoticeLevel, 3);
  EXPECT_EQ(scene.maps[1]->unlockCup, 50);
  EXPECT_EQ(scene.maps[1]->addPopint, 0) << "a member absent from a remote entry is 0";
  EXPECT_EQ(scene.maps[2]->addCup, 9);
  EXPECT_EQ(scene.maps[3]->maxPoint, 400) << "default entry 4";
  EXPECT_EQ(scene.maps[4]->maxPoint, 500) << "default entry 5";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(scene.maps[i]->level, i + 1);
}

// An object in place of an array parses as an empty list, so the result is the same as with no
// remote entries.
TEST(LevelsTuning, BrokenRemoteTextFallsBackToTheDefaults) {
  LevelsScene scene;
  scene.Build(3, "{\"maxPoint\":5}", FiveDefaults());
  scene.Step();
  EXPECT_EQ(scene.maps[0]->maxPoint, 100);
  EXPECT_EQ(scene.maps[2]->maxPoint, 300);
}

class LevelsMoves : public ::testing::Test {
 protected:
  // Both values must be in the store before Build, because the scene starts from them. Map k needs
  // 20 * (k - 1) cups: 20 for map 2 and 100 for map 6.
  void Build(int unlocked, int cups = 0) {
    scene.store.setInt("UnlockedLevels", unlocked);
    scene.store.setInt("CUPS", cups);
    scene.Build(6, "[]",
                {LevelsScene::Tuning(100, 1, 0), LevelsScene::Tuning(200, 2, 20),
                 LevelsScene::Tuning(300, 3, 40), LevelsScene::Tuning(400, 4, 60),
                 LevelsScene::Tuning(500, 5, 80), LevelsScene::Tuning(600, 6, 100)});
    scene.Step();
  }
  bool Active(int map) const { return scene.maps[map]->gameObject().activeSelf(); }

  LevelsScene scene;
};

// The store keeps how many maps are unlocked, not which one was current. With 4 unlocked, index 1
// is open, so going on is possible.
TEST_F(LevelsMoves, StartsOnTheFirstMapWhateverIsUnlocked) {
  Build(4);
  EXPECT_EQ(scene.levels->curIndex, 0);
  EXPECT_EQ(scene.levels->unlockedLevels, 4);
  EXPECT_TRUE(scene.levels->isCanGoNext());
}

TEST_F(LevelsMoves, NextOnTheLastMapWithEveryMapUnlockedReentersIt) {
  Build(6);
  scene.levels->curIndex = 5;
  int arrived = 0;
  EXPECT_TRUE(scene.levels->GoToNextLevel([&] { ++arrived; }));
  EXPECT_EQ(scene.levels->curIndex, 5);
  EXPECT_EQ(arrived, 0);
  scene.Step(2);  // the respawn's two frames
  EXPECT_TRUE(scene.AtSpawnOf(5));
  EXPECT_EQ(arrived, 1) << "the callback goes to the respawn";
  EXPECT_EQ(scene.Events("lv5_pass"), std::vector<std::string>{"True"}) << "the new index";
  EXPECT_FALSE(scene.UnlockShown());
  EXPECT_FALSE(scene.levels->isCanGoNext());
}

TEST_F(LevelsMoves, NextAtTheFrontierStaysAndOpensTheUnlockScreen) {
  struct Case {
    int cups;
    bool enough;
  };
  for (Case c : {Case{19, false}, Case{20, true}, Case{25, true}}) {
    LevelsScene fresh;
    fresh.store.setInt("CUPS", c.cups);
    fresh.Build(6, "[]", {LevelsScene::Tuning(100, 1, 0), LevelsScene::Tuning(200, 2, 20)});
    fresh.AnimateUnlock();
    fresh.Step();
    fresh.PlacePlayer(-150);
    fresh.ui->isEnd = true;
    EXPECT_EQ(fresh.levels->GoToNextLevel({}), c.enough) << c.cups << " cups";
    EXPECT_EQ(fresh.levels->curIndex, 0);
    EXPECT_EQ(fresh.levels->unlockedLevels, 1) << "nothing is unlocked";
    EXPECT_EQ(fresh.points->cups, c.cups) << "the cups are a threshold";
    EXPECT_TRUE(fresh.UnlockShown());
    EXPECT_FLOAT_EQ(fresh.unlock->mainCanvas->alpha(), 0) << "its show starts now";
    EXPECT_FALSE(fresh.ui->isEnd) << "opened from the portal, not from the end";
    fresh.Step(2);
    EXPECT_NEAR(fresh.engineBody->transform().position().x, -150, 1e-4f) << "no respawn";
    EXPECT_EQ(fresh.Events("lv1_pass"),
              c.enough ? std::vector<std::string>{} : std::vector<std::string>{"False"});
    // Opened once: its show runs through and never starts over (each opening restarts it from
    // a transparent panel).
    float shown = fresh.unlock->mainCanvas->alpha();
    EXPECT_GT(shown, 0);
    for (int f = 0; f < 60; ++f) {
      fresh.Step();
      const float now = fresh.unlock->mainCanvas->alpha();
      ASSERT_GE(now, shown) << "the show started over, " << f + 3 << " frames after the opening";
      shown = now;
    }
    EXPECT_FLOAT_EQ(shown, 1);
    EXPECT_TRUE(fresh.UnlockShown());
  }
}

TEST_F(LevelsMoves, NextToAnUnlockedMapMovesAndHidesTheWaveNotices) {
  Build(3);
  scene.ui->ShowNoticeWave(true);
  scene.ui->ShowNoticeWaveLevel(4, true);
  scene.screens->Look();
  const std::size_t shown = scene.screens->changes.size();
  EXPECT_TRUE(scene.levels->GoToNextLevel({}));
  EXPECT_EQ(scene.levels->curIndex, 1);
  scene.screens->Look();
  EXPECT_EQ(scene.screens->WhatSince(shown), (std::vector<std::string>{"wave off", "level off"}));
  scene.Step(2);
  EXPECT_TRUE(scene.AtSpawnOf(1)) << "respawned on the next map";
}

// The count is capped at the 6 maps that exist, and the move goes to index 6 - 1 = 5.
TEST_F(LevelsMoves, UnlockWithEveryMapUnlockedStaysAtTheCountAndGoesToTheLastMap) {
  Build(6);
  scene.levels->UnlockLevelRw({});
  EXPECT_EQ(scene.levels->unlockedLevels, 6);
  EXPECT_EQ(scene.levels->curIndex, 5);
  EXPECT_EQ(scene.store.getInt("UnlockedLevels"), 6);
}

// Two unlocked maps become three, so the new one has index 2 and GetUnlockLevel gives the next
// locked one, index 3. The event here is named after the index before the move, unlike the one
// from GoToNextLevel, which uses the new index.
TEST_F(LevelsMoves, UnlockStoresTheNewCountAndMovesThere) {
  Build(2);
  scene.levels->UnlockLevelRw({});
  EXPECT_EQ(scene.levels->unlockedLevels, 3);
  EXPECT_EQ(scene.levels->curIndex, 2);
  EXPECT_EQ(scene.store.getInt("UnlockedLevels"), 3);
  EXPECT_EQ(scene.levels->GetUnlockLevel(), scene.maps[3]);
  EXPECT_EQ(scene.Events("lv0_pass"), std::vector<std::string>{"True"})
      << "the index before the move";
}

TEST_F(LevelsMoves, PreviousOnTheFirstMapIsRefused) {
  Build(3);
  scene.PlacePlayer(-150);
  scene.levels->GoToPreviousLevel({});
  EXPECT_EQ(scene.levels->curIndex, 0);
  scene.Step(2);
  EXPECT_NEAR(scene.engineBody->transform().position().x, -150, 1e-4f) << "no respawn";
}

TEST_F(LevelsMoves, OnlyTheCurrentMapAndTwoOnEachSideAreLive) {
  Build(6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Active(i), i <= 2) << "map " << i;
    EXPECT_EQ(scene.Counting(i), i <= 2) << "map " << i;
    EXPECT_EQ(scene.maps[i]->adsObject->activeSelf(), i == 0) << "map " << i;
  }
  scene.levels->curIndex = 3;
  scene.levels->GoToLevel({});
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Active(i), i >= 1) << "map " << i;
    EXPECT_EQ(scene.Counting(i), i >= 1) << "map " << i;
    EXPECT_EQ(scene.maps[i]->adsObject->activeSelf(), i == 3) << "map " << i;
  }
}

// Both scores are maxPoint values looked up at the call: index 2 gives its own 300 and the 200 of
// the map before. The first map has none before it, so the previous score is 0.
TEST_F(LevelsMoves, ScoresComeFromTheCurrentAndPreviousMaps) {
  Build(6);
  EXPECT_EQ(scene.levels->GetCurentScore(), 100);
  EXPECT_EQ(scene.levels->GetPreviousScore(), 0);
  scene.levels->curIndex = 2;
  EXPECT_EQ(scene.levels->GetCurentScore(), 300);
  EXPECT_EQ(scene.levels->GetPreviousScore(), 200);
  EXPECT_EQ(scene.levels->GetReachPoint(), 10);
}

class RaceBar : public LevelsMoves {};

// The marker sits at -400 + 800 * t, where t is x / -300 held between 0 and 1. For x = -60, t is
// 0.2 and the marker is at -240; -450 would give 1.5 and is held at 1, and 25, behind the spawn,
// is held at 0.
TEST_F(RaceBar, MarkerFollowsTheWayFromSpawnToEndWithinTheBar) {
  Build(3);
  struct Case {
    float x;
    float marker;
  };
  // Spawn at x = 0, end at x = -300; the bar runs from -400 to 400.
  for (Case c :
       {Case{0, -400}, Case{-60, -240}, Case{-300, 400}, Case{-450, 400}, Case{25, -400}}) {
    scene.PlacePlayer(c.x);
    scene.Step();
    EXPECT_FLOAT_EQ(scene.markers[0]->anchoredPosition.x, c.marker) << "player at x " << c.x;
    EXPECT_FLOAT_EQ(scene.markers[0]->anchoredPosition.y, 0) << "y is kept";
  }
}

TEST_F(RaceBar, ClimbersGetTheirMarkersAndIconsOfTheCurrentMap) {
  Build(3);
  scene.levels->curIndex = 1;
  scene.levels->GoToLevel({});
  const auto& ais = scene.maps[1]->levelAis->ais;
  // Marker 0 is the player's, so climber k uses slot k + 1.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(ais[k]->indexRace, k + 1);
    EXPECT_EQ(ais[k]->levelIndex, 1);
    auto* image = scene.levels->itemsBarRace[k + 1];
    EXPECT_EQ(image->sprite, "climber" + std::to_string(k) + "_map2");
    EXPECT_FLOAT_EQ(scene.markers[k + 1]->size().x, 40.0f + k) << "native size";
  }
  // -150 is half the way, which is the middle of the bar; y stays at 24, so the update moves the
  // marker along x alone.
  scene.levels->UpdateRace(2, {-150, 0, 0});
  EXPECT_FLOAT_EQ(scene.markers[2]->anchoredPosition.x, 0);
  EXPECT_FLOAT_EQ(scene.markers[2]->anchoredPosition.y, 24);
  scene.levels->UpdateRace(9, {-150, 0, 0});  // no such marker: nothing happens
}

// The store and the clock belong to the fixture and outlive the LevelsScene made for each launch,
// so a later launch finds what an earlier one saved. Starting at 23:59 lets two minutes cross into
// a new calendar day.
class DayCount : public ::testing::Test {
 protected:
  // One launch of the game on the clock's current date.
  int Launch() {
    LevelsScene scene;
    // The services are replaced before Build, so that the day count made at start-up already uses
    // the shared store and date.
    scene.world.setService<engine::Store>(&store);
    scene.world.setService<sdk::DeviceClock>(&clock);
    scene.Build(2, "[]", {});
    scene.Step();
    levels = nullptr;
    return scene.levels->day;
  }
  // One launch that asks the rating guard `asks` times; answers the guard's results.
  std::vector<bool> LaunchAndAsk(int asks) {
    LevelsScene scene;
    scene.world.setService<engine::Store>(&store);
    scene.world.setService<sdk::DeviceClock>(&clock);
    scene.Build(2, "[]", {});
    scene.Step();
    std::vector<bool> out;
    // Asking changes state: an answer of false uses up the day's prompt, so the number and order
    // of calls matter.
    for (int i = 0; i < asks; ++i) out.push_back(scene.levels->IsShowedRateToday());
    return out;
  }

  engine::MemoryStore store;
  sdk::ManualDeviceClock clock{{2026, 12, 30, 23, 59, 0}};
  Levels* levels = nullptr;
};

TEST_F(DayCount, FirstLaunchIsDayOneAndStoresTodaysDate) {
  EXPECT_EQ(LaunchAndAsk(2), (std::vector<bool>{true, true})) << "no prompt on the day of install";
  EXPECT_EQ(store.getString("FIRST_PLAY_DATE_KEY"), "2026-12-30");
  EXPECT_EQ(store.getInt("TOTAL_DAYS_PLAYED_KEY"), 1);
}

// The install date is day 1, so 31 December is day 2 and 2 January is day 4. The first question on
// day 4 answers false and stores 4 in LAST_SHOW_RATE; later ones that day find it and answer true,
// even after a relaunch.
TEST_F(DayCount, CountsCalendarDaysNotHoursAndAllowsTheGuardOncePerDay) {
  Launch();
  clock.set({2026, 12, 31, 0, 1, 0});  // two minutes later, the next calendar day
  EXPECT_EQ(Launch(), 2);
  clock.set({2027, 1, 2, 8, 0, 0});  // three calendar days after install, across the year
  EXPECT_EQ(LaunchAndAsk(2), (std::vector<bool>{false, true}));
  EXPECT_EQ(store.getInt("LAST_SHOW_RATE"), 4);
  EXPECT_EQ(store.getInt("TOTAL_DAYS_PLAYED_KEY"), 4);
  EXPECT_EQ(LaunchAndAsk(1), (std::vector<bool>{true})) << "same day, next launch";
  EXPECT_EQ(store.getString("FIRST_PLAY_DATE_KEY"), "2026-12-30") << "written once";
}

// The offsets add up from 30 December: +5 is 4 January, day 6; -30 is 5 December, before the
// install; +27 is 1 January, day 3. The stored count can only rise, so 6 stays.
TEST_F(DayCount, AClockSetBackNeverLowersTheCount) {
  Launch();
  clock.addDays(5);
  EXPECT_EQ(Launch(), 6);
  clock.addDays(-30);  // before the install date
  EXPECT_EQ(Launch(), 6);
  clock.addDays(27);  // day 3 by the calendar
  EXPECT_EQ(Launch(), 6);
  EXPECT_EQ(store.getInt("TOTAL_DAYS_PLAYED_KEY"), 6);
}

// The text is not in the year-month-day form that Levels writes, so no day can be worked out from
// it. The stored 3 stands, and the date is left as it is instead of being restarted from today.
TEST_F(DayCount, AnUnreadableFirstDateKeepsTheStoredCount) {
  store.setString("FIRST_PLAY_DATE_KEY", "30/12/2026");
  store.setInt("TOTAL_DAYS_PLAYED_KEY", 3);
  EXPECT_EQ(Launch(), 3);
  EXPECT_EQ(store.getString("FIRST_PLAY_DATE_KEY"), "30/12/2026");
}

}  // namespace
