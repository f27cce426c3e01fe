/*
 * Drives the AdMob interstitial and rewarded waterfalls through a whole advertising world in which
 * MAX stays silent at start-up, so full-screen ads can come from AdMob alone. Each test starts the
 * controller with a mode-1 document, steps the world frame by frame, and reads back load requests,
 * log lines, analytics events and controller flags. The controller and the manager share the
 * isShowingAds flag, so a show or close on one side is checked on the other. Profiles and remote
 * values are set before start(), and ads are expected only after the simulated network latency has
 * passed.
 */
#include "game/ads/mediation/AdmobAutoFloorManager.h"

#include <gtest/gtest.h>

#include "tests/game/ads/AdsTestWorld.h"

namespace {

const char* kMaxSilent = R"({"init": {"outcome": "silent"}})";
// With a fill rate of 0 and no load latency every request fails at once, so the gaps between
// requests are the manager's own pauses.
const char* kAdmobDry =
    R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 0, "loadLatency": 0}})";

// This is a bare member, not a whole document, because mediation() splices it in after a comma.
// The expected walk is 3.0, 1.0, 0.5, then the two fallback ids.
const char* kFloorsFA = R"("dataAdmobAutoFloorFA": {"listManualID": [
    {"id": "fa-0.5", "value": 0.5}, {"id": "fa-1.0", "value": 1.0}, {"id": "fa-3.0", "value": 3.0}],
    "idHi": "H", "idMe": "M"})";

// (unit id, game time) of every interstitial load request made while running `seconds`.
std::vector<std::pair<std::string, double>> loads(AdsTestWorld& t, const std::string& format,
                                                  double seconds) {
  std::vector<std::pair<std::string, double>> out;
  // Starting from the current count leaves out requests made before this call.
  std::size_t seen = t.admob->loadRequests(format).size();
  const double dt = 1.0 / 60.0;
  for (double s = 0; s < seconds; s += dt) {
    t.world.step(dt);
    const auto& all = t.admob->loadRequests(format);
    // One frame can add several requests, so the inner loop drains them all. They share the time
    // at the end of that frame, which makes the times exact only to about a frame.
    for (; seen < all.size(); ++seen) out.emplace_back(all[seen], t.world.time().time);
  }
  return out;
}

}  // namespace

TEST(AdmobAutoFloorManager, WaterfallWalksDownThenRestartsAfterBothPauses) {
  AdsTestWorld t(kMaxSilent, kAdmobDry);
  // Floors arrive unsorted; the walk starts at the highest one.
  t.start(AdsTestWorld::mediation(kFloorsFA), 0);
  // The window covers 0.6 s of start-up, five pauses of 2 s, the 10 s reload pause and 1 s of
  // slack. start() was given 0 seconds so that the first request falls inside it.
  auto seen = loads(t, "interstitial", 0.6 + 5 * 2 + 10 + 1);
  std::vector<std::string> ids;
  for (auto& [id, at] : seen) ids.push_back(id);
  // Fewer than six entries would make begin() + 6 below run past the end, so the test stops here.
  ASSERT_GE(ids.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 6),
            (std::vector<std::string>{"fa-3.0", "fa-1.0", "fa-0.5", "H", "M", "fa-3.0"}));
  // The five ids of one walk are 2 s apart (timeDelayLoad), give or take two and a half frames.
  for (int i = 1; i < 5; ++i)
    EXPECT_NEAR(seen[i].second - seen[i - 1].second, 2, 2.5 / 60) << "step " << i;
  EXPECT_NEAR(seen[5].second - seen[4].second, 2 + 10, 2.5 / 60) << "delayTime + delayReload";
  EXPECT_TRUE(t.world.log().contains("interstitial ad failed to load an ad with error : "));
}

TEST(AdmobAutoFloorManager, FallbackOnlyWaterfallsPassEmptyIdsOnUnchanged) {
  AdsTestWorld t(kMaxSilent, kAdmobDry);
  t.start(AdsTestWorld::mediation(R"("dataAdmobAutoFloorRW": {"idHi": "H"},
                                     "dataAdmobAutoFloorFA": {"listManualID": [], "idHi": "", "idMe": ""})"),
          0);
  // The second "H" comes 2 + 12 = 14 s after the first. The window closes before the next empty id
  // is due 2 s later, which the exact comparison below relies on.
  auto seen = loads(t, "rewarded", 0.6 + 2 + 2 + 10 + 0.5);
  std::vector<std::string> ids;
  for (auto& [id, at] : seen) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"H", "", "H"}));
  EXPECT_TRUE(t.admob->loadRequests("interstitial").empty()) << "nothing to load: never loads";
  EXPECT_TRUE(t.world.log().contains("Loading the rewarded ad."));
}

TEST(AdmobAutoFloorManager, ALoadAndItsUseRestartTheWalkFromTheTop) {
  AdsTestWorld t(kMaxSilent, R"({"init": {"latency": 0.5},
      "defaults": {"fillRate": 0, "loadLatency": 0, "closeAfter": 1, "user": {"action": "watch", "seconds": 1}},
      "units": {"fa-1.0": {"fillRate": 1}}})");
  t.start(AdsTestWorld::mediation(kFloorsFA), 0);
  // AdMob is up at 0.5 s and fa-3.0 fails at once; after the 2 s pause fa-1.0 fills at about 2.5
  // s, inside these 3.1 s.
  t.run(0.6 + 2.5);
  AdmobAutoFloorManager& m = *t.ads.admobAutoFloorManager;
  ASSERT_TRUE(m.GetFA());
  // The index is back at the top although the loaded unit is the second in the list, so the next
  // walk does not resume halfway.
  EXPECT_EQ(m.indexInList, 0);
  EXPECT_EQ(m.interstitialAd->unitId(), "fa-1.0");
  EXPECT_TRUE(t.world.log().contains("Interstitial ad loaded with response : "));
  EXPECT_TRUE(t.ads.control->CheckFA()) << "MAX never started: the AdMob ad serves";

  int done = 0;
  t.ads.control->ShowFAAds([&] { ++done; });
  EXPECT_TRUE(t.world.log().contains("Showing interstitial ad."));
  EXPECT_TRUE(t.ads.blockShowAds->activeSelf());
  // The count taken while the ad is up doubles as the index of the first request made after it.
  const std::size_t before = t.admob->loadRequests("interstitial").size();
  t.run(1.2);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  EXPECT_FALSE(t.ads.control->isShowingAds);
  EXPECT_TRUE(t.world.log().contains("Interstitial ad full screen content closed."));
  ASSERT_GT(t.admob->loadRequests("interstitial").size(), before);
  EXPECT_EQ(t.admob->loadRequests("interstitial")[before], "fa-3.0");
}

TEST(AdmobAutoFloorManager, NothingIsReadyWhileAdmobStarts) {
  AdsTestWorld t(kMaxSilent,
                 R"({"init": {"latency": 3}, "defaults": {"fillRate": 1, "loadLatency": 0}})");
  // One second is well short of the 3 s start-up latency, so AdMob is still initialising here. The
  // later 2.5 s bring the total to 3.5 s.
  t.start(AdsTestWorld::mediation(kFloorsFA), 1);
  AdmobAutoFloorManager& m = *t.ads.admobAutoFloorManager;
  EXPECT_TRUE(m.initAdmob);
  EXPECT_FALSE(m.GetFA());
  EXPECT_FALSE(m.GetRW());
  EXPECT_FALSE(t.ads.control->CheckFA());
  t.run(2.5);
  EXPECT_FALSE(m.initAdmob);
  EXPECT_TRUE(m.GetFA());
}

TEST(AdmobAutoFloorManager, RewardedShowNeedsTheScreenFreeAndGrantsThroughTheController) {
  AdsTestWorld t(kMaxSilent,
                 R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0,
      "revenue": 0.0015, "closeAfter": 1, "user": {"action": "watch", "seconds": 1}}})");
  t.start(AdsTestWorld::mediation(R"("dataAdmobAutoFloorRW": {"idHi": "rw-hi"})"));
  AdmobAutoFloorManager& m = *t.ads.admobAutoFloorManager;
  ASSERT_TRUE(m.GetRW());
  t.ads.control->isShowingAds = true;  // another full-screen ad is up
  m.ShowAdRW();
  // The refused show must not use up the ad, since the same one is shown through the controller
  // below.
  EXPECT_TRUE(m._rewardedAd->canShowAd());
  t.ads.control->isShowingAds = false;

  int rewarded = 0;
  t.ads.control->ShowReward([&] { ++rewarded; });
  EXPECT_TRUE(t.ads.control->isShowingAds);
  t.run(1.3);
  EXPECT_EQ(rewarded, 1);
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf());
  EXPECT_EQ(t.analytics->eventsNamed("show_rw_ads").size(), 1u);
  auto impressions = t.analytics->eventsNamed("ad_impression");
  ASSERT_EQ(impressions.size(), 1u);
  // Parameters are read by position: 0 is the source, 2 the format and 3 the revenue.
  const auto& p = impressions[0].parameters;
  EXPECT_EQ(std::get<std::string>(p[0].value), "admob_sdk");
  EXPECT_EQ(std::get<std::string>(p[1].value), "");
  EXPECT_EQ(std::get<std::string>(p[2].value), "rewarded");
  EXPECT_DOUBLE_EQ(std::get<double>(p[3].value), 0.0015);
  EXPECT_EQ(std::get<std::string>(p[5].value), "");
}

TEST(AdmobAutoFloorManager, ShowsWithoutAReadyAdLogAnError) {
  AdsTestWorld t(kMaxSilent, kAdmobDry);
  t.start(AdsTestWorld::mediation(kFloorsFA));
  t.ads.admobAutoFloorManager->ShowFAAd();
  t.ads.admobAutoFloorManager->ShowAdRW();
  EXPECT_TRUE(t.world.log().contains("Interstitial ad is not ready yet."));
  EXPECT_TRUE(t.world.log().contains("RW ad is not ready yet."));
  // A failed show must leave the flag clear, because a set flag blocks later shows.
  EXPECT_FALSE(t.ads.control->isShowingAds);
}

TEST(AdmobAutoFloorManager, BannerTypeOneLoadsTheAdmobBanner) {
  AdsTestWorld t(kMaxSilent, AdsTestWorld::kAdmobFills);
  t.remote->banner_type = 1;
  t.start();
  ASSERT_TRUE(t.ads.admobBanner->_bannerView);
  // Start-up ends at 0.5 s and a load takes 1 s, so after 0.6 s the banner has not filled yet: the
  // flag does not wait for the fill.
  EXPECT_TRUE(t.ads.control->isCanShowBanner);
  EXPECT_EQ(t.ads.admobBanner->_bannerView->unitId(), "admob-bn");
}

TEST(AdmobAutoFloorManager,
     InterstitialImpressionsCarryNoNetworkAndRewardedClosesLeaveTheBreakAction) {
  AdsTestWorld t(kMaxSilent,
                 R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0,
      "revenue": 0.0015, "closeAfter": 1, "user": {"action": "watch", "seconds": 1}}})");
  t.start(AdsTestWorld::mediation(
      R"("dataAdmobAutoFloorFA": {"idHi": "fa-hi"}, "dataAdmobAutoFloorRW": {"idHi": "rw-hi"})"));
  ASSERT_TRUE(t.ads.admobAutoFloorManager->GetFA());
  ASSERT_TRUE(t.ads.admobAutoFloorManager->GetRW());
  t.ads.control->ShowFAAds();
  // The ad is watched for 1 s, so it has closed and freed the screen before the rewarded ad is
  // requested.
  t.run(1.3);
  auto impressions = t.analytics->eventsNamed("ad_impression");
  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_EQ(std::get<std::string>(impressions[0].parameters[2].value), "interstitial");
  EXPECT_EQ(std::get<std::string>(impressions[0].parameters[5].value), "");

  int interstitialActions = 0;
  // The action is planted by hand after the interstitial has ended. If a rewarded close took the
  // interstitial's closing path, it would run and raise the counter.
  t.ads.control->faAction = [&] { ++interstitialActions; };
  t.ads.control->ShowReward([] {});
  ASSERT_TRUE(t.ads.control->isShowingAds);
  t.run(1.3);
  EXPECT_FALSE(t.ads.control->isShowingAds);
  EXPECT_EQ(interstitialActions, 0) << "a rewarded close is no end of a break";
}
