#include "game/ads/mediation/AdmobVsMaxMediationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/ads/AdsTestWorld.h"

namespace {

// Both networks fill everything: MAX interstitial 0.004 and rewarded 0.006, AdMob at its floors.
const char* kMaxBoth =
    R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 1, "loadLatency": 1, "revenue": 0.004,
        "closeAfter": 2, "networkName": "Mintegral", "user": {"action": "watch", "seconds": 3}},
        "formats": {"rewarded": {"revenue": 0.006}}})";

// The floors are out of order on purpose. The picker takes the first match, so the expected picks
// hold only if the manager sorts the lists in ascending order.
const char* kFloors =
    R"("listIDAddValueFA": [{"id": "fa-5", "value": 5}, {"id": "fa-1", "value": 1}, {"id": "fa-2", "value": 2}],
       "listIDAddValueRW": [{"id": "rw-6", "value": 6}, {"id": "rw-4", "value": 4}, {"id": "rw-5", "value": 5}])";

// Builds a mode-0 document with a margin of 0.5. The extra text must be bare JSON members without
// a leading comma, which is added here.
std::string mode0(const std::string& extra = {}) {
  std::string doc =
      R"({"typeMediation": 0, "maxSDKKey": "key", "idFA": "max-fa", "idRW": "max-rw",
          "idBN": "max-bn", "idOpenAds": "max-oa", "idBNAdmob": "admob-bn",
          "idOpenAdsAdmob": "admob-oa", "valueAdd": 0.5)";
  if (!extra.empty()) doc += ", " + extra;
  return doc + "}";
}

// Returns a pointer into the presenter's own list, or null when no ad has been presented.
const sdk::AdScreen* lastShown(AdsTestWorld& t) {
  return t.presenter->presented().empty() ? nullptr : &t.presenter->presented().back();
}

std::string shownText(AdsTestWorld& t) {
  const sdk::AdScreen* s = lastShown(t);
  return s ? s->network + ":" + s->format : "nothing";
}

}  // namespace

TEST(AdmobVsMaxMediationManager, PickersTakeTheFirstFloorAtOrAboveTheTargetElseTheLast) {
  // start() is not called: the pickers depend only on the fields set here, so no network needs to
  // run.
  AdsTestWorld t;
  AdmobVsMaxMediationManager& m = *t.ads.admobVsMaxMediationManager;
  m.isInit = true;
  m.valueAdd = 0.5f;
  struct Case {
    std::vector<StructID> list;
    double maxRevenue;
    std::string id;  // empty: nothing picked
    double floor;
  };
  // Ascending order matters, because assigning the list directly bypasses whatever order the
  // set-up would give it.
  const std::vector<StructID> three = {{"f1", 1}, {"f2", 2}, {"f5", 5}};
  // The target is the MAX revenue times 1000 plus the margin. For 0.001 that is 1 + 0.5 = 1.5, so
  // f1 is passed over and f2 is taken.
  const Case cases[] = {
      {three, 0.001, "f2", 2},   // target 1.5
      {three, 0.004, "f5", 5},   // target 4.5
      {three, 0.006, "f5", 5},   // target 6.5: the last whatever its floor
      {three, 0.0015, "f2", 2},  // target 2.0, at the floor
      {{{"only", 3}}, 0.0, "only", 3}, {{{"only", 3}}, 0.1, "only", 3}, {{}, 0.001, "", -7},
  };
  for (const Case& c : cases) {
    for (bool rewarded : {false, true}) {
      (rewarded ? m.listManualIDRW : m.listManualIDFA) = c.list;
      double& stored = rewarded ? m.valueRWAdmob : m.valueFAAdmob;
      // The marker value shows whether the picker wrote the floor. With an empty list it must
      // still be -7 afterwards, so a failed pick does not disturb the stored value.
      stored = -7;
      const std::string id = rewarded ? m.GetIDRW(c.maxRevenue) : m.GetIDFA(c.maxRevenue);
      EXPECT_EQ(id, c.id) << c.maxRevenue << (rewarded ? " rewarded" : " interstitial");
      EXPECT_EQ(stored, c.floor) << c.maxRevenue;
    }
  }

  // The benchmark comes first when it is usable and covers the target.
  m.listManualIDFA = m.listManualIDRW = three;
  struct Bench {
    std::optional<StructID> benchmark;
    std::string id;
  };
  // Each row uses a revenue of 0.002, so the target is 2 + 0.5 = 2.5. When the benchmark is passed
  // over, the list answers with f5, its first floor at or above 2.5.
  const Bench benches[] = {
      {StructID{"bench", 3}, "bench"},  // target 2.5 <= 3.0
      {StructID{"bench", -1}, "f5"},    // no value: skipped
      {StructID{"", 3}, "f5"},          // no id: skipped
      {StructID{"bench", 2.4f}, "f5"},  // below the target
      {std::nullopt, "f5"},
  };
  for (const Bench& b : benches) {
    m.benchmarkFA = m.benchmarkRW = b.benchmark;
    EXPECT_EQ(m.GetIDFAWithBenchmark(0.002), b.id);
    EXPECT_EQ(m.GetIDRWWithBenchmark(0.002), b.id);
  }

  // Nothing is picked while AdMob is down or a load is in flight.
  m.isLoadingFAAdmob = m.isLoadingRWAdmob = true;
  // The same revenue picked f2 earlier, so the empty id can only come from the loading flag.
  EXPECT_EQ(m.GetIDFA(0.001), "");
  EXPECT_EQ(m.GetIDRWWithBenchmark(0.001), "");
  // Clearing the loading flags first makes isInit the only reason left for the empty results
  // below.
  m.isLoadingFAAdmob = m.isLoadingRWAdmob = false;
  m.isInit = false;
  EXPECT_EQ(m.GetIDFA(0.001), "");
  EXPECT_EQ(m.GetIDRW(0.001), "");
}

TEST(AdmobVsMaxMediationManager, EachMaxLoadAsksAdmobForTheUnitAboveItAndEachImpressionRaisesIt) {
  struct Case {
    std::string benchmark;
    std::vector<std::string> interstitialUnits;
  };
  const Case cases[] = {
      {"", {"fa-5", "fa-5"}},  // 0.004 -> 4.5 picks 5; after it, 5.5 picks the last again
      {R"("benchmarkFA": {"id": "fa-bench", "value": 6})", {"fa-5", "fa-bench"}},
  };
  for (const Case& c : cases) {
    AdsTestWorld t(kMaxBoth, AdsTestWorld::kAdmobFills);
    // Three seconds cover the chain of 0.5 s start-up, 1 s for the MAX load and 1 s for the AdMob
    // load that it triggers.
    t.start(mode0(std::string(kFloors) + (c.benchmark.empty() ? "" : ", " + c.benchmark)), 3);
    AdmobVsMaxMediationManager& m = *t.ads.admobVsMaxMediationManager;
    ASSERT_TRUE(m.isInit);
    EXPECT_EQ(m.faValueMax, 0.004);
    EXPECT_EQ(m.valueFAAdmob, 5);
    ASSERT_TRUE(m.interstitialAd && m.interstitialAd->canShowAd());
    // Both ready, 0.004 against 5.0 as stored: AdMob is shown.
    t.ads.control->ShowFAAds();
    EXPECT_EQ(shownText(t), "admob:interstitial");
    EXPECT_EQ(t.analytics->eventsNamed("show_FA_ads").size(), 1u);
    // A second request while it is up does nothing.
    m.ShowForceAds();
    EXPECT_EQ(t.presenter->presented().size(), 1u);
    // The ad is watched for 3 s; the fourth second leaves time for the close and the reload
    // request.
    t.run(4);
    EXPECT_FALSE(t.ads.control->isShowingAds);
    // A benchmark of 6 would also have covered the first target of 4.5, yet fa-5 is requested
    // first: the benchmark is consulted only for the reload after an impression, where the target
    // is 5 + 0.5 = 5.5.
    EXPECT_EQ(t.admob->loadRequests("interstitial"), c.interstitialUnits) << c.benchmark;
    EXPECT_FALSE(t.ads.control->isGetReward) << "a plain interstitial grants nothing";
    // The AdMob impression was reported with its own source.
    const auto impressions = t.analytics->eventsNamed("ad_impression");
    ASSERT_FALSE(impressions.empty());
    EXPECT_EQ(std::get<std::string>(impressions.back().parameters[0].value), "admob_sdk");
    EXPECT_EQ(std::get<std::string>(impressions.back().parameters[5].value), "admob_sdk");
  }
}

TEST(AdmobVsMaxMediationManager, RewardedReloadAfterAnImpressionTargetsTheFloorPlusTheMargin) {
  AdsTestWorld t(kMaxBoth, AdsTestWorld::kAdmobFills);
  t.start(mode0(std::string(kFloors) + R"(, "valueAdd": 1.0)"), 3);
  AdmobVsMaxMediationManager& m = *t.ads.admobVsMaxMediationManager;
  // 0.006 -> 7.0 picks the last (6); make the used floor 4.0 and the reload asks 5.0.
  ASSERT_EQ(t.admob->loadRequests("rewarded"), std::vector<std::string>{"rw-6"});
  m.valueRWAdmob = 4.0;
  // With the MAX value at 0 the AdMob rewarded ad wins the comparison, so its impression is the
  // one that triggers the reload.
  m.rwValueMax = 0;
  m.idFAMax = "none";  // no interstitial competes
  m.DestroyFAAdmob();
  m.ShowRewarded();
  EXPECT_EQ(shownText(t), "admob:rewarded");
  t.run(4);
  // The stored floor is already on the scale of the list, so the margin is added without the
  // factor of 1000. A scaled 4.0 would have gone past every floor and picked rw-6.
  EXPECT_EQ(t.admob->loadRequests("rewarded"), (std::vector<std::string>{"rw-6", "rw-5"}));
}

TEST(AdmobVsMaxMediationManager, ReloadAfterAnImpressionWaitsRealTimeNotGameTime) {
  AdsTestWorld t(kMaxBoth, AdsTestWorld::kAdmobFills);
  t.start(mode0(kFloors), 3);
  t.ads.control->ShowFAAds();
  ASSERT_EQ(shownText(t), "admob:interstitial");
  // At time scale 0 a wait counted in game time would never end, so the second request appears
  // only if the delay runs on real time.
  t.world.time().timeScale = 0;  // the game is paused behind the ad
  t.run(4);
  EXPECT_EQ(t.admob->loadRequests("interstitial").size(), 2u);
}

TEST(AdmobVsMaxMediationManager, RewardedRequestsRaceTheRewardedAdsAgainstTheInterstitials) {
  struct Case {
    const char* name;
    double maxRW, admobRW, maxFA, admobFA;  // < 0: not ready
    int countBefore;
    std::string shown;
    const char* event;
    int countAfter;
    bool refreshed;
    bool showingAds;
  };
  const Case cases[] = {
      {"admob rewarded worth most", 0.010, 5.0, 0.008, -1, 2, "admob:rewarded", "show_rw_ads", 0,
       false, true},
      {"max rewarded, no interstitial", 0.004, -1, -1, -1, 3, "max:rewarded", "show_rw_ads", 0,
       false, true},
      {"cheap rewarded refreshed", 0.004, -1, 0.005, -1, 0, "max:interstitial", "show_rwfa_ads", 1,
       true, true},
      {"fourth refresh", 0.004, -1, 0.005, -1, 3, "max:interstitial", "show_rwfa_ads", 4, true,
       true},
      {"fifth time: no refresh", 0.004, -1, 0.005, -1, 4, "max:interstitial", "show_rwfa_ads", 4,
       false, true},
      {"ratio just above K", 0.009, -1, 0.010, -1, 0, "max:interstitial", "show_rwfa_ads", 0, false,
       true},
      {"ratio just below K", 0.00899999, -1, 0.010, -1, 0, "max:interstitial", "show_rwfa_ads", 1,
       true, true},
      {"cheap admob rewarded thrown away", -1, 1.0, -1, 2.0, 0, "admob:interstitial",
       "show_rwfa_ads", 1, true, true},
      {"only an admob interstitial", -1, -1, -1, 2.0, 0, "admob:interstitial", "show_rwfa_ads", 0,
       false, false},
      {"both interstitials, max worth more", -1, -1, 0.004, 0.003, 0, "max:interstitial",
       "show_rw_ads", 0, false, false},
      {"both interstitials, admob worth more", -1, -1, 0.004, 2.0, 0, "admob:interstitial",
       "show_rwfa_ads", 0, false, false},
      {"tied rewarded ads: AdMob", 2.0, 2.0, -1, -1, 0, "admob:rewarded", "show_rw_ads", 0, false,
       true},
      {"tied interstitials: AdMob", -1, -1, 2.0, 2.0, 0, "admob:interstitial", "show_rwfa_ads", 0,
       false, false},
      {"nothing ready", -1, -1, -1, -1, 0, "nothing", nullptr, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsTestWorld t(kMaxBoth, AdsTestWorld::kAdmobFills);
    t.start(mode0(kFloors), 3);
    AdmobVsMaxMediationManager& m = *t.ads.admobVsMaxMediationManager;
    ASSERT_TRUE(m.interstitialAd && m._rewardedAd && t.max->isRewardedAdReady("max-rw"));
    if (c.maxRW < 0) m.idRWMax = "none";
    if (c.maxFA < 0) m.idFAMax = "none";
    if (c.admobRW < 0) m.DestroyRWAdmob();
    if (c.admobFA < 0) m.DestroyFAAdmob();
    m.rwValueMax = c.maxRW;
    m.valueRWAdmob = c.admobRW;
    m.faValueMax = c.maxFA;
    m.valueFAAdmob = c.admobFA;
    m.countDestroyRWLessFA = c.countBefore;
    const int maxRewardedLoads = t.max->loadRequests("rewarded");
    const bool hadAdmobRewarded = m._rewardedAd != nullptr;

    m.ShowRewarded();
    EXPECT_EQ(shownText(t), c.shown);
    for (const char* name : {"show_rw_ads", "show_rwfa_ads", "show_FA_ads"})
      EXPECT_EQ(t.analytics->eventsNamed(name).size(),
                c.event && name == std::string(c.event) ? 1u : 0u)
          << name;
    EXPECT_EQ(m.countDestroyRWLessFA, c.countAfter);
    EXPECT_EQ(t.max->loadRequests("rewarded") - maxRewardedLoads, c.refreshed ? 1 : 0);
    if (hadAdmobRewarded && c.refreshed) {
      EXPECT_EQ(m._rewardedAd, nullptr);
    }
    EXPECT_EQ(t.ads.control->isShowingAds, c.showingAds);
    EXPECT_EQ(t.ads.control->FullScreenAdOnScreen(), c.shown != "nothing")
        << "an ad on screen is known as such, flag or not";
    EXPECT_EQ(m.isShowingFALikeRW, c.shown.ends_with("interstitial"));
  }
}

TEST(AdmobVsMaxMediationManager, AnInterstitialInPlaceOfARewardedAdGrantsTheRewardOnClose) {
  for (const char* network : {"max", "admob"}) {
    SCOPED_TRACE(network);
    AdsTestWorld t(kMaxBoth, AdsTestWorld::kAdmobFills);
    t.start(mode0(kFloors), 3);
    AdmobVsMaxMediationManager& m = *t.ads.admobVsMaxMediationManager;
    m.idRWMax = "none";
    m.DestroyRWAdmob();
    if (std::string(network) == "max")
      m.DestroyFAAdmob();
    else
      m.idFAMax = "none";
    int rewards = 0;
    ASSERT_TRUE(t.ads.control->CheckRW()) << "an interstitial may stand in";
    t.ads.control->ShowReward([&] { ++rewards; });
    EXPECT_EQ(shownText(t), std::string(network) + ":interstitial");
    t.run(4);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
    EXPECT_FALSE(t.ads.control->FullScreenAdOnScreen());
    // A plain interstitial afterwards clears the marker and grants nothing.
    t.run(2);
    t.ads.control->rwAction = [&] { ++rewards; };
    ASSERT_TRUE(t.ads.control->CheckFA());
    t.ads.control->ShowFAAds();
    t.run(4);
    EXPECT_EQ(rewards, 1);
  }
}

TEST(AdmobVsMaxMediationManager, AdmobRewardIsGrantedThroughTheControllerOnTheNextFrame) {
  AdsTestWorld t(kMaxBoth, AdsTestWorld::kAdmobFills);
  t.start(mode0(kFloors), 3);
  AdmobVsMaxMediationManager& m = *t.ads.admobVsMaxMediationManager;
  // Only the AdMob rewarded ad is left, so the interstitial request below finds nothing and its
  // action is still waiting when the rewarded ad closes.
  m.idRWMax = "none";
  m.idFAMax = "none";
  m.DestroyFAAdmob();
  int rewards = 0, actions = 0;
  t.ads.control->ShowFAAds([&] { ++actions; });  // nothing to show: stays pending
  t.ads.control->ShowReward([&] { ++rewards; });
  EXPECT_EQ(shownText(t), "admob:rewarded");
  t.run(4);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(actions, 0) << "a rewarded close does not run the interstitial action";
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  EXPECT_FALSE(t.ads.control->isShowingAds);
}

TEST(AdmobVsMaxMediationManager, AppOpenComesFromTheNetworkTypeOpenAdsNames) {
  struct Case {
    int typeOpenAds;
    std::string shown;
    bool waitReleased;
  };
  const Case cases[] = {
      {0, "max:appopen", true}, {1, "admob:appopen", true}, {2, "nothing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeOpenAds);
    AdsTestWorld t(kMaxBoth, AdsTestWorld::kAdmobFills);
    t.start(mode0("\"typeOpenAds\": " + std::to_string(c.typeOpenAds)), 15);
    EXPECT_EQ(t.ads.control->isLoadOpenAdsDone, c.waitReleased);
    t.ads.control->ShowOpenAds();
    EXPECT_EQ(shownText(t), c.shown);
    // The AdMob app-open ad does not mark itself as on screen.
    EXPECT_EQ(t.ads.control->isShowingAds, c.typeOpenAds == 0);
    EXPECT_EQ(t.ads.control->FullScreenAdOnScreen(), c.shown != "nothing");
    t.run(4);
    EXPECT_FALSE(t.ads.control->isShowingAds);
    EXPECT_FALSE(t.ads.control->FullScreenAdOnScreen());
  }
}

TEST(AdmobVsMaxMediationManager, FailedAppOpenLoadsReleaseTheStartUpWaitAndBackOff) {
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    AdsTestWorld t(
        R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 1, "loadLatency": 1},
            "formats": {"appopen": {"fillRate": 0}}})",
        R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 0, "loadLatency": 1}})");
    // The first load fails at about 1.5 s, after 0.5 s of start-up and 1 s of latency. That
    // failure must release the wait as a success would, or start-up would hang on an ad that never
    // comes.
    t.start(mode0("\"typeOpenAds\": " + std::to_string(type)), 2);
    EXPECT_TRUE(t.ads.control->isLoadOpenAdsDone);
    // Waits of 2, 4 and 8 s plus 1 s of latency for each retry put the fourth failure at about
    // 18.5 s. The clock stops at 19 s, long before the next retry 16 s later.
    t.run(2 + 4 + 8 + 3);
    EXPECT_EQ(t.ads.admobVsMaxMediationManager->openAdsRetryAttempt, 4);
  }
}

TEST(AdmobVsMaxMediationManager, WhileAnAdmobAppOpenAdIsUpAnInterstitialRequestFailsAndGoesOn) {
  AdsTestWorld t(kMaxBoth, AdsTestWorld::kAdmobFills);
  t.start(mode0(R"("typeOpenAds": 1)"), 3);
  t.ads.control->ShowOpenAds();
  ASSERT_EQ(shownText(t), "admob:appopen");
  // Because the flag stays clear, the controller lets the interstitial request through, and it is
  // the presenter that refuses it.
  ASSERT_FALSE(t.ads.control->isShowingAds);
  int continued = 0;
  t.ads.control->ShowFAAds([&] { ++continued; });
  t.run(0.1);
  EXPECT_EQ(continued, 1) << "the display failure runs the continuation";
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  EXPECT_FALSE(t.ads.control->isShowingAds);
  // The refused interstitial is not recorded as presented.
  EXPECT_EQ(t.presenter->presented().size(), 1u);
  EXPECT_TRUE(
      t.world.log().contains("Interstitial failed to display with error code: "
                             "FullscreenAdAlreadyShowing"));
}

TEST(AdmobVsMaxMediationManager, BannerGoesToTheNetworkBannerTypeNamesAndReachesItOnce) {
  {
    AdsTestWorld t(kMaxBoth, AdsTestWorld::kAdmobFills);
    t.start(mode0(), 3);
    ASSERT_TRUE(t.ads.control->isCanShowBanner);
    t.ads.control->ShowBanner();
    EXPECT_TRUE(t.max->bannerShown("max-bn"));
    EXPECT_EQ(t.max->bannerExtraParameter("max-bn", "adaptive_baner"), "true");
    // The manager still believes that its banner is up, so the next show is dropped. Only hiding
    // through the controller resets that state and lets a later show reach the SDK.
    t.max->hideBanner("max-bn");  // behind the manager's back
    t.ads.control->ShowBanner();
    EXPECT_FALSE(t.max->bannerShown("max-bn")) << "the second show did not reach the SDK";
    t.ads.control->HiddenBanner();
    t.ads.control->ShowBanner();
    EXPECT_TRUE(t.max->bannerShown("max-bn"));
  }
  {
    AdsTestWorld t(kMaxBoth, AdsTestWorld::kAdmobFills);
    t.remote->banner_type = 1;
    t.start(mode0(), 3);
    ASSERT_TRUE(t.ads.control->isCanShowBanner);
    t.ads.control->ShowBanner();
    // With banner type 1 the MAX banner is not even created, so two banners cannot compete for the
    // strip.
    EXPECT_FALSE(t.max->bannerCreated("max-bn"));
    EXPECT_TRUE(t.ads.admobBanner->isShowing);
    t.ads.control->HiddenBanner();
    EXPECT_FALSE(t.ads.admobBanner->isShowing);
  }
}

TEST(AdmobVsMaxMediationManager, ReInitInitialisesMaxAgainAndEachEventIsHandledOnce) {
  AdsTestWorld t(R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 0, "loadLatency": 1}})",
                 AdsTestWorld::kAdmobFills);
  // At 0.6 s MAX is up and its first loads are in flight, so the repeated initialisations arrive
  // in the middle of a load.
  t.start(mode0(kFloors), 0.6);
  for (int i = 0; i < 3; ++i) t.ads.control->ReInitMediation();
  EXPECT_EQ(t.max->initializeCalls(), 4);
  // This brings the clock to 1.8 s, past the first failure at about 1.5 s and before the retry 2 s
  // later, so one failure is the correct count.
  t.run(1.2);
  AdmobVsMaxMediationManager& m = *t.ads.admobVsMaxMediationManager;
  EXPECT_TRUE(m.InitSuccessMax);
  EXPECT_FALSE(m.initingMax);
  // One failed load counts once, however often the handlers were subscribed.
  EXPECT_EQ(m.interstitialRetryAttempt, 1);
  EXPECT_EQ(m.rewardedRetryAttempt, 1);
  // Four initialisations leave a single subscription. With duplicates, one failure would raise the
  // retry counter several times.
  EXPECT_EQ(t.max->interstitial.onAdLoadFailed.size(), 1u);
  EXPECT_EQ(t.max->onSdkInitialized.size(), 1u);
}

TEST(AdmobVsMaxMediationManager, ReturningToTheGameRetriesANetworkThatFailedToStart) {
  AdsTestWorld t(R"({"init": {"latency": 0.2, "outcome": "failure"}})",
                 R"({"init": {"latency": 0.2, "outcome": "failure"}})");
  t.start(mode0(kFloors), 0.5);
  AdmobVsMaxMediationManager& m = *t.ads.admobVsMaxMediationManager;
  EXPECT_FALSE(m.InitSuccessMax);
  EXPECT_FALSE(m.isInit);
  EXPECT_FALSE(t.ads.control->CheckFA());
  EXPECT_FALSE(t.ads.control->CheckRW());
  // The profiles are changed in place, so the next initialisation succeeds while the one that
  // already failed keeps its result.
  t.max->profile().init().outcome = sdk::AdInitSettings::Outcome::Success;
  t.admob->profile().init().outcome = sdk::AdInitSettings::Outcome::Success;
  t.ads.control->CheckOnPause();
  // The two calls are the failed start and the retry made on returning to the game.
  EXPECT_EQ(t.max->initializeCalls(), 2);
  EXPECT_EQ(t.admob->initializeCalls(), 2);
  t.ads.control->CheckOnPause();  // both starting: nothing more
  EXPECT_EQ(t.max->initializeCalls(), 2);
  t.run(0.5);
  EXPECT_TRUE(m.InitSuccessMax);
  EXPECT_TRUE(m.isInit);
  t.ads.control->CheckOnPause();  // both up: nothing more
  EXPECT_EQ(t.max->initializeCalls(), 2);
  EXPECT_EQ(t.admob->initializeCalls(), 2);
}

TEST(AdmobVsMaxMediationManager, MaxImpressionsAreReportedWithTheSourceNameAsNetwork) {
  // AdMob never fills here, so the interstitial and its impression can come only from MAX.
  AdsTestWorld t(kMaxBoth, AdsTestWorld::kNeverFills);
  t.start(mode0(), 3);
  t.ads.control->ShowFAAds();
  ASSERT_EQ(shownText(t), "max:interstitial");
  // A few frames are enough for the impression to be reported while the ad is still up.
  t.run(0.1);
  const auto impressions = t.analytics->eventsNamed("ad_impression");
  ASSERT_EQ(impressions.size(), 1u);
  // For MAX, position 1 holds the unit id and position 2 the format label "INTER", whereas AdMob
  // interstitials are labelled "interstitial".
  EXPECT_EQ(std::get<std::string>(impressions[0].parameters[1].value), "max-fa");
  EXPECT_EQ(std::get<std::string>(impressions[0].parameters[2].value), "INTER");
  EXPECT_EQ(std::get<std::string>(impressions[0].parameters[5].value), "applovin_max_sdk");
}
