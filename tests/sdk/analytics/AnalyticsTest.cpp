/*
 * Logs events through Analytics and checks both places they end up: the record in memory and, when
 * an EventLog is given, a file with one JSON object per line. The first test compares the two for
 * each kind of parameter value, and the second overfills the record without a log to see which
 * events it drops.
 */
#include "sdk/analytics/Analytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/util/Json.h"
#include "sdk/analytics/EventLog.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(Analytics, EventsGoToTheRecordAndToTheEventLogWithEveryValueKind) {
  const tide_test::TempFolder folder("tide-analytics");
  const auto file = folder / "events.jsonl";
  {
    // The log lives only in this block, so it is closed before the file is read back.
    sdk::EventLog log(file.string());
    sdk::Analytics analytics(&log);
    analytics.logEvent("app_start");
    analytics.logEvent("lv3_pass", {{"lv3_pass", std::string("False")}});
    // This is 2^53 + 1, the first whole number a double cannot hold; passing through one would
    // turn it into 9007199254740992.
    analytics.logEvent("button_resume", {{"button_resume_count", std::int64_t{9007199254740993}}});
    analytics.logEvent("ad_value", {{"value", 0.125}, {"network", std::string("max")}});

    ASSERT_EQ(analytics.events().size(), 4u);
    EXPECT_TRUE(analytics.events()[0].parameters.empty());
    EXPECT_EQ(std::get<std::string>(analytics.events()[1].parameters[0].value), "False");
    ASSERT_EQ(analytics.eventsNamed("button_resume").size(), 1u);
  }
  std::ifstream in(file);
  std::vector<nlohmann::json> lines;
  // parse throws on a malformed line, which fails the test.
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["kind"], "analytics");
  EXPECT_EQ(lines[0]["name"], "app_start");
  EXPECT_TRUE(lines[0]["params"].empty());
  EXPECT_EQ(lines[1]["params"]["lv3_pass"], "False");
  // A 64-bit count beyond double precision survives the log exactly.
  EXPECT_EQ(lines[2]["params"]["button_resume_count"].get<std::int64_t>(), 9007199254740993);
  EXPECT_EQ(lines[3]["params"]["value"], 0.125);
  EXPECT_EQ(lines[3]["params"]["network"], "max");
}

}  // namespace

// A day-long session logs far more than the record keeps: the latest in full, all counted.
TEST(Analytics, TheRecordKeepsTheLatestEventsAndCountsThemAll) {
  sdk::Analytics analytics(nullptr);
  const std::size_t total = sdk::Analytics::kKept + 10;
  for (std::size_t i = 0; i < total; ++i)
    analytics.logEvent("tick", {{"n", static_cast<std::int64_t>(i)}});
  ASSERT_EQ(analytics.events().size(), sdk::Analytics::kKept);
  // The ten oldest ticks, 0 to 9, made room for the newest, so the front is 10 and the back is
  // kKept + 9.
  EXPECT_EQ(std::get<std::int64_t>(analytics.events().front().parameters[0].value), 10);
  EXPECT_EQ(std::get<std::int64_t>(analytics.events().back().parameters[0].value),
            static_cast<std::int64_t>(total - 1));
  EXPECT_EQ(analytics.loggedCount(), total);
  // Clearing resets the running count as well as the kept events.
  analytics.clear();
  EXPECT_EQ(analytics.loggedCount(), 0u);
  EXPECT_TRUE(analytics.events().empty());
}
