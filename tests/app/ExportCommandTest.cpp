/*
 * Feeds a short event log through ExportEvents and checks the exported rows, one JSON object per
 * line. The log mixes usable lines with two that must be skipped, and the checks follow the values
 * from log fields to row fields.
 */
#include "app/ExportCommand.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace {

// Parsing every output line also proves that each is valid JSON by itself, as parse throws
// otherwise.
std::vector<nlohmann::json> rows(const std::string& text, EventExport* result = nullptr) {
  std::istringstream in(text);
  std::ostringstream out;
  EventExport r = ExportEvents(in, out);
  if (result) *result = r;
  std::vector<nlohmann::json> parsed;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) parsed.push_back(nlohmann::json::parse(line));
  return parsed;
}

}  // namespace

TEST(ExportEvents, RowsHaveTheWarehouseShapeWithTypedParameters) {
  EventExport result;
  auto out = rows(R"({"kind":"analytics","name":"old","params":{},"t":0.0}
not json
{"kind":"session_begin","session":"s1","seq":0,"t":0,"real_t":0,"wall":1798140818.5,"user":"u7","seed":3}
{"kind":"analytics","name":"ads_show","params":{"position_ads":"rwSpeed","n":2,"value":0.0042,"ok":true},"session":"s1","seq":1,"t":12.5,"real_t":20,"wall":1798140838.5}
{"kind":"adjust_ad_revenue","revenue":0.004,"currency":"USD","session":"s1","seq":2,"t":13,"real_t":21,"wall":1798140839.5}
)",
                  &result);
  EXPECT_EQ(result.rows, 3);
  // The skipped lines are the one that is not JSON and the "old" event, which carries no session,
  // seq or wall.
  EXPECT_EQ(result.skipped, 2);
  ASSERT_EQ(out.size(), 3u);

  EXPECT_EQ(out[0]["event_name"], "session_start");
  EXPECT_EQ(out[1]["event_name"], "ads_show");
  // The wall time in seconds becomes whole microseconds: 1798140838.5 gives 1798140838500000,
  // which falls on 24 December 2026.
  EXPECT_EQ(out[1]["event_timestamp"], 1798140838500000LL);
  EXPECT_EQ(out[1]["event_date"], "20261224");
  // The event line names no user; u7 comes from the session_begin line of the same session, s1.
  EXPECT_EQ(out[1]["user_pseudo_id"], "u7");
  EXPECT_EQ(out[1]["ga_session_id"], "s1");
  EXPECT_EQ(out[1]["event_bundle_sequence_id"], 1);
  // Taken from t, not from real_t, which is 20 on this line.
  EXPECT_EQ(out[1]["game_time_seconds"], 12.5);
  std::map<std::string, nlohmann::json> params;
  for (const auto& p : out[1]["event_params"]) params[p["key"]] = p["value"];
  ASSERT_EQ(params.size(), 4u);
  EXPECT_EQ(params["position_ads"]["string_value"], "rwSpeed");
  EXPECT_TRUE(params["position_ads"]["int_value"].is_null());
  EXPECT_EQ(params["n"]["int_value"], 2);
  EXPECT_EQ(params["value"]["double_value"], 0.0042);
  // A boolean is exported as an integer, true as 1.
  EXPECT_EQ(params["ok"]["int_value"], 1);
  // Every value has all three typed members, so readers see one schema.
  for (const auto& [key, value] : params) EXPECT_EQ(value.size(), 3u) << key;

  // A line of another kind is named by its kind; its own members become its parameters.
  EXPECT_EQ(out[2]["event_name"], "adjust_ad_revenue");
  std::vector<std::string> keys;
  for (const auto& p : out[2]["event_params"]) keys.push_back(p["key"]);
  // Kind, session, seq and the three times are left out, and the keys come in alphabetical order,
  // not in the order of the line.
  EXPECT_EQ(keys, (std::vector<std::string>{"currency", "revenue"}));
}
