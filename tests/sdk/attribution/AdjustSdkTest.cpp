/*
 * Reports ad revenue to AdjustSdk and checks that it is kept in memory and, when an EventLog is
 * attached, also written as one JSON line. The second test does without the log.
 */
#include "sdk/attribution/AdjustSdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/util/Json.h"
#include "sdk/analytics/EventLog.h"

TEST(AdjustSdk, TrackedRevenueIsKeptAndWrittenToTheEventLog) {
  const std::string path = std::string(TIDE_BINARY_DIR) + "/test-output/adjust-events.jsonl";
  // EventLog appends, so a line left by an earlier run would be read first and break the checks.
  // Removing a file that is not there does no harm.
  std::filesystem::remove(path);
  {
    sdk::EventLog log(path, [] { return 12.5; });
    sdk::AdjustSdk adjust(&log);
    sdk::AdjustAdRevenue r("applovin_max_sdk");
    r.setRevenue(0.0035, "USD");
    r.setAdRevenuePlacement("INTER");
    adjust.trackAdRevenue(r);
    ASSERT_EQ(adjust.tracked().size(), 1u);
    EXPECT_EQ(adjust.tracked()[0].source(), "applovin_max_sdk");
    EXPECT_EQ(log.linesWritten(), 1);
  }
  std::ifstream in(path);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  auto body = engine::json::parse(line);
  ASSERT_TRUE(body) << line;
  EXPECT_EQ(body->at("kind"), "adjust_ad_revenue");
  EXPECT_DOUBLE_EQ(body->at("t").get<double>(), 12.5);
  EXPECT_EQ(body->at("source"), "applovin_max_sdk");
  EXPECT_DOUBLE_EQ(body->at("revenue").get<double>(), 0.0035);
  EXPECT_EQ(body->at("currency"), "USD");
  EXPECT_EQ(body->at("placement"), "INTER");
  // Network and unit were not set above: they are written as empty texts, not left out.
  EXPECT_EQ(body->at("network"), "");
  EXPECT_EQ(body->at("unit"), "");
  EXPECT_FALSE(std::getline(in, line));
}

TEST(AdjustSdk, WorksWithoutAnEventLog) {
  sdk::AdjustSdk adjust;
  adjust.trackAdRevenue(sdk::AdjustAdRevenue("admob_sdk"));
  EXPECT_EQ(adjust.tracked().size(), 1u);
}
