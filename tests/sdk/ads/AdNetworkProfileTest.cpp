/*
 * Checks how a JSON profile becomes the settings of one ad unit. Text or a file is parsed once by
 * fromText or fromFile, which return an empty optional and fill in the error when the document is
 * refused; unit(format, id) then merges the layers for the unit asked about. The tests cover the
 * order of those layers, the refusal of malformed documents, the clamping of odd numbers, and the
 * profiles in content/sdk.
 */
#include "sdk/ads/AdNetworkProfile.h"

#include "sdk/ads/AdMarket.h"

#include <gtest/gtest.h>

using sdk::AdInitSettings;
using sdk::AdNetworkProfile;
using sdk::SimulatedUser;

// Later layers win: defaults, then format, then floor band, then the unit's own entry. "Defaults"
// and "Rewarded" are capitalised to show that these keys match whatever their case.
TEST(AdNetworkProfile, UnitSettingsLayerDefaultsFormatFloorBandAndUnit) {
  std::string error;
  auto p = AdNetworkProfile::fromText(R"({
    "Defaults": { "fillRate": 0.9, "loadLatency": 2, "revenue": 0.001, "user": { "action": "watch", "seconds": 4 } },
    "formats": { "Rewarded": { "revenue": 0.01, "closeAfter": 15 } },
    "floors": [ { "floor": 3.0, "fillRate": 0.2 }, { "floor": 0.0, "fillRate": 0.8 }, { "floor": 1.0, "fillRate": 0.5 } ],
    "units": { "hi": { "floor": 3.5 }, "mid": { "floor": 1.0, "loadLatency": 0.25 },
               "quitter": { "user": { "action": "closeEarly", "seconds": 2 } } }
  })",
                                      &error);
  ASSERT_TRUE(p) << error;

  auto plain = p->unit("interstitial", "unknown");
  // A unit without a floor takes no band, not even the one at floor 0.0, which would have given
  // 0.8.
  EXPECT_DOUBLE_EQ(plain.fillRate, 0.9);
  EXPECT_DOUBLE_EQ(plain.loadLatency, 2);
  EXPECT_DOUBLE_EQ(plain.revenue, 0.001);
  EXPECT_EQ(plain.user.action, SimulatedUser::Action::Watch);

  auto rewarded = p->unit("rewarded", "unknown");
  EXPECT_DOUBLE_EQ(rewarded.revenue, 0.01);
  EXPECT_DOUBLE_EQ(rewarded.closeAfter, 15);

  // The band is the highest floor not above the unit's; bands were listed out of order.
  EXPECT_DOUBLE_EQ(p->unit("interstitial", "hi").fillRate, 0.2);
  auto mid = p->unit("interstitial", "mid");
  // A floor equal to a band's belongs to that band: 1.0 picks the band at 1.0. The unit's own
  // loadLatency then replaces the default of 2.
  EXPECT_DOUBLE_EQ(mid.fillRate, 0.5);
  EXPECT_DOUBLE_EQ(mid.loadLatency, 0.25);

  // Three layers meet here: the user comes from the unit, the revenue from the rewarded format,
  // the rest from the defaults.
  auto quitter = p->unit("rewarded", "quitter");
  EXPECT_EQ(quitter.user.action, SimulatedUser::Action::CloseEarly);
  EXPECT_DOUBLE_EQ(quitter.user.seconds, 2);
  EXPECT_DOUBLE_EQ(quitter.revenue, 0.01);
}

TEST(AdNetworkProfile, InitOutcomesAndRejectedDocuments) {
  // The outcome is matched without regard to case, and the error argument may be left out.
  auto silent = AdNetworkProfile::fromText(R"({"init": {"outcome": "Silent", "latency": 3}})");
  ASSERT_TRUE(silent);
  EXPECT_EQ(silent->init().outcome, AdInitSettings::Outcome::Silent);
  EXPECT_DOUBLE_EQ(silent->init().latency, 3);
  auto failure = AdNetworkProfile::fromText(R"({"init": {"outcome": "failure"}})");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->init().outcome, AdInitSettings::Outcome::Failure);

  // Among these are JSON whose root is an array, an outcome outside the known set, a band without
  // its floor, and an object that never ends. Each must be refused with a message.
  for (const char* bad :
       {"", "[1]", "{\"init\": {\"outcome\": \"maybe\"}}", "{\"floors\": [{\"fill\": 1}]}", "{"}) {
    std::string error;
    EXPECT_FALSE(AdNetworkProfile::fromText(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(AdNetworkProfile, RatesAreClampedAndLatenciesNeverNegative) {
  // Numbers out of range are corrected rather than refused: the rates 7 and -1 become 1 and 0, and
  // a latency of -4 becomes 0.
  auto p = AdNetworkProfile::fromText(
      R"({"defaults": {"fillRate": 7, "displayFailureRate": -1, "loadLatency": -4}})");
  ASSERT_TRUE(p);
  auto s = p->unit("interstitial", "x");
  EXPECT_DOUBLE_EQ(s.fillRate, 1);
  EXPECT_DOUBLE_EQ(s.displayFailureRate, 0);
  EXPECT_DOUBLE_EQ(s.loadLatency, 0);
}

TEST(AdNetworkProfile, ShippedProfilesLoad) {
  for (const char* name : {"max.json", "admob.json"}) {
    std::string error;
    // Read from the source tree, so a profile edited into something unparsable fails here before a
    // game run meets it.
    auto p =
        AdNetworkProfile::fromFile(std::string(TIDE_SOURCE_DIR) + "/content/sdk/" + name, &error);
    EXPECT_TRUE(p) << error;
  }
  // The configured floor units fill less often the higher their floor.
  auto admob = AdNetworkProfile::fromFile(std::string(TIDE_SOURCE_DIR) + "/content/sdk/admob.json");
  ASSERT_TRUE(admob);
  // A higher floor trades fill for price, so the two comparisons point in opposite directions.
  // They hold relations, not figures, and the profiles can be retuned without touching this test.
  EXPECT_LT(sdk::ExpectedFill(admob->unit("interstitial", "admob-fa-floor-3.0")),
            sdk::ExpectedFill(admob->unit("interstitial", "admob-fa-floor-0.5")));
  EXPECT_GT(sdk::ExpectedRevenuePerFill(admob->unit("interstitial", "admob-fa-floor-3.0")),
            sdk::ExpectedRevenuePerFill(admob->unit("interstitial", "admob-fa-floor-0.5")));
  std::string error;
  EXPECT_FALSE(AdNetworkProfile::fromFile("/nonexistent/profile.json", &error));
  EXPECT_NE(error.find("/nonexistent/profile.json"), std::string::npos);
}
