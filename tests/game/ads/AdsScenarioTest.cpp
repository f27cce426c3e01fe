// Sessions with the network stand-ins, in mediation modes 1 and 0: what a player goes through when
// ads work, when nothing ever fills, and when the networks never start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/util/Json.h"
#include "tests/game/ads/AdsTestWorld.h"

namespace {

// Enables the banner and the two break positions that play() alternates between, each with an
// interval of 15 s. As play() asks every 20 s, the interval stands in the way of the first request
// and not of the later ones.
const char* kTable = R"({"ConfigBanner": {"IsShow": true},
  "StructAds": {"btnRespawn": {"IsShow": true, "TimeShow": 15}, "interactPass": {"IsShow": true, "TimeShow": 15}}})";

const char* kFloors =
    R"("dataAdmobAutoFloorFA": {"listManualID": [{"id": "fa-3", "value": 3}, {"id": "fa-1", "value": 1}],
                           "idHi": "fa-hi", "idMe": "fa-me"},
                         "dataAdmobAutoFloorRW": {"listManualID": [{"id": "rw-2", "value": 2}], "idHi": "rw-hi", "idMe": ""})";

// What the player went through in a session.
struct Session {
  // The counters are meant to be compared with each other. Continuations must equal break
  // requests, and settled must equal rewarded requests, whether or not an ad was shown; rewards
  // count only the callbacks that grant one.
  int breakRequests = 0;
  int breaksWithAnAd = 0;  // requests that raised the lead-in overlay
  int continuations = 0;
  int rewardedRequests = 0;
  int rewardedWithAnAd = 0;
  int rewardedSettled = 0;
  int rewards = 0;
  double longestBlocked = 0;  // longest time an overlay or an ad stayed up, real seconds
};

// Plays `seconds` of game: a break request every 20 s (respawns and portals by turns) and a
// rewarded request every 45 s. Like a player, the script cannot act while an overlay or an ad
// covers the screen: a request due then waits until the screen is free.
Session play(AdsTestWorld& t, double seconds) {
  Session s;
  const double dt = 1.0 / 60.0;
  // The first break is due at 5 s and the first rewarded request at 12 s. Over 300 s that gives 15
  // break slots (5, 25, ... 285) and 7 rewarded slots (12, 57, ... 282).
  double blockedFor = 0, nextBreak = 5, nextReward = 12;
  // Any of the two overlays or a presented ad counts as covering the screen, so the lead-in and
  // the ad that follows it form one stretch of blocked time.
  auto blocked = [&] {
    return t.ads.blockAds->activeSelf() || t.ads.blockShowAds->activeSelf() ||
           t.presenter->presenting();
  };
  for (double now = 0; now < seconds; now += dt) {
    if (now >= nextBreak && !blocked()) {
      // Advances from the planned time and not from now, so a request that had to wait does not
      // push back the ones after it. A break due at 105 s but made at 107 s is still followed by
      // one due at 125 s.
      nextBreak += 20;
      ++s.breakRequests;
      // Odd requests are respawns and even ones portals, starting with a respawn.
      AdsPos pos = s.breakRequests % 2 ? AdsPos::btnRespawn : AdsPos::interactPass;
      t.ads.manager->ShowForceAds(pos, true, [&s] { ++s.continuations; });
      // Read before the world steps. The screen was free a moment ago, so an active overlay can
      // only have been raised by this very call; the bool adds 0 or 1.
      s.breaksWithAnAd += t.ads.blockAds->activeSelf();
    }
    // blocked() is evaluated again here, so a break that has just raised its overlay holds back a
    // rewarded request due in the same frame.
    if (now >= nextReward && !blocked()) {
      nextReward += 45;
      ++s.rewardedRequests;
      // Takes down the notice of an earlier request, so that one found up at the end of a session
      // belongs to the last rewarded request.
      t.ads.noAdPanel->setActive(false);
      t.ads.manager->ShowRewaredAds([&s] { ++s.rewards; }, AdsPos::rwSpeed,
                                    [&s] { ++s.rewardedSettled; });
      s.rewardedWithAnAd += t.ads.blockAds->activeSelf();
    }
    t.world.step(dt);
    // Falls back to zero on the first free frame, so the maximum is one unbroken stretch and not a
    // sum over several ads.
    blockedFor = blocked() ? blockedFor + dt : 0;
    s.longestBlocked = std::max(s.longestBlocked, blockedFor);
  }
  return s;
}

// Common start of the scenarios. The remote values are set before Init, and the table is loaded
// before the first banner is asked for, so a session begins with its whole configuration in place.
void startGame(AdsTestWorld& t, const std::string& doc) {
  t.remote->my_mediation = doc;
  t.remote->isShowOA = 1;
  t.ads.control->Init();
  t.ads.manager->InitDataStructAds(kTable);
  t.ads.manager->ShowFirstBanner();
}

}  // namespace

TEST(AdsScenario, WorkingNetworksShowBreaksAndReportTheirRevenueToAnalyticsAndAttribution) {
  const std::string path = std::string(TIDE_BINARY_DIR) + "/test-output/ads-scenario-events.jsonl";
  // Clears what an earlier run left behind, so the lines counted at the end come from this
  // session.
  std::filesystem::remove(path);
  {
    // The log is declared before the world that is given its address, so it is destroyed after it.
    // Both are gone when the block ends, before the file is read back.
    sdk::EventLog log(path);
    AdsTestWorld t(
        R"({"init": {"latency": 0.8}, "defaults": {"fillRate": 1, "loadLatency": 1.5, "revenue": 0.004,
                        "closeAfter": 3, "networkName": "AppLovin", "user": {"action": "watch", "seconds": 4}},
                        "formats": {"rewarded": {"revenue": 0.01}}})",
        R"({"init": {"latency": 1}, "defaults": {"fillRate": 0, "loadLatency": 1}})", &log);
    startGame(t, AdsTestWorld::mediation(kFloors));
    Session s = play(t, 300);

    // There are 15 slots in 300 s; the bound leaves room for one that is still waiting behind an
    // ad when time runs out.
    EXPECT_GE(s.breakRequests, 14);
    EXPECT_EQ(s.continuations, s.breakRequests) << "every continuation runs exactly once";
    EXPECT_EQ(s.rewardedSettled, s.rewardedRequests);
    // The first break comes before the 15 s interval has passed; the later ones all show.
    EXPECT_EQ(s.breaksWithAnAd, s.breakRequests - 1);
    EXPECT_EQ(t.max->shows("interstitial"), s.breaksWithAnAd);
    EXPECT_EQ(s.rewardedWithAnAd, s.rewardedRequests);
    EXPECT_EQ(s.rewards, s.rewardedRequests) << "the simulated player watches every rewarded ad";
    // One second of lead-in, the 4 s the simulated user watches, and half a second of slack: 5.5 s
    // in all.
    EXPECT_LT(s.longestBlocked, 1 + 4 + 0.5)
        << "never held behind an overlay longer than a lead-in and an ad";
    EXPECT_TRUE(t.max->bannerShown("max-bn"));
    int fullScreenImpressions = 0;
    // The banner reports impressions too, and they are left out to compare with the breaks and
    // rewarded ads. The ad format is read by position, so reordering the event's parameters breaks
    // this check.
    for (const auto& e : t.analytics->eventsNamed("ad_impression"))
      if (std::get<std::string>(e.parameters[2].value) != "BANNER") ++fullScreenImpressions;
    EXPECT_EQ(fullScreenImpressions, s.breaksWithAnAd + s.rewardedWithAnAd);
    EXPECT_EQ(t.analytics->eventsNamed("super_impression_ads").size(),
              t.analytics->eventsNamed("ad_impression").size());
    // One attribution record is expected for each impression event, the banner's included, which
    // is why this uses the full count and not the full-screen one.
    EXPECT_EQ(t.adjust->tracked().size(), t.analytics->eventsNamed("ad_impression").size());
    EXPECT_EQ(t.analytics->eventsNamed("ads_show").size(),
              static_cast<std::size_t>(s.breaksWithAnAd + s.rewardedWithAnAd));
    EXPECT_EQ(t.analytics->eventsNamed("show_FA_ads").size(),
              static_cast<std::size_t>(s.breaksWithAnAd));
    EXPECT_FALSE(t.ads.blockAds->activeSelf());
    EXPECT_FALSE(t.ads.control->isShowingAds);
  }
  // Both services wrote to the one event log.
  std::ifstream in(path);
  int analyticsLines = 0, adjustLines = 0;
  for (std::string line; std::getline(in, line);) {
    auto j = engine::json::parse(line);
    // Fatal, because the lines below dereference the parsed value.
    ASSERT_TRUE(j) << line;
    if (j->at("kind") == "adjust_ad_revenue") {
      ++adjustLines;
      EXPECT_EQ(j->at("currency"), "USD");
      EXPECT_EQ(j->at("source"), "applovin_max_sdk");
    } else if (j->at("kind") == "analytics") {
      ++analyticsLines;
    }
  }
  EXPECT_GT(adjustLines, 0);
  // Each impression gives one attribution line but at least two analytics events, ad_impression
  // and super_impression_ads, so the analytics lines must outnumber the others.
  EXPECT_GT(analyticsLines, adjustLines);
}

TEST(AdsScenario, WhenEveryLoadFailsTheGameGoesOn) {
  AdsTestWorld t(AdsTestWorld::kNeverFills, AdsTestWorld::kNeverFills);
  startGame(t, AdsTestWorld::mediation(kFloors));
  Session s = play(t, 300);
  EXPECT_EQ(s.continuations, s.breakRequests);
  EXPECT_EQ(s.rewardedSettled, s.rewardedRequests);
  EXPECT_EQ(s.rewards, 0);
  // An exact comparison is sound here: the value stays at its initial zero unless some frame was
  // blocked.
  EXPECT_EQ(s.longestBlocked, 0) << "no ad, no overlay";
  EXPECT_TRUE(t.ads.noAdPanel->activeSelf()) << "the no-ad notice";
  EXPECT_TRUE(t.presenter->presented().empty());
  // Both networks keep retrying: MAX with back-off, AdMob down its waterfall.
  EXPECT_GE(t.max->loadRequests("interstitial"), 7);
  EXPECT_GE(t.admob->loadRequests("interstitial").size(), 20u);
  EXPECT_TRUE(t.analytics->eventsNamed("ad_impression").empty());
}

TEST(AdsScenario, WhenTheNetworksNeverStartTheGameGoesOn) {
  AdsTestWorld t(R"({"init": {"outcome": "silent"}})", R"({"init": {"outcome": "silent"}})");
  startGame(t, AdsTestWorld::mediation(kFloors));
  // With nothing covering the screen the requests keep to their schedule: in 120 s, 6 breaks (5 to
  // 105 s) and 3 rewarded requests (12, 57 and 102 s).
  Session s = play(t, 120);
  EXPECT_EQ(s.continuations, s.breakRequests);
  EXPECT_EQ(s.rewardedSettled, s.rewardedRequests);
  EXPECT_EQ(s.longestBlocked, 0);
  EXPECT_FALSE(t.ads.control->isLoadOpenAdsDone) << "start-up runs to its own time-out";
  // Both start-up flags are still raised, which shows the networks as starting and not as failed.
  // The return to the game below is tested in that state.
  EXPECT_TRUE(t.ads.maxMediation->initingMax);
  EXPECT_TRUE(t.ads.admobAutoFloorManager->initAdmob);
  // Coming back to the game changes nothing while both are still starting.
  t.ads.control->CheckOnPause();
  t.world.applicationPause(true);
  t.world.applicationPause(false);
  // A second call would mean that pausing and resuming had started a network again on top of the
  // pending start.
  EXPECT_EQ(t.max->initializeCalls(), 1);
  EXPECT_EQ(t.admob->initializeCalls(), 1);
  EXPECT_TRUE(t.presenter->presented().empty());
}

TEST(AdsScenario, AdmobFloorsServeWhenMaxHasNothing) {
  // The AdMob default is to fill nothing, and just two units are given a fill rate: fa-1, the
  // lower of the two listed interstitial floors, and rw-hi. An ad can therefore appear only if the
  // requests get as far as those units.
  AdsTestWorld t(
      AdsTestWorld::kNeverFills,
      R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 0, "loadLatency": 1, "closeAfter": 2,
                     "user": {"action": "watch", "seconds": 3}},
                     "units": {"fa-1": {"fillRate": 1, "revenue": 0.0015}, "rw-hi": {"fillRate": 1, "revenue": 0.004}}})");
  startGame(t, AdsTestWorld::mediation(kFloors));
  Session s = play(t, 300);
  EXPECT_EQ(s.continuations, s.breakRequests);
  EXPECT_EQ(s.breaksWithAnAd, s.breakRequests - 1);
  EXPECT_EQ(s.rewards, s.rewardedRequests);
  EXPECT_LT(s.longestBlocked, 1 + 3 + 0.5);
  EXPECT_EQ(t.max->shows("interstitial"), 0);
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(t.adjust->tracked().empty());
  for (const auto& r : t.adjust->tracked()) EXPECT_EQ(r.source(), "admob_sdk");
}

// ---- mode 0: AdMob against MAX ---------------------------------------------------------------

namespace {

// Builds the mode 0 document. The literal leaves its outer object open, and extra is added as
// further members before the closing brace, so it must come without braces or a leading comma:
// "typeOpenAds": 1 is a complete argument.
std::string mode0Doc(const std::string& extra = {}) {
  std::string doc = R"({"typeMediation": 0, "maxSDKKey": "key", "idFA": "max-fa", "idRW": "max-rw",
      "idBN": "max-bn", "idOpenAds": "max-oa", "idBNAdmob": "admob-bn", "idOpenAdsAdmob": "admob-oa",
      "valueAdd": 0.5,
      "listIDAddValueFA": [{"id": "fa-v5", "value": 5}, {"id": "fa-v1", "value": 1}],
      "listIDAddValueRW": [{"id": "rw-v8", "value": 8}, {"id": "rw-v2", "value": 2}],
      "benchmarkFA": {"id": "fa-bench", "value": 3}, "benchmarkRW": {"id": "rw-bench", "value": -1})";
  if (!extra.empty()) doc += ", " + extra;
  return doc + "}";
}

// Runs until the start-up wait for the app-open ad is released, at most `limit` seconds;
// answers the time it took, or -1.
double untilAppOpenLoaded(AdsTestWorld& t, double limit) {
  // The flag is tested before the first frame, so a wait that is already over answers 0. That
  // makes 0 a valid time, and callers test for >= 0 to tell it from the -1 of a time-out. A limit
  // of 10 allows about 600 frames.
  for (double s = 0; s < limit; s += 1.0 / 60) {
    if (t.ads.control->isLoadOpenAdsDone) return s;
    t.frame();
  }
  return -1;
}

int presented(AdsTestWorld& t, const std::string& network, const std::string& format) {
  int n = 0;
  // Adds 1 for each ad where both names match. The comparison uses the presenter's own record, so
  // it counts ads that reached the screen and not requests or loads.
  for (const auto& ad : t.presenter->presented()) n += ad.network == network && ad.format == format;
  return n;
}

}  // namespace

TEST(AdsScenario, ModeZeroRacesBothNetworksAndServesEveryFormat) {
  // Both networks fill by default, but AdMob's fa-v5 and fa-bench fill only half of the time.
  // Those gaps give MAX breaks to serve, which the checks for both networks below depend on.
  AdsTestWorld t(
      R"({"init": {"latency": 0.8}, "defaults": {"fillRate": 1, "loadLatency": 1.5, "revenue": 0.004,
          "closeAfter": 3, "networkName": "AppLovin", "user": {"action": "watch", "seconds": 4}},
          "formats": {"rewarded": {"revenue": 0.01}}})",
      R"({"init": {"latency": 1}, "defaults": {"fillRate": 1, "loadLatency": 1, "revenue": 0.005,
          "closeAfter": 3, "user": {"action": "watch", "seconds": 4}},
          "units": {"fa-v5": {"fillRate": 0.5}, "fa-bench": {"fillRate": 0.5}}})");
  startGame(t, mode0Doc(R"("typeOpenAds": 1)"));
  const double wait = untilAppOpenLoaded(t, 10);
  EXPECT_GE(wait, 0) << "the AdMob app-open load releases start-up";
  EXPECT_LT(wait, 3);
  // Shown before play() begins, so this ad is not among the session's own counts and has to be
  // added separately where AdMob impressions are compared.
  t.ads.control->ShowOpenAds();
  EXPECT_EQ(presented(t, "admob", "appopen"), 1);
  Session s = play(t, 300);

  EXPECT_GE(s.breakRequests, 14);
  EXPECT_EQ(s.continuations, s.breakRequests) << "every continuation runs exactly once";
  EXPECT_EQ(s.rewardedSettled, s.rewardedRequests);
  EXPECT_EQ(s.breaksWithAnAd, s.breakRequests - 1);
  EXPECT_EQ(s.rewardedWithAnAd, s.rewardedRequests);
  EXPECT_EQ(s.rewards, s.rewardedRequests);
  EXPECT_LT(s.longestBlocked, 1 + 4 + 0.5);
  // Both networks serve breaks: AdMob while it holds an ad (its floor beats MAX's value as
  // stored), MAX while AdMob's unit is empty.
  EXPECT_GT(presented(t, "admob", "interstitial"), 0);
  EXPECT_GT(presented(t, "max", "interstitial"), 0);
  // The two networks' interstitials must add up to the breaks that raised an overlay: no break is
  // served twice, and none raises the overlay without an ad.
  EXPECT_EQ(presented(t, "admob", "interstitial") + presented(t, "max", "interstitial"),
            s.breaksWithAnAd);
  EXPECT_EQ(presented(t, "admob", "rewarded"), s.rewardedWithAnAd)
      << "the AdMob rewarded unit at 8.0 beats everything";
  EXPECT_TRUE(t.max->bannerShown("max-bn"));
  int admobImpressions = 0, maxImpressions = 0;
  for (const auto& e : t.analytics->eventsNamed("ad_impression")) {
    // Parameters 0 and 5 are read by position and must agree. For AdMob both say admob_sdk;
    // whatever is not AdMob is counted for MAX.
    const std::string platform = std::get<std::string>(e.parameters[0].value);
    EXPECT_EQ(std::get<std::string>(e.parameters[5].value), platform) << "network = source";
    (platform == "admob_sdk" ? admobImpressions : maxImpressions) += 1;
  }
  // The extra one is the app-open ad shown before the session. With 5 interstitials and 7 rewarded
  // ads, 13 impressions would be expected.
  EXPECT_EQ(admobImpressions,
            presented(t, "admob", "interstitial") + presented(t, "admob", "rewarded") + 1);
  // Only a lower bound, since the number of banner impressions is not fixed by the session's
  // counts.
  EXPECT_GE(maxImpressions, presented(t, "max", "interstitial"));  // and the banner's
  EXPECT_EQ(t.adjust->tracked().size(), t.analytics->eventsNamed("ad_impression").size());
  EXPECT_EQ(t.analytics->eventsNamed("show_FA_ads").size(),
            static_cast<std::size_t>(s.breaksWithAnAd));
  EXPECT_EQ(t.analytics->eventsNamed("show_rw_ads").size(),
            static_cast<std::size_t>(s.rewardedWithAnAd));
  EXPECT_FALSE(t.ads.blockAds->activeSelf());
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  EXPECT_FALSE(t.ads.control->isShowingAds);
}

TEST(AdsScenario, ModeZeroWhenEveryLoadFailsTheGameGoesOn) {
  AdsTestWorld t(AdsTestWorld::kNeverFills, AdsTestWorld::kNeverFills);
  // No typeOpenAds is given here; the app-open retries counted on MAX below show which network is
  // asked for that format.
  startGame(t, mode0Doc());
  const double wait = untilAppOpenLoaded(t, 10);
  EXPECT_GE(wait, 0) << "a failed app-open load releases start-up";
  EXPECT_LT(wait, 2);
  Session s = play(t, 300);
  EXPECT_EQ(s.continuations, s.breakRequests);
  EXPECT_EQ(s.rewardedSettled, s.rewardedRequests);
  EXPECT_EQ(s.rewards, 0);
  EXPECT_EQ(s.longestBlocked, 0) << "no ad, no overlay";
  EXPECT_TRUE(t.ads.noAdPanel->activeSelf()) << "the no-ad notice";
  EXPECT_TRUE(t.presenter->presented().empty());
  // MAX keeps retrying with back-off; AdMob is asked only after a MAX load.
  EXPECT_GE(t.max->loadRequests("interstitial"), 7);
  EXPECT_GE(t.max->loadRequests("appopen"), 7);
  // No MAX load ever succeeds in this session, so the step that would make AdMob load its
  // interstitials is never reached.
  EXPECT_TRUE(t.admob->loadRequests("interstitial").empty());
  EXPECT_TRUE(t.analytics->eventsNamed("ad_impression").empty());
}

TEST(AdsScenario, ModeZeroWhenMaxNeverStartsNothingIsRacedAndOnlyAnAdmobAppOpenServes) {
  // Runs the same session with both app-open settings. With 0 the app-open ad is left to MAX,
  // which never starts; with 1 AdMob supplies it and can release the start-up wait alone.
  for (int typeOpenAds : {0, 1}) {
    SCOPED_TRACE(typeOpenAds);
    AdsTestWorld t(R"({"init": {"outcome": "silent"}})", AdsTestWorld::kAdmobFills);
    startGame(t, mode0Doc("\"typeOpenAds\": " + std::to_string(typeOpenAds)));
    const double wait = untilAppOpenLoaded(t, 12);
    if (typeOpenAds == 0) {
      EXPECT_EQ(wait, -1) << "start-up runs to its own time-out";
    } else {
      EXPECT_GE(wait, 0);
      t.ads.control->ShowOpenAds();
      EXPECT_EQ(presented(t, "admob", "appopen"), 1);
    }
    Session s = play(t, 120);
    EXPECT_EQ(s.continuations, s.breakRequests);
    EXPECT_EQ(s.rewardedSettled, s.rewardedRequests);
    EXPECT_EQ(s.rewards, 0);
    EXPECT_LT(s.longestBlocked, 4.5) << "at most the app-open ad";
    // Counts the whole session: nothing at all for type 0, and for type 1 the app-open ad shown
    // before play(). The breaks and rewarded requests of the 120 s have added no ad.
    EXPECT_EQ(t.presenter->presented().size(), typeOpenAds == 0 ? 0u : 1u);
    EXPECT_TRUE(t.ads.admobVsMaxMediationManager->isInit);
    EXPECT_TRUE(t.admob->loadRequests("interstitial").empty()) << "AdMob follows MAX's loads";
    // Coming back to the game changes nothing while MAX is still starting.
    t.ads.control->CheckOnPause();
    // MAX is still waiting for its first start, and CheckOnPause must not begin a second one.
    EXPECT_EQ(t.max->initializeCalls(), 1);
    EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  }
}

TEST(AdsScenario, ModeZeroWhenAdmobNeverStartsMaxServesAlone) {
  // The reverse of the previous scenario: MAX starts and fills everything while AdMob never
  // answers its start.
  AdsTestWorld t(
      R"({"init": {"latency": 0.8}, "defaults": {"fillRate": 1, "loadLatency": 1.5, "revenue": 0.004,
          "closeAfter": 3, "networkName": "AppLovin", "user": {"action": "watch", "seconds": 4}},
          "formats": {"rewarded": {"revenue": 0.01}}})",
      R"({"init": {"outcome": "silent"}})");
  startGame(t, mode0Doc());
  const double wait = untilAppOpenLoaded(t, 10);
  EXPECT_GE(wait, 0);
  EXPECT_LT(wait, 3);
  // The same call as in the AdMob app-open scenarios, but this document sets no typeOpenAds and
  // the ad comes from MAX.
  t.ads.control->ShowOpenAds();
  EXPECT_EQ(presented(t, "max", "appopen"), 1);
  Session s = play(t, 300);
  EXPECT_EQ(s.continuations, s.breakRequests);
  EXPECT_EQ(s.breaksWithAnAd, s.breakRequests - 1);
  EXPECT_EQ(s.rewards, s.rewardedRequests);
  EXPECT_EQ(s.rewardedSettled, s.rewardedRequests);
  EXPECT_LT(s.longestBlocked, 1 + 4 + 0.5);
  // Equality with the session's counts shows that MAX served each break and rewarded ad that
  // raised an overlay.
  EXPECT_EQ(t.max->shows("interstitial"), s.breaksWithAnAd);
  EXPECT_EQ(t.max->shows("rewarded"), s.rewardedWithAnAd);
  EXPECT_TRUE(t.max->bannerShown("max-bn"));
  // MAX loads do succeed here, unlike in the never-fills scenario, so it is the pending AdMob
  // start that keeps these requests from being made.
  EXPECT_TRUE(t.admob->loadRequests("interstitial").empty());
  t.ads.control->CheckOnPause();  // AdMob still starting: nothing more
  EXPECT_EQ(t.admob->initializeCalls(), 1);
  for (const auto& r : t.adjust->tracked()) EXPECT_EQ(r.source(), "applovin_max_sdk");
  EXPECT_FALSE(t.ads.control->isShowingAds);
}
