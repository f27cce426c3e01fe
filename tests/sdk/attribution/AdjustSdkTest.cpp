#include "sdk/attribution/AdjustSdk.h"

#include <gtest/gtest.h>

TEST(AdjustSdk, TrackedRevenueIsKeptAndWrittenToTheSink) {
  std::vector<std::pair<std::string, engine::json::Json>> written;
  sdk::AdjustSdk adjust([&](const std::string& kind, const engine::json::Json& body) {
    written.emplace_back(kind, body);
  });
  sdk::AdjustAdRevenue r("applovin_max_sdk");
  r.setRevenue(0.0035, "USD");
  r.setAdRevenuePlacement("INTER");
  adjust.trackAdRevenue(r);
  ASSERT_EQ(adjust.tracked().size(), 1u);
  EXPECT_EQ(adjust.tracked()[0].source(), "applovin_max_sdk");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].first, "adjust_ad_revenue");
  const auto& body = written[0].second;
  EXPECT_EQ(body.at("source"), "applovin_max_sdk");
  EXPECT_DOUBLE_EQ(body.at("revenue").get<double>(), 0.0035);
  EXPECT_EQ(body.at("currency"), "USD");
  EXPECT_EQ(body.at("placement"), "INTER");
  EXPECT_EQ(body.at("network"), "");
  EXPECT_EQ(body.at("unit"), "");
}
