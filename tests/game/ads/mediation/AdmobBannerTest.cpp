/*
 * Checks the AdMob banner from its first request to its destruction: the collapsible extra, the
 * growing retry delay, hidden loading, and showing and hiding. Most tests set banner_type to 1
 * before start(), which makes the controller create and load the view once AdMob is up; one calls
 * the component directly to reach the states before a view exists. MAX stays silent throughout.
 */
#include "game/ads/mediation/AdmobBanner.h"

#include <gtest/gtest.h>

#include "tests/game/ads/AdsTestWorld.h"

namespace {
const char* kMaxSilent = R"({"init": {"outcome": "silent"}})";
}

TEST(AdmobBanner, CollapsibleOnlyOnTheFirstRequestAndRetriesBackOff) {
  AdsTestWorld t(
      kMaxSilent,
      R"({"init": {"latency": 0}, "formats": {"banner": {"fillRate": 0, "loadLatency": 0}}})");
  t.remote->banner_type = 1;
  t.remote->banner_collab = 0;
  t.start();
  AdmobBanner& b = *t.ads.admobBanner;
  ASSERT_TRUE(b._bannerView);
  // Requests fall at about 0, 2, 6 and 14 s after start-up, since each failure doubles the wait.
  // The extra half second stays well short of the fifth, due 16 s after the fourth.
  t.run(2 + 4 + 8 + 0.5);
  const auto& requests = b._bannerView->requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].extras.count("collapsible"), 1u);
  EXPECT_EQ(requests[0].extras.at("collapsible"), "bottom");
  for (std::size_t i = 1; i < requests.size(); ++i) EXPECT_TRUE(requests[i].extras.empty()) << i;
  EXPECT_EQ(b.bannerRetryAttempt, 4);
  // Changing the live profile lets the fifth request fill when its 16 s wait ends, and that
  // success resets the attempt counter.
  t.admob->profile().setFormat("banner", {{"fillRate", 1}, {"loadLatency", 0}});
  t.run(16.5);
  EXPECT_EQ(b.bannerRetryAttempt, 0);
}

TEST(AdmobBanner, NonZeroCollabAsksForAPlainBanner) {
  AdsTestWorld t(kMaxSilent, AdsTestWorld::kAdmobFills);
  t.remote->banner_type = 1;
  t.remote->banner_collab = 1;
  t.start();
  ASSERT_TRUE(t.ads.admobBanner->_bannerView);
  ASSERT_EQ(t.ads.admobBanner->_bannerView->requests().size(), 1u);
  EXPECT_TRUE(t.ads.admobBanner->_bannerView->requests()[0].extras.empty());
}

TEST(AdmobBanner, ShowBeforeAViewExistsDoesNothing) {
  AdsTestWorld t(kMaxSilent, AdsTestWorld::kAdmobFills);
  AdmobBanner& b = *t.ads.admobBanner;
  // Init alone creates no view, so the show that follows has nothing to act on and must not claim
  // that a banner is up.
  b.Init("admob-bn");
  b.ShowAdmobBanner();
  EXPECT_FALSE(b.isShowing);
  b.Init("");
  b.LoadBannerAdMob();
  EXPECT_FALSE(b._bannerView) << "no unit id: nothing is created";
}

TEST(AdmobBanner, ShowHideAndAPaidImpression) {
  AdsTestWorld t(
      kMaxSilent,
      R"({"init": {"latency": 0}, "formats": {"banner": {"fillRate": 1, "loadLatency": 0.5,
                                   "revenue": 0.0002}}})");
  t.remote->banner_type = 1;
  t.start();
  t.run(1);
  AdmobBanner& b = *t.ads.admobBanner;
  EXPECT_FALSE(b._bannerView->visible()) << "loaded hidden";
  t.ads.control->ShowBanner();
  EXPECT_TRUE(b.isShowing);
  // The presenter names a strip by network, format and unit id, joined with colons.
  EXPECT_TRUE(t.presenter->stripVisible("admob:banner:admob-bn"));
  // The paid impression is looked for only after the banner has been shown and a few frames have
  // run.
  t.run(0.1);
  ASSERT_EQ(t.adjust->tracked().size(), 1u);
  EXPECT_EQ(t.adjust->tracked()[0].source(), "admob_sdk");
  EXPECT_EQ(t.adjust->tracked()[0].placement(), "banner");
  EXPECT_DOUBLE_EQ(t.adjust->tracked()[0].revenue(), 0.0002);
  t.ads.control->HiddenBanner();
  EXPECT_FALSE(b.isShowing);
  EXPECT_FALSE(t.presenter->stripVisible("admob:banner:admob-bn"));
}

TEST(AdmobBanner, ASecondAdmobStartReloadsAndHidesTheBanner) {
  AdsTestWorld t(kMaxSilent, AdsTestWorld::kAdmobFills);
  t.remote->banner_type = 1;
  t.start();
  t.run(1.5);
  AdmobBanner& b = *t.ads.admobBanner;
  b.ShowAdmobBanner();
  ASSERT_TRUE(b.isShowing);
  // Kept so that the old view can still be compared and queried after CreateBannerView() has
  // replaced it.
  auto firstView = b._bannerView;
  b.LoadBannerAdMob();  // what the next AdMob initialisation does
  EXPECT_FALSE(b.isShowing);
  EXPECT_FALSE(b._bannerView->visible());
  EXPECT_EQ(b._bannerView, firstView) << "the existing view is reloaded";
  // Unlike a reload, this call destroys the current view before making another.
  b.CreateBannerView();
  EXPECT_TRUE(firstView->destroyed());
  EXPECT_TRUE(t.world.log().contains("Destroying banner view."));
}
