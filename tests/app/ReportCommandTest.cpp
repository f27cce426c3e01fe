#include "app/ReportCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "app/SimulatedSession.h"
#include "engine/core/World.h"
#include "engine/util/Json.h"
#include "sdk/ads/AdMarketLedger.h"
#include "sdk/ads/AdmobInterstitialAd.h"
#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/HeadlessAdPresenter.h"
#include "sdk/ads/MaxSdk.h"
#include "tests/support/Stepping.h"
#include "tests/support/TempFolder.h"

using engine::json::Json;

namespace {

// A result of a sweep of `sessions` holding the given sessions: {index, revenue, shows}.
Json sweep(int sessions, const std::vector<std::pair<int, double>>& runs, double seed = 1) {
  // Sessions differ just in index and revenue. Their shows are the same: 0.002 + 0.006 paid of
  // 0.006 + 0.006 attainable gives a ratio of 8/12, and the times 10 and 70 give a spacing of 60
  // s. `revenue_usd` is set on its own and is not the sum of the shows.
  Json results = Json::array();
  for (const auto& [index, revenue] : runs)
    results.push_back({{"index", index},
                       {"revenue_usd", revenue},
                       {"shows", Json::array({{{"t", 10.0},
                                               {"format", "interstitial"},
                                               {"placement", "btnRespawn"},
                                               {"displayed", true},
                                               {"revenue", 0.002},
                                               {"best", 0.006}},
                                              {{"t", 70.0},
                                               {"format", "interstitial"},
                                               {"placement", "btnRespawn"},
                                               {"displayed", true},
                                               {"revenue", 0.006},
                                               {"best", 0.006}}})},
                       {"banners", Json::array()},
                       {"units", Json::array()},
                       {"progression", Json::array({{0.0, 1}, {30.0, 2}})},
                       {"unlocks", Json::array({20.0})}});
  return {{"tiderun_simulation", 1}, {"sessions", sessions}, {"seconds", 120.0},  {"seed", seed},
          {"remote_config", ""},     {"ads_profile", ""},    {"results", results}};
}

std::string write(const tide_test::TempFolder& dir, const std::string& name, const Json& doc) {
  const std::string path = (dir / name).string();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // path is returned.
  std::ofstream(path) << doc.dump();
  return path;
}

}  // namespace

TEST(Report, ShardsMergeByIndexAndMissingSessionsAreNamed) {
  tide_test::TempFolder dir("tide-report");
  // Session 2 is in both shards with the same values and must count once, leaving 0, 1 and 2 of
  // the five.
  const auto a = write(dir, "a.json", sweep(5, {{0, 0.1}, {2, 0.3}}));
  const auto b = write(dir, "b.json", sweep(5, {{1, 0.2}, {2, 0.3}}));
  std::string error;
  auto merged = MergeSimulationResults({a, b}, &error);
  ASSERT_TRUE(merged) << error;
  ASSERT_EQ((*merged)["results"].size(), 3u);
  // Index 1 comes from the second file yet stands between 0 and 2 of the first: the order is by
  // index, not by file.
  EXPECT_EQ((*merged)["results"][1]["index"], 1);
  EXPECT_EQ((*merged)["missing"], Json::array({3, 4}));

  // Same session count, another seed: that alone makes it a different sweep.
  const auto other = write(dir, "c.json", sweep(5, {{3, 0.1}}, 2));
  EXPECT_FALSE(MergeSimulationResults({a, other}, &error));
  EXPECT_NE(error.find("another sweep"), std::string::npos) << error;
  const auto junk = write(dir, "d.json", Json{{"x", 1}});
  EXPECT_FALSE(MergeSimulationResults({junk}, &error));
  EXPECT_NE(error.find("not a result"), std::string::npos) << error;
}

TEST(Report, MalformedResultsAreRefusedNamingTheFileNotFatal) {
  // Results files are read back from anywhere: a header or a session of the wrong kind, or a
  // size no sweep has, is a refusal that names the file, never a crash or a runaway loop.
  tide_test::TempFolder dir("tide-report");
  const struct {
    const char* what;
    std::function<void(Json&)> spoil;
    const char* inError;
  } cases[] = {
      {"sessions as a text", [](Json& d) { d["sessions"] = "five"; }, "sessions"},
      {"sessions beyond any sweep", [](Json& d) { d["sessions"] = 2000000000; }, "sessions"},
      {"negative sessions", [](Json& d) { d["sessions"] = -1; }, "sessions"},
      {"seconds beyond any session", [](Json& d) { d["seconds"] = 1e300; }, "seconds"},
      {"no seconds", [](Json& d) { d.erase("seconds"); }, "seconds"},
      {"an index as a text", [](Json& d) { d["results"][0]["index"] = "0"; }, "index"},
      {"an index past the sweep", [](Json& d) { d["results"][0]["index"] = 9; }, "index"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json doc = sweep(5, {{0, 0.1}, {2, 0.3}});
    c.spoil(doc);
    const std::string path = write(dir, "bad.json", doc);
    std::string error;
    EXPECT_FALSE(MergeSimulationResults({path}, &error));
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.inError), std::string::npos) << error;
  }

  // A session whose records are of the wrong kind: the command fails with a message.
  Json doc = sweep(5, {{0, 0.1}});
  doc["results"][0]["shows"][0]["t"] = "ten";
  const std::string path = write(dir, "odd.json", doc);
  const std::string library = write(dir, "chart.js", Json("no charts"));
  EXPECT_EQ(
      RunReportCommand({path, "--chart-library", library, "--out", (dir / "r.html").string()}), 1);
}

TEST(Report, FiguresAndThePairedDifferenceOfTwoRuns) {
  tide_test::TempFolder dir("tide-report");
  std::string error;
  auto a = MergeSimulationResults(
      {write(dir, "a.json", sweep(4, {{0, 0.10}, {1, 0.20}, {2, 0.30}, {3, 0.40}}))}, &error);
  auto b = MergeSimulationResults(
      {write(dir, "b.json", sweep(4, {{0, 0.12}, {1, 0.21}, {2, 0.33}, {3, 0.41}}))}, &error);
  ASSERT_TRUE(a && b) << error;
  const Json f = AnalyseSimulation(*a, "A");
  EXPECT_NEAR(f["revenue"]["mean"].get<double>(), 0.25, 1e-12);
  EXPECT_LT(f["revenue"]["ci"][0].get<double>(), 0.25);
  EXPECT_GT(f["revenue"]["ci"][1].get<double>(), 0.25);
  // Sessions last 120 s, so an hour holds 30 of them: 0.25 * 30 = 7.5.
  EXPECT_NEAR(f["revenue_per_hour"]["mean"].get<double>(), 0.25 * 30, 1e-9);
  EXPECT_NEAR(f["oracle"]["ratio"].get<double>(), 8.0 / 12.0, 1e-12);
  EXPECT_NEAR(f["spacing_median"].get<double>(), 60, 1e-12);
  // The 20 s come from `unlocks`. The progression reaches map 2 at 30 s, which would give 0.5
  // minutes.
  EXPECT_NEAR(f["median_minutes_to_map"]["2"].get<double>(), 20.0 / 60, 1e-12);
  // No session gets to map 3, and that reads as null rather than as zero.
  EXPECT_TRUE(f["median_minutes_to_map"]["3"].is_null());

  // Differences 0.02, 0.01, 0.03, 0.01: mean 0.0175, sd 0.009574.
  const Json d = CompareSimulations(*a, *b);
  EXPECT_EQ(d["n"], 4);
  EXPECT_NEAR(d["mean"].get<double>(), 0.0175, 1e-12);
  // Half of a 95% interval: the normal quantile times the sample deviation over the root of n,
  // here 2. It comes to about 0.00938. The deviation is rounded, hence the wider tolerance of the
  // two checks below.
  const double half = 1.959964 * 0.0095743 / 2;
  EXPECT_NEAR(d["ci"][0].get<double>(), 0.0175 - half, 1e-6);
  EXPECT_NEAR(d["ci"][1].get<double>(), 0.0175 + half, 1e-6);
  // Relative to the mean of the first run: 0.0175 / 0.25 is 7% more.
  EXPECT_NEAR(d["relative"].get<double>(), 0.0175 / 0.25, 1e-9);

  // Side by side, both runs' histograms count on the same bins: B's far higher sessions fall
  // in the top bins, not in A's.
  auto high = MergeSimulationResults(
      {write(dir, "c.json", sweep(4, {{0, 0.50}, {1, 0.60}, {2, 0.70}, {3, 0.80}}))}, &error);
  ASSERT_TRUE(high) << error;
  const Json both = ReportFigures(*a, high);
  const Json& edges = both["a"]["revenue_hist"]["edges"];
  EXPECT_EQ(edges, both["b"]["revenue_hist"]["edges"]);
  EXPECT_EQ(both["a"]["spacing_hist"]["edges"], both["b"]["spacing_hist"]["edges"]);
  int aBelow = 0, bAbove = 0;
  // There is one more edge than there are counts: bin i runs from edge i to edge i + 1.
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    // A's highest session is 0.40 and the other run's lowest is 0.50. Bins reaching across 0.45 to
    // 0.47 count for neither, so finding all four on both sides also needs bins narrow enough to
    // part the runs.
    if (edges[i + 1].get<double>() <= 0.45)
      aBelow += both["a"]["revenue_hist"]["counts"][i].get<int>();
    if (edges[i].get<double>() >= 0.47) bAbove += both["b"]["revenue_hist"]["counts"][i].get<int>();
  }
  EXPECT_EQ(aBelow, 4);
  EXPECT_EQ(bAbove, 4);
  EXPECT_GT(both["difference"]["mean"].get<double>(), 0.39);

  // An HTML parser ends a script at the first `</script>`, even inside a comment or string of the
  // script, so the slash has to be escaped.
  const std::string html = RenderReportHtml({{"a", f}}, "/* chart library </script> */");
  EXPECT_NE(html.find("<\\/script> */"), std::string::npos) << "inlined text cannot end a script";
}

// Two networks with fixed prices and known ready times, shown through the ledger, turned into a
// session's rows and read by the report: the ratio is the paid over the best ready at each show.
TEST(Report, OracleRatioOfATinyHandMadeMarket) {
  // ASSERT cannot be used in a lambda that returns a value, so a bad profile is recorded as a
  // failure and an empty one is returned.
  auto profile = [](const char* text) {
    std::string error;
    auto p = sdk::AdNetworkProfile::fromText(text, &error);
    EXPECT_TRUE(p) << error;
    return p ? *p : sdk::AdNetworkProfile{};
  };
  engine::World world;
  world.emplaceService<sdk::AdMarketLedger>().keepRecords(true);  // as the simulator does
  sdk::HeadlessAdPresenter presenter{world};
  // With no spread in the bids, a unit's price is its mean: 12 for "max-12", 6 for other MAX
  // units. "max-12" also takes 20 s to load instead of 1.
  sdk::MaxSdk max(world, profile(R"({"init": {"latency": 0.1}, "defaults": {"bidMean": 6,
      "bidSpread": 0, "loadLatency": 1, "displayFailureRate": 0, "closeAfter": 1,
      "user": {"seconds": 1}}, "units": {"max-12": {"bidMean": 12, "loadLatency": 20}}})"),
                  presenter);
  sdk::AdmobSdk admob(world, profile(R"({"init": {"latency": 0.1}, "defaults": {"bidMean": 2,
      "bidSpread": 0, "loadLatency": 1, "displayFailureRate": 0, "closeAfter": 1,
      "user": {"seconds": 1}}, "units": {"admob-4": {"bidMean": 4}}})"),
                      presenter);
  max.initializeSdk();
  admob.initialize([](const sdk::AdmobInitializationStatus*) {});
  // Passes the 0.1 s both networks take to start, before loads are requested.
  tide_test::stepSeconds(world, 0.2);
  // Holds the loaded ads in the order they arrive: "admob-2", "admob-4", then the second
  // "admob-4". The shows below pick them by that position.
  std::vector<std::shared_ptr<sdk::AdmobInterstitialAd>> ads;
  auto load = [&](const std::string& unit) {
    admob.loadInterstitialAd(
        unit, {},
        [&](std::shared_ptr<sdk::AdmobInterstitialAd> ad, std::optional<sdk::AdmobAdError>) {
          if (ad) ads.push_back(ad);
        });
  };
  max.loadInterstitial("max-6");
  max.loadInterstitial("max-12");  // ready 20 s from now
  load("admob-2");
  load("admob-4");
  // Long enough for the loads of 1 s, too short for "max-12", which must not yet count as the best
  // ready.
  tide_test::stepSeconds(world, 2);
  ASSERT_EQ(ads.size(), 2u);
  ads[0]->show();  // $2 while MAX's $6 is ready
  // Lets the ad on screen run and close before the next is shown.
  tide_test::stepSeconds(world, 3);
  max.showInterstitial("max-6");  // the best itself
  tide_test::stepSeconds(world, 3);
  ads[1]->show();  // $4, the only ad left: the shown $6 no longer counts
  tide_test::stepSeconds(world, 3);
  load("admob-4");
  // By now 2 + 3 + 3 + 3 + 15 = 26 s have gone by since "max-12" was requested, past its 20 s.
  tide_test::stepSeconds(world, 15);
  ASSERT_TRUE(max.isInterstitialReady("max-12"));
  ASSERT_EQ(ads.size(), 3u);
  ads[2]->show();  // $4 while MAX's $12 is ready
  tide_test::stepSeconds(world, 3);

  const Json merged = {
      {"seconds", 60.0},
      {"results", Json::array({{{"index", 0},
                                {"revenue_usd", 0.016},
                                {"shows", ShowRows(world.service<sdk::AdMarketLedger>()->shows())},
                                {"banners", Json::array()},
                                {"units", Json::array()},
                                {"progression", Json::array()},
                                {"unlocks", Json::array()}}})}};
  // A show missing from the ledger would change both sums of the ratio, so the count is settled
  // first.
  ASSERT_EQ(merged["results"][0]["shows"].size(), 4u);
  const Json f = AnalyseSimulation(merged, "tiny");
  // Paid 2 + 6 + 4 + 4 of attainable 6 + 6 + 4 + 12 (dollars per thousand).
  EXPECT_NEAR(f["oracle"]["ratio"].get<double>(), 16.0 / 28.0, 1e-9);
  // Prices are per thousand shows, so one show pays a thousandth: 16 becomes 0.016 and 28 becomes
  // 0.028.
  EXPECT_NEAR(f["oracle"]["paid"].get<double>(), 0.016, 1e-12);
  EXPECT_NEAR(f["oracle"]["attainable"].get<double>(), 0.028, 1e-12);
  // All four shows are interstitials, so this format's ratio equals the overall one.
  EXPECT_NEAR(f["oracle"]["by_format"]["interstitial"].get<double>(), 16.0 / 28.0, 1e-9);
}
