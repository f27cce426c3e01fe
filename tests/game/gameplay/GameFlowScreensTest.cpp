#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/UiManager.h"
#include "game/ui/PopupEnd.h"
#include "game/ui/PopupUnlockMap.h"
#include "tests/game/support/ScreensScene.h"

namespace {

// The readers here look an object up by name, so the name must exist in the built screen; textOf
// and fillOf also need the Text or Image on that same object.
glm::vec3 scaleOf(const ScreensScene& s, const std::string& name) {
  return s.screen.find(name)->transform().localScale();
}
std::string textOf(const ScreensScene& s, const std::string& name) {
  return s.screen.find(name)->getComponent<engine::Text>()->text;
}
float fillOf(const ScreensScene& s, const std::string& name) {
  return s.screen.find(name)->getComponent<engine::Image>()->fillAmount();
}

// All three maps are unlocked and the player is on the last, so there is no map left to offer. The
// count goes into the store before Build, while curIndex is set afterwards because a scene starts
// on the first map.
TEST(UnlockFlow, ContinueInTheComingSoonStateClosesTheScreen) {
  ScreensScene s;
  s.t.store.setInt("UnlockedLevels", 3);
  s.Build({0, 120, 300});
  s.levels->curIndex = 2;
  s.screen.popupUnlock->Open();
  s.Run(0.5);
  ASSERT_TRUE(s.Shown("ObjectCommingSoon"));
  s.Click("BtnContinue");
  s.Run(0.5);
  EXPECT_FALSE(s.Shown("PopupUnlock"));
  EXPECT_EQ(s.Events("button_notks"), 1u);
}

// Reopens 0.1 s into a closing, then runs 1 s, longer than the 0.5 s in which other tests see a
// closing finish, so a leftover hide would have struck by then. The bar shows 30 of map 2's 120
// cups, which is 0.25.
TEST(UnlockFlow, OpenedAgainWhileClosingTheScreenStaysOpen) {
  ScreensScene s;
  s.Build({0, 120, 300});
  s.points->cups = 30;
  s.screen.popupUnlock->Open();
  s.Run(0.5);
  s.screen.popupUnlock->Close();
  s.Run(0.1);
  s.screen.popupUnlock->Open();
  s.Run(1);
  EXPECT_TRUE(s.Shown("PopupUnlock")) << "the earlier closing must not hide it";
  EXPECT_FLOAT_EQ(scaleOf(s, "Main").x, 1.0f);
  EXPECT_FLOAT_EQ(fillOf(s, "Front"), 0.25f);
}

TEST(UnlockFlow, ACancelledRewardedUnlockLeavesTheScreenOpenAndNothingUnlocked) {
  ScreensScene s(ScreensScene::kRewardedClosedEarly);
  s.Build({0, 120, 300});
  s.StartAds();
  s.Place(0, -150);
  s.points->cups = 30;
  s.levels->UnLockLevel(nullptr);  // the next-map portal found map 2 locked
  s.Run(0.5);
  ASSERT_TRUE(s.Shown("BtnRw"));
  s.Click("BtnRw");
  EXPECT_EQ(s.Events("rw_unlock_map"), 1u);
  s.Run(6);
  EXPECT_EQ(s.t.max->shows("rewarded"), 1) << "the advertisement was on screen";
  EXPECT_TRUE(s.Shown("PopupUnlock"));
  EXPECT_EQ(s.levels->unlockedLevels, 1);
  EXPECT_EQ(s.levels->curIndex, 0);
  EXPECT_FALSE(s.t.store.hasKey("UnlockedLevels"));
  EXPECT_NEAR(s.body->transform().position().x, -150, 1e-4f) << "no respawn";
}

TEST(UnlockFlow, AWatchedRewardedUnlockMovesThePlayerToTheNewMap) {
  ScreensScene s;
  s.Build({0, 120, 300});
  s.StartAds();
  s.points->cups = 30;
  s.points->AddCups();  // finished map 1: +10
  UiManager::instance->ShowPopupUnlockMap(true, true);
  s.Run(0.5);
  s.Click("BtnRw");
  // Once the advertisement has paid, the player is sent to the new map.
  ASSERT_TRUE(s.StepUntil([&] { return s.levels->curIndex == 1; }, 6));
  EXPECT_EQ(s.levels->unlockedLevels, 2);
  EXPECT_EQ(s.levels->curIndex, 1);
  EXPECT_EQ(s.t.store.getInt("UnlockedLevels", 1), 2);
  EXPECT_FALSE(s.Shown("AddCupsWin")) << "the gain waits for the arrival";
  ASSERT_TRUE(s.StepUntil([&] { return s.AtSpawnOf(1); }, 1));  // at map 2's spawn
  EXPECT_TRUE(s.Shown("AddCupsWin"));
  EXPECT_EQ(textOf(s, "AddCupsWinText"), "You got +10 Wins");
  EXPECT_EQ(s.audio.count("particle"), 1u) << "map 2 celebrates";
  EXPECT_TRUE(s.Shown("PopupRate")) << "the second map unlocked by advertisement asks for a rating";
  s.Run(0.5);
  EXPECT_FALSE(s.Shown("PopupUnlock"));
}

TEST(UnlockFlow, GoNowOnTheFirstUnlockAsksForARatingBeforeTheInterstitial) {
  ScreensScene s;
  s.Build({0, 120, 300});
  s.points->cups = 130;
  UiManager::instance->ShowPopupUnlockMap(true, false);
  s.Run(0.5);
  s.Click("BtnGo");
  EXPECT_TRUE(s.Shown("PopupRate"));
  s.Run(0.5);
  EXPECT_FALSE(s.Shown("PopupUnlock")) << "closed at once";
  EXPECT_EQ(s.levels->unlockedLevels, 1) << "waits for the rating prompt";
  s.Click("BtnClose");
  s.Run(0.5);
  EXPECT_EQ(s.levels->unlockedLevels, 2);
  EXPECT_EQ(s.levels->curIndex, 1);
  EXPECT_EQ(s.points->cups, 130) << "cups are a threshold, not a price";
  ASSERT_TRUE(s.AtSpawnOf(1)) << "moved to map 2";
  EXPECT_FALSE(s.Shown("AddCupsWin")) << "opened from the next-map portal: no gain to show";
}

TEST(UnlockFlow, NoThanksAfterAFinishStartsTheMapAgainAndShowsTheGain) {
  ScreensScene s;
  s.Build({0, 120, 300});
  s.Place(0, -300);  // at the end
  s.points->AddCups();
  UiManager::instance->ShowPopupUnlockMap(true, true);
  s.Run(0.5);
  s.Click("BtnNo");
  EXPECT_EQ(s.Events("button_notks"), 1u);
  EXPECT_FALSE(s.Shown("AddCupsWin")) << "the gain waits for the arrival";
  ASSERT_TRUE(s.StepUntil([&] { return s.AtSpawnOf(0); }, 1)) << "back at the map's spawn";
  EXPECT_TRUE(s.Shown("AddCupsWin"));
  EXPECT_EQ(textOf(s, "AddCupsWinText"), "You got +10 Wins");
  s.Run(0.5);
  EXPECT_FALSE(s.Shown("PopupUnlock"));
  EXPECT_EQ(s.levels->curIndex, 0);
}

TEST(UnlockFlow, NoThanksAtTheNextMapPortalGivesThePlayerTheColliderBack) {
  ScreensScene s;
  s.Build({0, 120, 300});
  s.Place(0, -310);  // at the next-map portal
  s.body->setColliderEnabled(false);
  s.levels->UnLockLevel(nullptr);
  s.Run(0.5);
  s.Click("BtnNo");
  EXPECT_TRUE(s.body->colliderEnabled());
  s.Run(0.5);
  EXPECT_NEAR(s.body->transform().position().x, -310, 1e-4f) << "no respawn";
  EXPECT_FALSE(s.Shown("PopupUnlock"));
}

TEST(PlayScreenWidgets, ASecondWinsBannerStaysItsFullTime) {
  ScreensScene s;
  s.Build({0, 120});
  auto* banner = s.screen.find("AddCupsWin")->getComponent<engine::CanvasGroup>();
  UiManager::instance->ShowAddCupsWin(10);
  s.Run(1.5);
  UiManager::instance->ShowAddCupsWin(40);
  EXPECT_EQ(textOf(s, "AddCupsWinText"), "You got +40 Wins");
  s.Run(1.0);
  EXPECT_TRUE(s.Shown("AddCupsWin")) << "the first banner's end must not hide the second";
  EXPECT_FLOAT_EQ(banner->alpha(), 1.0f);
  s.Run(1.1);
  EXPECT_FALSE(s.Shown("AddCupsWin"));
}

// The two checks bracket the notice's lifetime, 0.1 s before and 0.1 s after kNotEnoughSeconds,
// which leaves room for the frame step.
TEST(PlayScreenWidgets, TheNotEnoughNoticeGoesAwayByItself) {
  ScreensScene s;
  s.Build({0, 120});
  s.points->cups = 5;
  EXPECT_FALSE(s.points->TrySpendCup(10));
  EXPECT_TRUE(s.Shown("NotEnough"));
  s.Run(PlayScreen::kNotEnoughSeconds - 0.1);
  EXPECT_TRUE(s.Shown("NotEnough"));
  s.Run(0.2);
  EXPECT_FALSE(s.Shown("NotEnough"));
}

TEST(DiedScreen, RespawnLogsThePressClosesTheScreenAndAsksForAnInterstitialOnArrival) {
  ScreensScene s;
  s.Build({0, 120});
  s.StartAds(R"({"StructAds": {"btnRespawn": {"IsShow": true, "TimeShow": 0}}})");
  s.Place(0, -150);
  UiManager::instance->ShowInput(false);
  UiManager::instance->ShowPopupDied(true, false);
  s.Run(0.5);
  EXPECT_FLOAT_EQ(s.screen.popupDied->bg->alpha(), 1.0f);
  s.Click("ButtonRespawn");
  EXPECT_EQ(s.Events("button_resume"), 1u);
  EXPECT_EQ(s.Logged("btnRespawn"), 0u) << "not before the arrival";
  ASSERT_TRUE(s.StepUntil([&] { return s.AtSpawnOf(0); }, 0.5));  // back at the spawn
  EXPECT_EQ(s.Logged("btnRespawn"), 1u) << "asked for on arrival";
  s.Run(0.5);
  EXPECT_FALSE(s.Shown("PopupDied"));
  EXPECT_EQ(s.t.max->shows("interstitial"), 0);
  s.Run(1.1);
  EXPECT_EQ(s.t.max->shows("interstitial"), 1);
}

TEST(DiedScreen, ResumeClosesTheScreenWithoutAnAdvertisement) {
  ScreensScene s;
  s.Build({0, 120});
  s.StartAds(R"({"StructAds": {"btnRespawn": {"IsShow": true, "TimeShow": 0}}})");
  s.Place(0, -150);
  UiManager::instance->ShowPopupDied(true, true);
  s.Run(0.5);
  s.Click("ButtonResume");
  s.Run(2);
  EXPECT_FALSE(s.Shown("PopupDied"));
  EXPECT_NEAR(s.body->transform().position().x, -150, 1e-4f) << "stood up where it was";
  EXPECT_EQ(s.t.max->shows("interstitial"), 0);
}

TEST(DiedScreen, ResumeGivesTheTouchControlsBack) {
  ScreensScene s;
  s.Build({0, 120});
  UiManager::instance->ShowInput(false);  // as a wave or a fall hides them
  UiManager::instance->ShowPopupDied(true, false);
  s.Run(0.5);
  s.Click("ButtonResume");
  // There is no Run after the click: the controls must be back at once, not when the closing
  // animation ends.
  EXPECT_TRUE(s.Shown("Input"));
}

}  // namespace
