/*
 * Exercises the MAX manager through a simulated SDK: retry timing after failed loads, the effects
 * of show, close and display failure, banner state, and start-up. Simulator profiles fix latency,
 * fill and user behaviour, and a test can change a unit's fill rate midway to force the next load
 * to succeed or fail. The manager shares isShowingAds, isLoadOpenAdsDone and the pending actions
 * with the controller, so many checks read the controller after acting on the manager.
 */
#include "game/ads/mediation/MaxMediation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/game/ads/AdsTestWorld.h"

namespace {

// Game times at which `count` grows while the world runs for `seconds`.
std::vector<double> requestTimes(AdsTestWorld& t, const std::function<int()>& count,
                                 double seconds) {
  std::vector<double> times;
  // Counting starts from the value at entry, so requests made earlier are left out.
  int last = count();
  const double dt = 1.0 / 60.0;
  for (double s = 0; s < seconds; s += dt) {
    t.world.step(dt);
    // Several requests in one frame are each recorded, with the same time, so the result has one
    // entry per request.
    for (int now = count(); last < now; ++last) times.push_back(t.world.time().time);
  }
  return times;
}

// Gives one value fewer than it receives: eight request times make seven gaps. An empty or
// single-entry list gives none.
std::vector<double> gaps(const std::vector<double>& times) {
  std::vector<double> out;
  for (std::size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1]);
  return out;
}

// For a 2-second back-off the expected gap is about 2.017 seconds, with a tolerance of one and a
// half frames for where a timer lands. The ASSERT on the sizes leaves this helper only, not the
// calling test.
void expectGaps(const std::vector<double>& actual, const std::vector<double>& backOff) {
  ASSERT_EQ(actual.size(), backOff.size());
  // Each retry waits its back-off after the failure, which comes one frame after the request.
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], backOff[i] + 1.0 / 60.0, 1.5 / 60.0) << "retry " << i + 1;
}

// The interstitial and app-open units never fill, which keeps their retry chains running, while
// the other units load at once.
const char* kDryInterstitial =
    R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 1, "loadLatency": 0, "closeAfter": 1,
        "user": {"action": "watch", "seconds": 1}}, "units": {"max-fa": {"fillRate": 0}, "max-oa": {"fillRate": 0}}})";

}  // namespace

TEST(MaxMediation, InterstitialBackOffDoublesToSixtyFourAndResetsOnALoad) {
  AdsTestWorld t(kDryInterstitial);
  // Runs no time during start(), so that the first request falls inside the measured window.
  t.start(AdsTestWorld::mediation(), 0);
  auto count = [&] { return t.max->loadRequests("interstitial"); };
  // 0.6 seconds cover the 0.5-second SDK start, the seven waits add up to 190, and the last 0.5
  // absorbs the extra frames. The first request plus seven retries makes the eight times needed.
  auto times = requestTimes(t, count, 0.6 + 2 + 4 + 8 + 16 + 32 + 64 + 64 + 0.5);
  ASSERT_GE(times.size(), 8u);
  times.resize(8);
  expectGaps(gaps(times), {2, 4, 8, 16, 32, 64, 64});
  EXPECT_TRUE(t.world.log().contains("Interstitial failed to load with error code: NoFill"));

  // A load resets the count: after the ad is used, the next failure waits 2 seconds again.
  t.max->profile().setUnit("max-fa", {{"fillRate", 1}});
  // The next retry can be up to 64 seconds away, so 65 seconds are sure to include it.
  t.run(65);
  ASSERT_TRUE(t.max->isInterstitialReady("max-fa"));
  EXPECT_EQ(t.ads.maxMediation->interstitialRetryAttempt, 0);
  // Fill is turned off while the loaded ad is still held, so the show works but the reload after
  // its close fails and starts a new chain.
  t.max->profile().setUnit("max-fa", {{"fillRate", 0}});
  t.ads.maxMediation->ShowForceAds();
  // 1.2 seconds let the one-second ad close; the first reload request and its retries after 2 and
  // 4 seconds follow.
  auto after = requestTimes(t, count, 1.2 + 2 + 4 + 0.5);
  ASSERT_GE(after.size(), 3u);
  after.resize(3);
  expectGaps(gaps(after), {2, 4});
}

TEST(MaxMediation, AppOpenBackOffIsNeverReset) {
  AdsTestWorld t(kDryInterstitial);
  t.start();
  auto count = [&] { return t.max->loadRequests("appopen"); };
  requestTimes(t, count, 2 + 4 + 8 + 16 + 32 + 64 + 1);
  // The first failure and the retries after 2, 4, 8, 16, 32 and 64 seconds make seven.
  EXPECT_EQ(t.ads.maxMediation->openAdsRetryAttempt, 7);
  EXPECT_FALSE(t.ads.control->isLoadOpenAdsDone)
      << "a failed app-open load is not an end of the wait";

  t.max->profile().setUnit("max-oa", {{"fillRate", 1}});
  // One second of the current 64-second wait has already been used, so this run reaches the retry,
  // which now fills.
  t.run(64);
  ASSERT_TRUE(t.max->isAppOpenAdReady("max-oa"));
  EXPECT_TRUE(t.ads.control->isLoadOpenAdsDone);
  t.max->profile().setUnit("max-oa", {{"fillRate", 0}});
  t.ads.maxMediation->ShowOpenAdIfReady();
  EXPECT_TRUE(t.ads.control->isShowingAds);
  auto after = requestTimes(t, count, 1.2 + 64 + 64 + 0.5);
  ASSERT_GE(after.size(), 3u);
  after.resize(3);
  // The successful load in between did not reset the count, so waits stay at the 64-second cap
  // instead of starting over at 2.
  expectGaps(gaps(after), {64, 64});
  EXPECT_FALSE(t.ads.control->isShowingAds);
}

// An interstitial action is the caller's way onward and must run even if the ad could not be
// displayed. A rewarded action needs a reward, which a failed display never brings, so it stays in
// rwAction.
TEST(MaxMediation, DisplayFailureRunsThePendingInterstitialActionButNotTheRewardedOne) {
  AdsTestWorld t(
      R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0, "displayFailureRate": 1}})");
  t.start();
  ASSERT_TRUE(t.ads.control->CheckFA());
  ASSERT_TRUE(t.ads.control->CheckRW());

  int rewarded = 0;
  t.ads.control->ShowReward([&] { ++rewarded; });
  EXPECT_TRUE(t.ads.blockShowAds->activeSelf());
  t.run(0.2);
  EXPECT_TRUE(
      t.world.log().contains("Rewarded ad failed to display with error code: AdDisplayFailed"));
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  EXPECT_FALSE(t.ads.control->isShowingAds);
  EXPECT_EQ(rewarded, 0);
  EXPECT_TRUE(t.ads.control->rwAction) << "the rewarded action stays pending";

  int interstitial = 0;
  t.ads.control->ShowFAAds([&] { ++interstitial; });
  t.run(0.2);
  EXPECT_TRUE(
      t.world.log().contains("Interstitial failed to display with error code: AdDisplayFailed"));
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  EXPECT_EQ(interstitial, 1);
  // Both formats load again at once.
  EXPECT_TRUE(t.ads.control->CheckFA());
  EXPECT_TRUE(t.ads.control->CheckRW());
}

// Only the rewarded unit is without fill, so a ready interstitial is present that could be
// mistaken for a rewarded ad. GetRW() must still give -1.
TEST(MaxMediation, RewardedReadinessIgnoresAReadyInterstitial) {
  AdsTestWorld t(R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0.5},
                     "units": {"max-rw": {"fillRate": 0}}})");
  t.start(AdsTestWorld::mediation(), 1);
  EXPECT_GT(t.ads.maxMediation->GetFA(), 0);
  EXPECT_EQ(t.ads.maxMediation->GetRW(), -1);
  EXPECT_FALSE(t.ads.maxMediation->CheckRewardReady());
  EXPECT_TRUE(t.world.log().contains("Rewarded ad failed to load with error code: NoFill"));
}

// The two formats get different revenues, so mixing up their stored values would be noticed.
TEST(MaxMediation, LoadedValuesAreTheReportedRevenue) {
  AdsTestWorld t(R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0},
                     "formats": {"interstitial": {"revenue": 0.006}, "rewarded": {"revenue": 0.012}}})");
  t.start();
  EXPECT_DOUBLE_EQ(t.ads.maxMediation->GetFA(), 0.006);
  EXPECT_DOUBLE_EQ(t.ads.maxMediation->RwValue(), 0.012);
  EXPECT_TRUE(t.world.log().contains("Rewarded ad loaded"));
}

TEST(MaxMediation, BannerShowsOnceAndHidesOnlyAfterAShow) {
  AdsTestWorld t;
  t.start();
  ASSERT_TRUE(t.max->bannerCreated("max-bn"));
  EXPECT_EQ(t.max->bannerExtraParameter("max-bn", "adaptive_baner"), "true");
  EXPECT_TRUE(t.ads.control->isCanShowBanner);
  EXPECT_FALSE(t.max->bannerShown("max-bn"));

  MaxMediation& m = *t.ads.maxMediation;
  // Hiding before any show changes nothing: the banner exists by now but has not been made
  // visible.
  m.HiddenBanner();
  EXPECT_FALSE(m.isShowingBanner);
  m.ShowBanner();
  m.ShowBanner();
  EXPECT_TRUE(t.max->bannerShown("max-bn"));
  t.max->hideBanner("max-bn");  // someone else hid it: the manager still counts it shown
  m.ShowBanner();
  EXPECT_FALSE(t.max->bannerShown("max-bn")) << "a second ShowBanner must not show again";
  // HiddenBanner() clears isShowingBanner, which is what lets the next ShowBanner() reach the SDK
  // again.
  m.HiddenBanner();
  m.ShowBanner();
  EXPECT_TRUE(t.max->bannerShown("max-bn"));
}

TEST(MaxMediation, WithAnAdmobBannerTypeTheMaxBannerIsNeverCreated) {
  AdsTestWorld t;
  // Has to be set before start(), since the choice not to create the MAX banner is made while MAX
  // is coming up.
  t.remote->banner_type = 2;
  t.start();
  EXPECT_TRUE(t.ads.maxMediation->InitSuccessMax);
  EXPECT_FALSE(t.max->bannerCreated("max-bn"));
  EXPECT_FALSE(t.ads.control->isCanShowBanner);
}

TEST(MaxMediation, FailedStartLeavesEverythingUnreadyAndReInitOnlyRefreshesIds) {
  AdsTestWorld t(R"({"init": {"outcome": "failure", "latency": 0.2}})");
  t.start();
  MaxMediation& m = *t.ads.maxMediation;
  // The three flags together describe a failed start: it was attempted, it is no longer in
  // progress, and it did not succeed.
  EXPECT_TRUE(m.initMax);
  EXPECT_FALSE(m.initingMax);
  EXPECT_FALSE(m.InitSuccessMax);
  EXPECT_EQ(m.GetFA(), -1);
  EXPECT_EQ(m.GetRW(), -1);
  EXPECT_FALSE(t.ads.control->isLoadOpenAdsDone);
  EXPECT_EQ(t.max->initializeCalls(), 1);

  // Recovery routes through the controller, which only hands over new unit ids.
  t.remote->my_mediation = AdsTestWorld::mediation(R"("idFA": "max-fa-2")");
  t.ads.control->ReInitAllData(t.remote->my_mediation);
  // The false result reports that MAX is not up. The call does not start the SDK again, as the
  // unchanged initialise count below shows.
  EXPECT_FALSE(m.ReInit(false));
  EXPECT_EQ(m.idFAMax, "max-fa-2");
  EXPECT_EQ(t.max->initializeCalls(), 1) << "MAX is started once per run";
}

TEST(MaxMediation, ReInitWithoutForceIsANoOpWhileStartingOrUp) {
  // A 5-second start leaves room to call ReInit() while MAX is still initialising.
  AdsTestWorld t(R"({"init": {"latency": 5}})");
  t.start(AdsTestWorld::mediation(), 0.1);
  EXPECT_TRUE(t.ads.maxMediation->initingMax);
  EXPECT_TRUE(t.ads.maxMediation->ReInit(false));
  t.run(5);
  EXPECT_TRUE(t.ads.maxMediation->InitSuccessMax);
  EXPECT_TRUE(t.ads.maxMediation->ReInit(false));
  // Forcing skips the early exit, so the call gives false even though MAX is up.
  EXPECT_FALSE(t.ads.maxMediation->ReInit(true));
}

TEST(MaxMediation, ImpressionsNameTheNetworkThatFilledExceptAppOpenWhichNamesTheSource) {
  AdsTestWorld t(
      R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0, "closeAfter": 1,
          "networkName": "Mintegral", "revenue": 0.002, "user": {"action": "watch", "seconds": 1}}})");
  t.start();
  std::vector<std::string> sources;
  // Lets the current ad finish, then notes the ad source, parameter 5, of the newest impression.
  // An ASSERT failing in here leaves only the lambda; the list then stays short and the final
  // comparison fails too.
  auto record = [&] {
    t.run(1.5);
    auto impressions = t.analytics->eventsNamed("ad_impression");
    ASSERT_FALSE(impressions.empty());
    sources.push_back(std::get<std::string>(impressions.back().parameters[5].value));
  };
  t.ads.maxMediation->ShowForceAds();
  record();
  t.ads.maxMediation->ShowRewarded();
  record();
  t.ads.maxMediation->ShowOpenAdIfReady();
  record();
  EXPECT_EQ(sources, (std::vector<std::string>{"Mintegral", "Mintegral", "applovin_max_sdk"}));
}

// A successful load also ends the start-up wait. The test therefore lowers the flag by hand and
// stops the reload from filling, which leaves the display failure as the one event that can raise
// it again.
TEST(MaxMediation, AnAppOpenDisplayFailureReleasesTheStartUpWait) {
  AdsTestWorld t(R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0},
                     "formats": {"appopen": {"displayFailureRate": 1}}})");
  t.start();
  ASSERT_TRUE(t.max->isAppOpenAdReady("max-oa"));
  t.ads.control->isLoadOpenAdsDone = false;               // as before the first load
  t.max->profile().setUnit("max-oa", {{"fillRate", 0}});  // the reload does not release it
  t.ads.control->ShowOpenAds();
  EXPECT_TRUE(t.ads.control->isShowingAds);
  t.run(0.1);
  EXPECT_TRUE(t.ads.control->isLoadOpenAdsDone);
  EXPECT_FALSE(t.ads.control->isShowingAds);
}

TEST(MaxMediation, RewardedShowGoesAheadWhateverTheOnScreenFlag) {
  AdsTestWorld t;
  t.start(AdsTestWorld::mediation(), 1.6);
  ASSERT_TRUE(t.ads.maxMediation->CheckRewardReady());
  // Set by hand, with no ad really on screen. The interstitial path refuses to show in this state;
  // the rewarded path does not look at the flag.
  t.ads.control->isShowingAds = true;
  t.ads.maxMediation->ShowRewarded();
  EXPECT_EQ(t.max->shows("rewarded"), 1);
  EXPECT_EQ(t.analytics->eventsNamed("show_rw_ads").size(), 1u);
}

TEST(MaxMediation, RewardedEndsNeverRunThePendingInterstitialAction) {
  // A rate of 1 ends the rewarded ad through a display failure, a rate of 0 through a normal
  // close. Both endings must leave the interstitial action alone.
  for (double failureRate : {1.0, 0.0}) {
    SCOPED_TRACE(failureRate);
    AdsTestWorld t(
        R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0, "closeAfter": 1,
            "user": {"action": "watch", "seconds": 1}}, "formats": {"rewarded": {"displayFailureRate": )" +
        std::to_string(failureRate) + "}}}");
    t.start();
    int interstitialActions = 0;
    // Assigned directly because ShowFAAds() would show the ready interstitial, whose own close
    // would then run the action.
    t.ads.control->faAction = [&] { ++interstitialActions; };
    t.ads.control->ShowReward([] {});
    t.run(1.5);
    EXPECT_FALSE(t.ads.control->isShowingAds);
    EXPECT_EQ(interstitialActions, 0);
    EXPECT_TRUE(t.ads.control->faAction);
  }
}
