/*
 * Runs the native AdMob manager against a simulated SDK and checks how it walks its list of ids,
 * pauses after repeated empty passes, renders and reports a loaded overlay, and replaces an old
 * one. Each test calls make() first, which builds the world and sets native, then alternates
 * manager calls with t->run(), because load answers arrive as simulated time passes. Request
 * counts come from the SDK's own log, not from the manager's flags.
 */
#include "game/ads/mediation/NativeAdmobManager.h"

#include <gtest/gtest.h>

#include "tests/game/ads/AdsTestWorld.h"

namespace {

class NativeAdmobManagerTest : public ::testing::Test {
 protected:
  // The document must be in the remote settings before start() so that start-up can read it; a
  // later change needs an explicit InitNativeData(), as in the last test. native points into the
  // world that t owns.
  void make(const std::string& admobProfile, const std::string& nativeDoc) {
    t = std::make_unique<AdsTestWorld>(R"({"init": {"outcome": "silent"}})", admobProfile);
    t->remote->ads_config_native = nativeDoc;
    t->start();
    native = t->ads.nativeAdmobManager;
  }
  std::size_t requests() const { return t->admob->loadRequests("native").size(); }

  std::unique_ptr<AdsTestWorld> t;
  NativeAdmobManager* native = nullptr;
};

const char* kThreeIds = R"({"isEnable": true, "timeDestroy": 30, "listId": ["n1", "n2", "n3"]})";

}  // namespace

TEST_F(NativeAdmobManagerTest, FourthPassWithoutAFillPausesThreeMinutesThenStartsOver) {
  make(
      R"({"init": {"latency": 0}, "formats": {"native": {"fillRate": 0, "loadLatency": 0.1, "noFillAnswer": "empty"}}})",
      kThreeIds);
  native->RequestNativeAds();
  // Twelve answers at 0.1 s each take about 1.2 s, so the rest of the five seconds shows that the
  // pause holds.
  t->run(5);
  EXPECT_EQ(requests(), 12u);  // four passes over three ids
  EXPECT_TRUE(native->isWaitingLoad);
  EXPECT_EQ(native->indexContinue, 4);
  const auto& ids = t->admob->loadRequests("native");
  EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 4),
            (std::vector<std::string>{"n1", "n2", "n3", "n1"}));
  EXPECT_TRUE(t->world.log().contains(
      "Unexpected error: Native Overlay ad load event  fired with null ad and null error."));
  native->RequestNativeAd(0);  // paused: ignored
  // This reaches 175 s, short of the pause's end at about 181 s (1.2 s of loading plus 180); the
  // ten seconds after it cross that point.
  t->run(170);
  EXPECT_EQ(requests(), 12u);
  t->run(10);
  EXPECT_GT(requests(), 12u);
  EXPECT_EQ(ids[12], "n1");
}

TEST_F(NativeAdmobManagerTest, ALoadErrorWalksOnLikeAnEmptyAnswer) {
  // n1 sets no noFillAnswer, so its failure arrives as an error, unlike the empty answer in the
  // test above; n2 then fills.
  make(R"({"init": {"latency": 0}, "defaults": {"loadLatency": 0.1},
           "units": {"n1": {"fillRate": 0}, "n2": {"fillRate": 1, "revenue": 0.0008}}})",
       kThreeIds);
  native->RequestNativeAds();
  t->run(1);
  EXPECT_TRUE(t->world.log().contains("Native Overlay ad failed to load an ad  with error: "));
  ASSERT_TRUE(native->nativeOverlay);
  EXPECT_EQ(native->nativeOverlay->unitId(), "n2");
  // A fill from the second id leaves index at 0, not at n2's place.
  EXPECT_EQ(native->index, 0);
  EXPECT_FALSE(native->isLoadingNativeAds);
}

TEST_F(NativeAdmobManagerTest, LoadedOverlayIsRenderedAndPaysOnce) {
  make(
      R"({"init": {"latency": 0}, "formats": {"native": {"fillRate": 1, "loadLatency": 0.1, "revenue": 0.0008}}})",
      kThreeIds);
  EXPECT_FALSE(native->CheckNative());  // asks for one
  t->run(0.5);
  ASSERT_TRUE(native->nativeOverlay);
  EXPECT_TRUE(native->CheckNative());
  const auto& style = native->nativeOverlay->renderedStyle();
  ASSERT_TRUE(style);
  EXPECT_EQ(style->templateId, "medium");
  EXPECT_EQ(style->mainBackgroundColor, (sdk::AdmobColor{0, 0, 0, 1}));
  EXPECT_EQ(style->callToActionText.backgroundColor, (sdk::AdmobColor{0, 1, 0, 1}));
  EXPECT_EQ(style->primaryText.fontSize, 9);
  EXPECT_EQ(style->secondaryText.fontSize, 8);
  EXPECT_EQ(native->nativeOverlay->renderedPosition(), sdk::AdmobAdPosition::Bottom);
  EXPECT_EQ(native->nativeOverlay->options().mediaAspectRatio,
            sdk::NativeAdOptions::MediaAspectRatio::Any);
  EXPECT_TRUE(t->world.log().contains("Rendering Native Overlay ad."));
  // The amount is logged in millionths: 0.0008 * 1,000,000 = 800.
  EXPECT_TRUE(t->world.log().contains("App open ad paid 800 USD."));
  ASSERT_EQ(t->adjust->tracked().size(), 1u);
  EXPECT_EQ(t->adjust->tracked()[0].placement(), "native");
  auto impressions = t->analytics->eventsNamed("ad_impression");
  ASSERT_EQ(impressions.size(), 1u);
  // The parameter is picked by position, so this depends on the order in which the event is built.
  EXPECT_EQ(std::get<std::string>(impressions[0].parameters[5].value), "admob_sdk");

  native->HideAd();
  EXPECT_FALSE(native->nativeOverlay->visible());
  native->ShowAd();
  EXPECT_TRUE(native->nativeOverlay->visible());
  EXPECT_TRUE(t->world.log().contains("Hiding Native Overlay ad."));
  native->DestroyAd();
  EXPECT_FALSE(native->nativeOverlay);
  EXPECT_TRUE(t->world.log().contains("Destroying native overlay ad."));
}

TEST_F(NativeAdmobManagerTest, RefreshOnlyAfterTheOverlayIsOldEnough) {
  make(R"({"init": {"latency": 0}, "formats": {"native": {"fillRate": 1, "loadLatency": 0.1}}})",
       kThreeIds);
  native->RequestNativeAds();
  t->run(0.5);
  auto first = native->nativeOverlay;
  ASSERT_TRUE(first);
  native->CallWhenDestroyNative(true);
  EXPECT_EQ(native->nativeOverlay, first) << "younger than timeDestroy";
  t->run(30);
  // The overlay is now about 30.4 s old, past timeDestroy, yet a false argument still leaves it in
  // place.
  native->CallWhenDestroyNative(false);
  EXPECT_EQ(native->nativeOverlay, first);
  const std::size_t before = requests();
  native->CallWhenDestroyNative(true);
  EXPECT_TRUE(first->destroyed());
  ASSERT_EQ(requests(), before + 1);
  EXPECT_EQ(t->admob->loadRequests("native").back(), "n1");
}

TEST_F(NativeAdmobManagerTest, IndexesOutsideTheListAndMissingConfigurationsMakeNoRequest) {
  make(AdsTestWorld::kAdmobFills, R"({"isEnable": true, "listId": []})");
  native->RequestNativeAd(0);
  native->RequestNativeAd(5);
  EXPECT_FALSE(native->isLoadingNativeAds);
  t->run(1);
  EXPECT_EQ(requests(), 0u);

  // A document that fails to parse drops the earlier configuration, and the calls below must cope
  // with having none.
  t->remote->ads_config_native = "{broken";
  native->InitNativeData();
  EXPECT_FALSE(native->nativeConfigRemote);
  EXPECT_FALSE(native->CheckNative());
  native->RequestNativeAds();
  EXPECT_EQ(requests(), 0u);
}
