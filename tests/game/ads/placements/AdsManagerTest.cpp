/*
 * Exercises ad breaks from the request to the continuation, using a simulated MAX SDK and a
 * placement table given as JSON. A break that is due raises blockAds, waits one second, shows the
 * interstitial and runs its continuation when the ad ends; a break that is not due, or not
 * allowed, runs the continuation at once. The rule behind most cases is that the player is
 * released exactly once, whatever happens to the ad. Rewarded requests, the banner switch and app
 * open ads on resume are covered at the end.
 */
#include "game/ads/placements/AdsManager.h"

#include <gtest/gtest.h>

#include "tests/game/ads/AdsTestWorld.h"

namespace {

// The intervals of 30, 10 and 0 seconds drive the timing tests; the 0 entries are due whenever an
// ad is ready.
const char* kTable = R"({"ConfigBanner": {"IsShow": true, "TimeShow": 0},
  "StructAds": {"btnCloseShop": {"IsShow": true, "TimeShow": 30}, "btnClaim": {"IsShow": true, "TimeShow": 10},
                "btnRespawn": {"IsShow": true, "TimeShow": 0}, "BtnEquipPet": {"IsShow": true, "TimeShow": 0},
                "btnDeletePet": {"IsShow": false, "TimeShow": 0}, "breakStay": {"IsShow": true, "TimeShow": 0}}})";

class AdsManagerTest : public ::testing::Test {
 protected:
  explicit AdsManagerTest(const std::string& maxProfile = AdsTestWorld::kMaxFills) : t(maxProfile) {
    // The 1.6 s must cover SDK start and the first loads; with the profile of the derived fixture
    // below that is 0.5 + 1 = 1.5 s.
    t.start(AdsTestWorld::mediation(), 1.6);  // started and loaded
    manager().InitDataStructAds(kTable);
  }
  AdsManager& manager() { return *t.ads.manager; }
  // Needs a timeScale above 0, since game time has to advance for the loop to end. The 1e-9
  // absorbs rounding in the summed frame steps.
  void runUntilGameTime(double time) {
    while (t.world.time().time + 1e-9 < time) t.frame();
  }
  // Runs until no break is pending and nothing is on screen, for at most `seconds`.
  void settle(double seconds = 10) {
    // The limit counts frames of 1/60 s, so a break that never finishes ends the loop and fails in
    // the caller's expectations instead of hanging the test.
    for (double s = 0; s < seconds && (manager().BreakPending() || t.ads.control->isShowingAds);
         s += 1.0 / 60)
      t.frame();
  }
  // The placement name is expected as the first parameter of ads_show.
  std::size_t adsShown(const std::string& position) {
    std::size_t n = 0;
    for (const auto& e : t.analytics->eventsNamed("ads_show"))
      if (!e.parameters.empty() && std::get<std::string>(e.parameters[0].value) == position) ++n;
    return n;
  }

  AdsTestWorld t;
};

}  // namespace

TEST_F(AdsManagerTest, DueBreakRaisesTheOverlayAndRunsItsContinuationOnceAfterTheAd) {
  int done = 0;
  manager().ShowForceAds(AdsPos::btnRespawn, true, [&] { ++done; });
  EXPECT_TRUE(t.world.log().contains("btnRespawn"));
  EXPECT_TRUE(t.ads.blockAds->activeSelf());
  EXPECT_TRUE(manager().BreakPending());
  // 0.9 s and then 1.1 s bracket the one-second lead-in from both sides.
  t.run(0.9);
  EXPECT_EQ(t.max->shows("interstitial"), 0) << "one second of lead-in first";
  t.run(0.2);
  EXPECT_EQ(t.max->shows("interstitial"), 1);
  EXPECT_TRUE(t.ads.control->isShowingAds);
  EXPECT_TRUE(t.ads.blockAds->activeSelf());
  EXPECT_EQ(done, 0) << "the continuation waits for the end of the ad";
  settle();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.ads.blockAds->activeSelf());
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  EXPECT_EQ(adsShown("btnRespawn"), 1u);
  EXPECT_EQ(t.analytics->eventsNamed("show_FA_ads").size(), 1u);
  t.run(5);
  EXPECT_EQ(done, 1);
}

TEST_F(AdsManagerTest, TheLeadInIsASecondOfRealTimeWhateverTheGameClock) {
  // A lead-in measured in game time would fail both rounds: after 1.1 real seconds the game clock
  // has moved by 0 s or 0.275 s.
  for (double scale : {0.0, 0.25}) {
    SCOPED_TRACE(scale);
    t.world.time().timeScale = scale;
    const int before = t.max->shows("interstitial");
    manager().ShowForceAds(AdsPos::btnRespawn, true, [] {});
    t.run(0.9);
    EXPECT_EQ(t.max->shows("interstitial"), before);
    t.run(0.2);
    EXPECT_EQ(t.max->shows("interstitial"), before + 1);
    t.world.time().timeScale = 1;
    settle();
    t.run(1.5);  // the next interstitial loads
  }
}

TEST_F(AdsManagerTest, IntervalsCountFromTheLastInterstitialOfAnyPlacement) {
  runUntilGameTime(99);
  int shop = 0;
  manager().ShowForceAds(AdsPos::btnCloseShop, true, [&] { ++shop; });
  t.run(1.05);
  // The interval starts when the ad is shown, not when it is requested: a request at 99 s plus the
  // one-second lead-in gives 100.
  EXPECT_NEAR(manager().lastTiemShowAds, 100, 0.05);
  settle();
  EXPECT_EQ(shop, 1);

  runUntilGameTime(105);
  // With an interstitial known to be ready, the skipped break below can only be due to the
  // interval.
  ASSERT_TRUE(t.ads.control->CheckFA());
  int claim = 0;
  manager().ShowForceAds(AdsPos::btnClaim, true, [&] { ++claim; });
  EXPECT_EQ(claim, 1) << "5 s after the shop's interstitial: not due";
  EXPECT_FALSE(t.ads.blockAds->activeSelf());

  runUntilGameTime(111);
  ASSERT_TRUE(t.ads.control->CheckFA());
  manager().ShowForceAds(AdsPos::btnClaim, true, [&] { ++claim; });
  EXPECT_EQ(claim, 1);
  EXPECT_TRUE(t.ads.blockAds->activeSelf()) << "11 s after: an interstitial starts";
  settle();
  EXPECT_EQ(claim, 2);
}

TEST_F(AdsManagerTest, IntervalsStandStillWhileGameTimeIsPaused) {
  manager().InitDataStructAds(R"({"StructAds": {"btnClaim": {"IsShow": true, "TimeShow": 10}}})");
  runUntilGameTime(11);
  int done = 0;
  manager().ShowForceAds(AdsPos::btnClaim, true, [&] { ++done; });
  settle();
  ASSERT_EQ(done, 1);
  t.world.time().timeScale = 0;
  t.run(30);  // real time goes on, game time does not
  ASSERT_TRUE(t.ads.control->CheckFA());
  manager().ShowForceAds(AdsPos::btnClaim, true, [&] { ++done; });
  EXPECT_EQ(done, 2);
  EXPECT_FALSE(t.ads.blockAds->activeSelf());
  t.world.time().timeScale = 1;
  // The ad was shown at about 12 s of game time. The pause added nothing, so these ten seconds are
  // what carries the clock past the interval of 10.
  t.run(10);
  manager().ShowForceAds(AdsPos::btnClaim, true, [&] { ++done; });
  EXPECT_TRUE(t.ads.blockAds->activeSelf());
}

TEST_F(AdsManagerTest, PlacementsOffMissingOrSpelledDifferentlyRunTheirContinuationAtOnce) {
  runUntilGameTime(2);
  const float before = manager().lastTiemShowAds;
  // Three different reasons to skip: the table spells the first one BtnEquipPet, switches the
  // second off and has no entry for the third.
  for (AdsPos pos : {AdsPos::btnEquipPet, AdsPos::btnDeletePet, AdsPos::btnGoNow}) {
    int done = 0;
    manager().ShowForceAds(pos, true, [&] { ++done; });
    EXPECT_EQ(done, 1) << AdsPosName(pos);
    EXPECT_FALSE(t.ads.blockAds->activeSelf()) << AdsPosName(pos);
  }
  // A skipped break must not restart the interval, or frequent skipped requests would keep pushing
  // the next ad away.
  EXPECT_EQ(manager().lastTiemShowAds, before);
  manager().ShowForceAds(AdsPos::btnGoNow, true, nullptr);  // no continuation given
}

TEST_F(AdsManagerTest, NullOrBadTableGivesTheEmptyTable) {
  for (const char* doc : {"null", "", "{broken", R"({"StructAds": null})"}) {
    // Loading the good table first in each round shows that the bad document itself empties it,
    // and not a leftover from the round before.
    manager().InitDataStructAds(kTable);
    manager().InitDataStructAds(doc);
    ASSERT_TRUE(manager().StructAds().structAds) << doc;
    EXPECT_TRUE(manager().StructAds().structAds->empty()) << doc;
    EXPECT_FALSE(manager().IsShowBreak()) << doc;
    int done = 0;
    manager().ShowForceAds(AdsPos::btnRespawn, true, [&] { ++done; });
    EXPECT_EQ(done, 1) << doc;
  }
  manager().InitDataStructAds(kTable);
  EXPECT_TRUE(manager().IsShowBreak());
}

TEST_F(AdsManagerTest, ZeroIntervalShowsWheneverAnInterstitialIsReady) {
  int done = 0;
  for (int i = 0; i < 3; ++i) {
    t.run(1.5);  // the reload after the previous ad
    ASSERT_TRUE(t.ads.control->CheckFA()) << i;
    manager().ShowForceAds(AdsPos::btnRespawn, true, [&] { ++done; });
    EXPECT_TRUE(t.ads.blockAds->activeSelf()) << i;
    settle();
  }
  EXPECT_EQ(done, 3);
  EXPECT_EQ(t.max->shows("interstitial"), 3);
}

// A break asked for during another is neither queued nor allowed to replace the stored
// continuation: the new one runs immediately and the first still waits for its own ad.
TEST_F(AdsManagerTest, SecondBreakWhilePendingRunsAtOnceAndTheFirstStillRunsOnce) {
  int first = 0, second = 0, third = 0;
  manager().ShowForceAds(AdsPos::btnRespawn, true, [&] { ++first; });
  t.run(0.5);
  manager().ShowForceAds(AdsPos::breakStay, true, [&] { ++second; });  // during the lead-in
  EXPECT_EQ(second, 1);
  t.run(1);
  ASSERT_TRUE(t.ads.control->isShowingAds);
  manager().ShowForceAds(AdsPos::btnRespawn, true, [&] { ++third; });  // while the ad is up
  EXPECT_EQ(third, 1);
  settle();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(t.max->shows("interstitial"), 1);
  EXPECT_FALSE(t.ads.blockAds->activeSelf());
}

TEST_F(AdsManagerTest, AnInterstitialGoneDuringTheLeadInStillReleasesThePlayer) {
  int done = 0;
  manager().ShowForceAds(AdsPos::btnRespawn, true, [&] { ++done; });
  // The ad was ready when the break began but is gone when the lead-in ends. Both overlays must
  // come down on that path too, or they would go on blocking touches.
  t.max->showInterstitial("max-fa");  // something else uses the ready ad
  t.run(1.1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.ads.blockAds->activeSelf());
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  EXPECT_FALSE(manager().BreakPending());
}

TEST_F(AdsManagerTest, RewardedRequestLowersTheOverlayWithoutRunningTheBreakContinuation) {
  int breakDone = 0;
  // This finished break leaves its continuation stored in the manager, so the test can tell if the
  // rewarded request runs it by mistake.
  manager().ShowForceAds(AdsPos::btnRespawn, true, [&] { ++breakDone; });
  settle();
  ASSERT_EQ(breakDone, 1);
  t.run(1.5);

  int reward = 0, settled = 0;
  ASSERT_TRUE(t.ads.control->CheckRW());
  manager().ShowRewaredAds([&] { ++reward; }, AdsPos::rwSpeed, [&] { ++settled; });
  EXPECT_TRUE(t.ads.blockAds->activeSelf());
  EXPECT_EQ(settled, 0);
  // Just past the lead-in: the third argument has run and the ad is opening, while the reward
  // waits until the ad has played.
  t.run(1.05);
  EXPECT_EQ(settled, 1) << "act does not wait for the ad";
  EXPECT_EQ(adsShown("rwSpeed"), 1u) << "logged when requested";
  EXPECT_FALSE(t.ads.blockAds->activeSelf());
  EXPECT_TRUE(t.ads.blockShowAds->activeSelf()) << "the controller's overlay covers the opening ad";
  EXPECT_EQ(reward, 0);
  t.run(3.5);
  EXPECT_EQ(reward, 1);
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  EXPECT_EQ(breakDone, 1) << "the earlier break's continuation never runs again";
  EXPECT_FALSE(t.ads.noAdPanel->activeSelf());
}

TEST_F(AdsManagerTest, CallActRunsTheLatestContinuationAndKeepsIt) {
  int done = 0;
  manager().ShowForceAds(AdsPos::btnRespawn, true, [&] { ++done; });
  settle();
  ASSERT_EQ(done, 1);
  // The manager holds on to the continuation after the break, so whatever it captures must still
  // be alive when CallAct() runs it. One run by the break and two here make 3.
  manager().CallAct();
  manager().CallAct();
  EXPECT_EQ(done, 3);
}

TEST_F(AdsManagerTest, FirstBannerFollowsTheTablesSwitch) {
  manager().InitDataStructAds(R"({"ConfigBanner": {"IsShow": false}})");
  manager().ShowFirstBanner();
  t.run(0.1);
  EXPECT_FALSE(t.max->bannerShown("max-bn"));
  manager().InitDataStructAds(kTable);
  manager().ShowFirstBanner();
  t.run(0.1);
  EXPECT_TRUE(t.max->bannerShown("max-bn"));
}

TEST_F(AdsManagerTest, AppOpenOnResumeUnlessAnAdWasOnScreen) {
  t.remote->isShowOA = 1;
  ASSERT_TRUE(t.max->isAppOpenAdReady("max-oa"));
  manager().ShowForceAds(AdsPos::btnRespawn, true, nullptr);
  t.run(1.1);
  ASSERT_TRUE(t.ads.control->isShowingAds);
  // Going to the background while an ad is showing is put down to that ad, so the return must not
  // open a second one on top.
  t.world.applicationPause(true);  // the interstitial's own screen
  t.world.applicationPause(false);
  EXPECT_EQ(t.max->shows("appopen"), 0);
  settle();

  t.world.applicationPause(true);  // another app
  t.world.applicationPause(false);
  EXPECT_EQ(t.max->shows("appopen"), 1);
  settle();

  t.remote->isShowOA = 0;
  // Leaves time for another app open ad to load, so that the unchanged count points to the switch
  // and not to an empty slot.
  t.run(2);
  t.world.applicationPause(true);
  t.world.applicationPause(false);
  EXPECT_EQ(t.max->shows("appopen"), 1) << "switched off remotely";
}

class AdsManagerWithoutRewardedTest : public AdsManagerTest {
 protected:
  // The base constructor already starts the SDK and loads ads, so the profile has to be passed to
  // it. Only the rewarded unit never fills.
  AdsManagerWithoutRewardedTest()
      : AdsManagerTest(R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 1, "loadLatency": 1},
                           "units": {"max-rw": {"fillRate": 0}}})") {}
};

TEST_F(AdsManagerWithoutRewardedTest, NoRewardedAdShowsTheNoticeAndNeverRewards) {
  int reward = 0, settled = 0;
  // With nothing to show there is no lead-in: the third argument runs inside the call, and the
  // reward callback is dropped.
  manager().ShowRewaredAds([&] { ++reward; }, AdsPos::rwUnlock, [&] { ++settled; });
  EXPECT_EQ(settled, 1);
  EXPECT_TRUE(t.ads.noAdPanel->activeSelf());
  EXPECT_FALSE(t.ads.blockAds->activeSelf());
  t.run(5);
  EXPECT_EQ(reward, 0);
  EXPECT_EQ(adsShown("rwUnlock"), 0u);
}
