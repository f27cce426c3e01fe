/*
 * Drives the ads controller against simulated MAX and AdMob SDKs, checking when callers' actions
 * run, which network gets a show and when the blocking overlay is up. A test builds an
 * AdsTestWorld from optional simulator profiles, sets remote fields such as banner_type before
 * start(), then moves time on with frame() or run(). The controller holds one pending interstitial
 * action and one pending rewarded action: a later request replaces the earlier one, an
 * interstitial close releases the first kind, and a raised isGetReward flag releases the second.
 */
#include "game/ads/mediation/AdsControl.h"

#include <gtest/gtest.h>

#include "tests/game/ads/AdsTestWorld.h"

// With nothing initialised there is no ad whose close could release the action, so it runs inside
// the call. It must not also stay in faAction, or a later close would run it a second time.
TEST(AdsControl, ShowFAAdsBeforeInitialisationRunsTheActionAtOnce) {
  AdsTestWorld t;
  int ran = 0;
  t.ads.control->ShowFAAds([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(t.ads.control->faAction);
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
}

TEST(AdsControl, WithoutAReadyAdOnlyTheLastActionWaitsForTheNextClose) {
  AdsTestWorld t(
      R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 1, "loadLatency": 5, "closeAfter": 1,
                     "user": {"action": "watch", "seconds": 1}}})");
  // Loads take 5 seconds in this profile, longer than start() runs, so no interstitial is ready
  // until the run(5) below.
  t.start();
  ASSERT_FALSE(t.ads.control->CheckFA());
  int first = 0, second = 0;
  t.ads.control->ShowFAAds([&] { ++first; });
  t.ads.control->ShowFAAds([&] { ++second; });
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  t.run(5);
  ASSERT_TRUE(t.ads.control->CheckFA());
  // A finished load releases nothing. The second action is still held, and it takes a close to run
  // it.
  EXPECT_EQ(first + second, 0);
  t.ads.control->ShowFAAds();  // clears the pending action, then shows
  EXPECT_TRUE(t.ads.blockShowAds->activeSelf());
  // The simulated user watches for one second, so 1.5 seconds reaches past the close.
  t.run(1.5);
  EXPECT_EQ(first + second, 0) << "ShowFAAds() drops the pending action";

  // Gives the next interstitial its 5-second load, so that the following request really shows an
  // ad.
  t.run(5);
  t.ads.control->ShowFAAds([&] { ++first; });
  t.ads.control->ShowFAAds([&] { ++second; });  // replaces the first before any close
  t.run(1.5);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// The text is valid JSON but an array, which cannot be read as a configuration. Initialisation
// still completes and the app-open wait is marked done, so start-up is not held up for an ad that
// can never come.
TEST(AdsControl, NoConfigurationMeansNothingReadyAndNoWaitForAppOpen) {
  AdsTestWorld t;
  t.start("[1, 2]");  // malformed mediation text: no configuration
  EXPECT_TRUE(t.ads.control->isInit);
  EXPECT_FALSE(t.ads.control->dataAdsMediationConfig);
  EXPECT_TRUE(t.ads.control->isLoadOpenAdsDone);
  EXPECT_FALSE(t.ads.control->CheckFA());
  EXPECT_FALSE(t.ads.control->CheckRW());
  EXPECT_EQ(t.max->initializeCalls(), 0);
  int ran = 0;
  t.ads.control->ShowFAAds([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  // Without a configuration the interstitial action runs at once, but a rewarded action has to be
  // earned: ran stays at 1 even after a second has passed.
  t.ads.control->ShowReward([&] { ++ran; });
  t.run(1);
  EXPECT_EQ(ran, 1);
}

// Sets isGetReward by hand to separate the two halves of the reward path: the callback raises the
// flag, and the controller's frame step consumes it together with rwAction.
TEST(AdsControl, RewardedActionWaitsForARewardAndRunsOnTheFollowingFrame) {
  AdsTestWorld t(R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 1, "loadLatency": 5}})");
  t.start();
  int first = 0, second = 0;
  t.ads.control->ShowReward([&] { ++first; });  // nothing ready: stays pending, nothing raised
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  t.ads.control->ShowReward([&] { ++second; });  // replaces it
  // A frame with the flag still down must leave the pending action alone.
  t.frame();
  EXPECT_EQ(first + second, 0);

  // The flag is raised inside an SDK callback; the action waits for the controller's next frame.
  t.ads.control->isGetReward = true;
  EXPECT_EQ(second, 0);
  t.frame();
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 0);
  EXPECT_FALSE(t.ads.control->isGetReward);
  EXPECT_FALSE(t.ads.control->rwAction);

  // A reward with no pending action is cleared without effect.
  t.ads.control->isGetReward = true;
  t.frame();
  EXPECT_FALSE(t.ads.control->isGetReward);
  EXPECT_EQ(second, 1);
}

TEST(AdsControl, MaxRewardRunsTheActionOnTheFrameAfterTheRewardEvent) {
  AdsTestWorld t(
      R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0, "closeAfter": 1,
                     "user": {"action": "watch", "seconds": 1}}})");
  t.start();
  int ran = 0;
  // Starts as true so that the last check passes only if the action ran and saw the flag already
  // lowered.
  bool actionSawFlag = true;
  std::int64_t rewardFrame = -1, actionFrame = -1;
  // Records the frame of the SDK's own reward event, the reference point for the one-frame delay
  // checked below.
  t.max->rewarded.onAdReceivedReward.subscribe(
      [&](const std::string&, const sdk::MaxReward&, const sdk::MaxAdInfo&) {
        rewardFrame = t.world.time().frameCount;
      });
  t.ads.control->ShowReward([&] {
    ++ran;
    actionFrame = t.world.time().frameCount;
    actionSawFlag = t.ads.control->isGetReward;
  });
  t.run(1.2);
  ASSERT_EQ(ran, 1);
  EXPECT_EQ(actionFrame, rewardFrame + 1);
  // The flag is down before the action is called, so an action that asks for another rewarded ad
  // cannot be released by the reward just spent.
  EXPECT_FALSE(actionSawFlag);
}

// CheckFA() is true here, so the controller goes as far as asking for a show, and the refusal
// comes from the interstitial manager. The overlay must come down in the same call, because no
// close event will follow to lower it.
TEST(AdsControl, AnOverlayRaisedForAShowThatNeverStartsIsLowered) {
  AdsTestWorld t(
      R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0, "closeAfter": 1,
                     "user": {"action": "watch", "seconds": 1}}})");
  t.start();
  ASSERT_TRUE(t.ads.control->CheckFA());
  // An app-open ad is on screen: the interstitial manager refuses to show over it.
  t.ads.maxMediation->ShowOpenAdIfReady();
  ASSERT_TRUE(t.ads.control->isShowingAds);
  int ran = 0;
  t.ads.control->ShowFAAds([&] { ++ran; });
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  EXPECT_EQ(t.max->shows("interstitial"), 0);
  // The app-open ad ends within this time and clears isShowingAds. Its close is not an
  // interstitial close, so the action stays pending.
  t.run(1.5);
  EXPECT_FALSE(t.ads.control->isShowingAds);
  EXPECT_EQ(ran, 0) << "the action still waits for the next interstitial close";
}

// Mode 2 starts neither SDK, and the unit ids in the text do not reach the MAX manager, so idBNMax
// stays empty. isShowingBanner then records just that ShowBanner() was called, not that a banner
// exists.
TEST(AdsControl, ModeTwoRoutesBannerToAMaxManagerThatNeverStarted) {
  AdsTestWorld t;
  t.start(R"({"typeMediation": 2, "maxSDKKey": "key", "idBN": "max-bn"})");
  EXPECT_EQ(t.max->initializeCalls(), 0);
  EXPECT_EQ(t.admob->initializeCalls(), 0);
  t.ads.control->ShowBanner();
  EXPECT_TRUE(t.ads.maxMediation->isShowingBanner);
  EXPECT_TRUE(t.ads.maxMediation->idBNMax.empty());
  EXPECT_FALSE(t.max->bannerCreated(""));
  t.ads.control->ShowOpenAds();
  t.run(1);
  EXPECT_TRUE(t.presenter->presented().empty());
  EXPECT_FALSE(t.ads.control->CheckFA());
  EXPECT_FALSE(t.ads.control->isLoadOpenAdsDone)
      << "a configuration is present: start-up waits out its time";
}

// With banner_type 2, ShowBanner() goes to the AdMob banner. It has received its unit id but has
// no view, so isShowing stays false, and the MAX banner is not used as a substitute.
TEST(AdsControl, BannerTypeTwoChoosesTheAdmobBannerWhichNeverLoads) {
  AdsTestWorld t(AdsTestWorld::kMaxFills, AdsTestWorld::kAdmobFills);
  t.remote->banner_type = 2;
  t.start();
  EXPECT_EQ(t.ads.admobBanner->_adUnitId, "admob-bn");
  t.ads.control->ShowBanner();
  EXPECT_FALSE(t.ads.admobBanner->_bannerView);
  EXPECT_FALSE(t.ads.admobBanner->isShowing);
  EXPECT_TRUE(t.admob->bannerViews().empty());
  EXPECT_FALSE(t.max->bannerShown("max-bn"));
}

TEST(AdsControl, FirstGameBannerShowsOnTheFrameAfterABannerBecomesAvailable) {
  AdsTestWorld t;
  t.remote->my_mediation = AdsTestWorld::mediation();
  // Init() is called directly in place of start(), so that single frames can be stepped from the
  // very beginning.
  t.ads.control->Init();
  // No banner is available yet. The request has to be remembered until isCanShowBanner rises.
  t.ads.control->ShowBannerFirstGame();
  t.frame();
  EXPECT_FALSE(t.ads.control->isCanShowBanner);
  while (!t.ads.control->isCanShowBanner) t.frame();
  // The flag has just risen in this frame; the controller acts on it in its next one, so the
  // banner is not visible yet.
  EXPECT_FALSE(t.max->bannerShown("max-bn"));
  t.frame();
  EXPECT_TRUE(t.max->bannerShown("max-bn"));
}

TEST(AdsControl, ConsentFlowIsShownOnlyInGdprGeography) {
  for (const char* geography : {"GDPR", "Other"}) {
    // Each geography gets a fresh world, because the consent decision is taken during start-up.
    AdsTestWorld t(std::string(R"({"init": {"latency": 0, "consentGeography": ")") + geography +
                   "\"}}");
    t.start();
    EXPECT_EQ(t.max->cmpService().shownCount(), std::string(geography) == "GDPR" ? 1 : 0)
        << geography;
  }
}

TEST(AdsControl, InitOnceReInitAllDataAlwaysAndTheGoodRemoteTextIsStored) {
  AdsTestWorld t;
  t.start();
  EXPECT_EQ(t.store.getString("data_adsconfig_default"), AdsTestWorld::mediation());
  // A second Init() is ignored, so idFA keeps its first value. ReInitAllData() is the way to
  // replace a live configuration, and it also passes the new ids on to the MAX manager.
  t.ads.control->Init(AdsTestWorld::mediation(R"("idFA": "ignored")"));
  EXPECT_EQ(t.ads.control->dataAdsMediationConfig->idFA, "max-fa");
  t.ads.control->ReInitAllData(AdsTestWorld::mediation(R"("idFA": "max-fa-2")"));
  EXPECT_EQ(t.ads.control->dataAdsMediationConfig->idFA, "max-fa-2");
  EXPECT_EQ(t.ads.maxMediation->idFAMax, "max-fa-2");
}

TEST(AdsControl, CheckOnPauseReStartsAnAdmobThatFailedToStart) {
  // AdMob fails 0.2 seconds after it is asked to start, while MAX comes up normally.
  AdsTestWorld t(AdsTestWorld::kMaxFills, R"({"init": {"outcome": "failure", "latency": 0.2}})");
  t.start(AdsTestWorld::mediation(R"("dataAdmobAutoFloorFA": {"idHi": "fa-hi"})"));
  EXPECT_FALSE(t.ads.admobAutoFloorManager->isInit);
  EXPECT_EQ(t.admob->initializeCalls(), 1);
  t.ads.control->CheckOnPause();  // MAX is up, so AdMob's own check runs
  EXPECT_EQ(t.admob->initializeCalls(), 2);
  // No time has passed since the previous call, so the second start is still inside its 0.2-second
  // latency and must not be doubled.
  t.ads.control->CheckOnPause();  // still starting: nothing more
  EXPECT_EQ(t.admob->initializeCalls(), 2);
}

// The remote configuration object holds callable members that lead into the controller. They must
// be empty once the controller is destroyed, or a late fetch would call into a dead object.
TEST(AdsControl, RemoteConfigurationReachesTheControllerThroughItsCalls) {
  AdsTestWorld t;
  t.start();
  ASSERT_TRUE(t.remote->adsReInitAllData);
  ASSERT_TRUE(t.remote->adsCheckOnPause);
  t.remote->adsReInitAllData(AdsTestWorld::mediation(R"("idRW": "max-rw-2")"));
  EXPECT_EQ(t.ads.maxMediation->idRWMax, "max-rw-2");
  t.world.destroy(*t.ads.control);
  t.run(0.1);
  EXPECT_FALSE(t.remote->adsReInitAllData) << "no call into a controller that is gone";
}

TEST(AdsControl, ModeOneShowsAReadyAdmobAdBeforeMax) {
  AdsTestWorld t(AdsTestWorld::kMaxFills, AdsTestWorld::kAdmobFills);
  t.start(
      AdsTestWorld::mediation(
          R"("dataAdmobAutoFloorFA": {"idHi": "fa-hi"}, "dataAdmobAutoFloorRW": {"idHi": "rw-hi"})"),
      1.6);
  // Both networks must hold both formats first; otherwise the result would show availability and
  // not preference. GetFA() and GetRW() of the MAX manager return -1 when nothing is ready.
  ASSERT_NE(t.ads.maxMediation->GetFA(), -1);
  ASSERT_NE(t.ads.maxMediation->GetRW(), -1);
  ASSERT_TRUE(t.ads.admobAutoFloorManager->GetFA());
  ASSERT_TRUE(t.ads.admobAutoFloorManager->GetRW());
  t.ads.control->ShowFAAds();
  ASSERT_FALSE(t.presenter->presented().empty());
  EXPECT_EQ(t.presenter->presented().back().network, "admob");
  EXPECT_EQ(t.presenter->presented().back().format, "interstitial");
  // Lets the interstitial finish before the rewarded ad is requested, so back() then refers to the
  // new show.
  t.run(4);
  t.ads.control->ShowReward([] {});
  EXPECT_EQ(t.presenter->presented().back().network, "admob");
  EXPECT_EQ(t.presenter->presented().back().format, "rewarded");
}
