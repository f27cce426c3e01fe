/*
 * Checks how one ad impression fans out into two analytics events and one attribution record, and
 * how show counts are logged. The fixture registers both services with the world, and
 * FirebaseEvent is handed that world on each call. The remote configuration supplies the weight of
 * each analytics event and, through isFetching, decides whether impressions are reported at all.
 */
#include "game/ads/mediation/FirebaseEvent.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/startup/RemoteConfigController.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/attribution/AdjustSdk.h"

namespace {

class FirebaseEventTest : public ::testing::Test {
 protected:
  FirebaseEventTest() {
    world.setService<sdk::Analytics>(&analytics);
    world.setService<sdk::AdjustSdk>(&adjust);
    remote = &world.createObject("Remote").addComponent<RemoteConfigController>();
    // Impressions are held back while a fetch is in flight, so the fixture lowers the flag for the
    // tests that expect reports.
    remote->isFetching = false;
  }
  // std::get throws if the parameter holds another type, so a number sent in place of a text fails
  // the test.
  static std::string text(const sdk::Analytics::Parameter& p) {
    return std::get<std::string>(p.value);
  }

  // Both services are declared before the world, which keeps pointers to them. Members are
  // destroyed in reverse order, so the world goes first.
  sdk::Analytics analytics;
  sdk::AdjustSdk adjust;
  engine::World world;
  RemoteConfigController* remote = nullptr;
};

}  // namespace

TEST_F(FirebaseEventTest, ImpressionGoesToBothEventsWithTheirWeightsAndUnweightedToAttribution) {
  remote->value_impress_ads = 2;
  remote->value_super_impression_ads = 0;
  FirebaseEvent::LogEventAdsImpresstion(world, AdRevenueSourceAdjust::applovin_max_sdk, "max-fa",
                                        "placement", "INTER", 0.0035, "AppLovin");
  ASSERT_EQ(analytics.events().size(), 2u);
  const auto& first = analytics.events()[0];
  const auto& second = analytics.events()[1];
  EXPECT_EQ(first.name, "ad_impression");
  EXPECT_EQ(second.name, "super_impression_ads");
  // The order matters as well as the names, because the checks below pick parameters by index.
  const char* names[] = {"ad_platform", "ad_unit_name", "ad_format",
                         "value",       "currency",     "ad_source"};
  for (const auto* e : {&first, &second}) {
    ASSERT_EQ(e->parameters.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e->parameters[i].name, names[i]);
    EXPECT_EQ(text(e->parameters[0]), "applovin_max_sdk");
    EXPECT_EQ(text(e->parameters[1]), "max-fa");
    EXPECT_EQ(text(e->parameters[2]), "INTER");
    EXPECT_EQ(text(e->parameters[4]), "USD");
    EXPECT_EQ(text(e->parameters[5]), "AppLovin");
  }
  // The weights multiply the revenue: 0.0035 * 2 = 0.007 for the first event and 0.0035 * 0 = 0
  // for the second, which is still sent. Attribution receives the plain 0.0035.
  EXPECT_DOUBLE_EQ(std::get<double>(first.parameters[3].value), 0.007);
  EXPECT_DOUBLE_EQ(std::get<double>(second.parameters[3].value), 0.0);
  ASSERT_EQ(adjust.tracked().size(), 1u);
  const auto& record = adjust.tracked()[0];
  EXPECT_EQ(record.source(), "applovin_max_sdk");
  EXPECT_DOUBLE_EQ(record.revenue(), 0.0035);
  EXPECT_EQ(record.currency(), "USD");
  // The attribution placement carries the format text "INTER", not the "placement" argument passed
  // above.
  EXPECT_EQ(record.placement(), "INTER");
}

// An impression during a fetch is dropped from both services. The show counts do not depend on the
// weights and pass through, each with no parameters.
TEST_F(FirebaseEventTest, NothingIsReportedWhileAFetchIsInFlightButCountsAre) {
  remote->isFetching = true;
  FirebaseEvent::LogEventAdsImpresstion(world, AdRevenueSourceAdjust::admob_sdk, "", "", "banner",
                                        0.001, "");
  EXPECT_TRUE(analytics.events().empty());
  EXPECT_TRUE(adjust.tracked().empty());
  FirebaseEvent::LogFAADsCount(world);
  FirebaseEvent::LogRwADsCount(world);
  FirebaseEvent::LogRwFAADsCount(world);
  ASSERT_EQ(analytics.events().size(), 3u);
  EXPECT_EQ(analytics.events()[0].name, "show_FA_ads");
  EXPECT_EQ(analytics.events()[1].name, "show_rw_ads");
  EXPECT_EQ(analytics.events()[2].name, "show_rwfa_ads");
  for (const auto& e : analytics.events()) EXPECT_TRUE(e.parameters.empty());
}

// This variant takes only a revenue and supplies the rest itself: an empty unit name, the format
// "immersive", and the platform name repeated as ad source. With the weight left at its default,
// 0.002 arrives unchanged.
TEST_F(FirebaseEventTest, InSceneImpressionIsReportedAsTradplusImmersive) {
  FirebaseEvent::LogEventAdsImpresstionImmersive(world, 0.002);
  ASSERT_EQ(analytics.events().size(), 2u);
  const auto& p = analytics.events()[0].parameters;
  EXPECT_EQ(text(p[0]), "tradplus_sdk");
  EXPECT_EQ(text(p[1]), "");
  EXPECT_EQ(text(p[2]), "immersive");
  EXPECT_DOUBLE_EQ(std::get<double>(p[3].value), 0.002);
  EXPECT_EQ(text(p[5]), "tradplus_sdk");
  ASSERT_EQ(adjust.tracked().size(), 1u);
  EXPECT_EQ(adjust.tracked()[0].source(), "tradplus_sdk");
}

TEST(AdRevenueSourceAdjust, MemberNamesAreTheReportedTexts) {
  EXPECT_EQ(AdRevenueSourceAdjustName(AdRevenueSourceAdjust::applovin_max_sdk), "applovin_max_sdk");
  EXPECT_EQ(AdRevenueSourceAdjustName(AdRevenueSourceAdjust::admob_sdk), "admob_sdk");
  EXPECT_EQ(AdRevenueSourceAdjustName(AdRevenueSourceAdjust::tradplus_sdk), "tradplus_sdk");
  EXPECT_EQ(AdRevenueSourceAdjustName(AdRevenueSourceAdjust::mopub), "mopub");
  // Pins the numeric value too, so inserting a member before this one fails here.
  EXPECT_EQ(static_cast<int>(AdRevenueSourceAdjust::tradplus_sdk), 8);
  EXPECT_EQ(AdFormatAdjustName(AdFormatAdjust::appopen), "appopen");
  EXPECT_EQ(AdFormatAdjustName(AdFormatAdjust::immersive), "immersive");
  // A number without a named member gives an empty text, so callers get no fallback name.
  EXPECT_TRUE(AdRevenueSourceAdjustName(static_cast<AdRevenueSourceAdjust>(11)).empty());
}
