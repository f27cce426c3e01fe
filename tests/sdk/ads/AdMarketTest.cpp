/*
 * Checks the simulated ad market, from single draws up to two networks competing in one world. The
 * first tests draw offers straight from DrawAdOffer and hold their averages against ExpectedFill
 * and ExpectedRevenuePerFill, so sampling and prediction must agree. The fixture tests run MAX and
 * AdMob on one World, one presenter and one AdMarketLedger, then read from the ledger what a show
 * paid and what the best ready ad would have paid. Time moves only when a test steps the world, so
 * the order is load, step past the latency, show, step again, check. Bids and floors are dollars
 * per thousand impressions; revenue is dollars per impression.
 */
#include "sdk/ads/AdMarket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "sdk/ads/AdMarketLedger.h"
#include "sdk/ads/AdmobInterstitialAd.h"
#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/HeadlessAdPresenter.h"
#include "sdk/ads/MaxSdk.h"
#include "tests/support/Stepping.h"

using sdk::AdMarketLedger;
using sdk::AdNetworkProfile;
using sdk::AdUnitSettings;

namespace {

// Sets just the four bid fields; latency, lifetime and the rest keep the defaults of
// AdUnitSettings.
AdUnitSettings market(double mean, double spread, double baseFill, double floor) {
  AdUnitSettings s;
  s.bidMean = mean;
  s.bidSpread = spread;
  s.baseFill = baseFill;
  s.floor = floor;
  return s;
}

// A profile that does not parse records a test failure with its message and yields a default
// profile, so the caller goes on instead of dereferencing an empty optional.
AdNetworkProfile profile(const std::string& text) {
  std::string error;
  auto p = AdNetworkProfile::fromText(text, &error);
  EXPECT_TRUE(p) << error;
  return p ? *p : AdNetworkProfile{};
}

}  // namespace

TEST(AdMarket, FillFallsWithTheFloorAsTheBidsSay) {
  // At the bids' median exactly half of the bidding requests clear the floor.
  const AdUnitSettings atMedian = market(4, 0.6, 0.9, 4 * std::exp(-0.6 * 0.6 / 2));
  // For a log-normal bid the median is mean * exp(-spread^2 / 2), here 4 * exp(-0.18), about 3.34.
  // Half the requests clear that floor, and baseFill lets 0.9 of requests bid at all: 0.9 * 0.5 =
  // 0.45.
  EXPECT_NEAR(sdk::ExpectedFill(atMedian), 0.45, 1e-9);

  engine::Random random(7);
  const int n = 20000;
  // Starting at 1 makes the strict comparison below hold the first floor to something too: even at
  // floor 0 the expected fill must stay under 1, since baseFill is 0.9.
  double previous = 1;
  for (double floor : {0.0, 1.0, 3.0, 6.0, 12.0}) {
    const AdUnitSettings s = market(4, 0.6, 0.9, floor);
    const double expected = sdk::ExpectedFill(s);
    int fills = 0;
    double paid = 0;
    for (int i = 0; i < n; ++i) {
      const sdk::AdOffer offer = sdk::DrawAdOffer(s, random);
      if (!offer.filled) continue;
      ++fills;
      // The factor 1000 below turns revenue per impression back into a bid: at floor 3 a filled
      // offer must pay at least 0.003.
      paid += offer.revenue;
      // A bid below the floor never fills; the impression pays the bid that cleared it.
      ASSERT_GE(offer.revenue * 1000, floor) << floor;
    }
    const double rate = static_cast<double>(fills) / n;
    // Standard deviation of a fill rate measured over n draws. With an expected 0.45 it is about
    // 0.0035, so the check allows roughly 0.014 either way. The added 1e-9 leaves room for
    // rounding should sigma come out as 0.
    const double sigma = std::sqrt(expected * (1 - expected) / n);
    EXPECT_NEAR(rate, expected, 4 * sigma + 1e-9) << "floor " << floor;
    EXPECT_LT(expected, previous) << "floor " << floor;
    previous = expected;
    // The average price is compared only with enough fills behind it, as a few bids would scatter
    // by more than the 5% allowed. The guard also keeps paid / fills from dividing by zero.
    if (fills > 200) {
      EXPECT_NEAR(paid / fills, sdk::ExpectedRevenuePerFill(s), 0.05 * paid / fills)
          << "floor " << floor;
    }
  }
  // Higher floors pay more per fill: only the bids above them clear.
  EXPECT_GT(sdk::ExpectedRevenuePerFill(market(4, 0.6, 0.9, 6)),
            sdk::ExpectedRevenuePerFill(market(4, 0.6, 0.9, 1)));
}

TEST(AdMarket, RevenueVariesFromAdToAdAndLatencyJitters) {
  engine::Random random(3);
  // With baseFill 1 and floor 0 no request can go unfilled, so each of the 500 draws gives a
  // revenue and a latency to measure.
  AdUnitSettings s = market(5, 0.7, 1, 0);
  s.loadLatency = 2;
  s.latencyJitter = 0.5;
  // The lows start above and the highs below what a draw can give, so the first offer replaces all
  // four.
  double lowRevenue = 1, highRevenue = 0, lowLatency = 10, highLatency = 0;
  for (int i = 0; i < 500; ++i) {
    const sdk::AdOffer offer = sdk::DrawAdOffer(s, random);
    ASSERT_TRUE(offer.filled);
    lowRevenue = std::min(lowRevenue, offer.revenue);
    highRevenue = std::max(highRevenue, offer.revenue);
    lowLatency = std::min(lowLatency, offer.latency);
    highLatency = std::max(highLatency, offer.latency);
  }
  EXPECT_LT(lowRevenue * 2, highRevenue);
  // Jitter is a fraction of the latency in both directions: 2 s with 0.5 gives 2 * (1 - 0.5) = 1 s
  // up to 2 * (1 + 0.5) = 3 s. The draws must also cover more than 1.5 s of that 2 s range, which
  // a constant latency would not.
  EXPECT_GE(lowLatency, 1.0);
  EXPECT_LE(highLatency, 3.0);
  EXPECT_GT(highLatency - lowLatency, 1.5);

  // Without a market, the old fixed figures hold.
  AdUnitSettings fixed;
  // No bidMean is set, so the fixed fillRate and revenue apply. This revenue is already per
  // impression and comes back undivided.
  fixed.fillRate = 1;
  fixed.revenue = 0.004;
  EXPECT_DOUBLE_EQ(sdk::DrawAdOffer(fixed, random).revenue, 0.004);
}

TEST(AdMarket, ProfilesReadTheMarketAndRefuseFloorBandsMixedWithBids) {
  auto p = profile(R"({
    "defaults": { "bidMean": 3, "bidSpread": 0.4, "baseFill": 0.8, "latencyJitter": 0.2 },
    "formats": { "rewarded": { "bidMean": 9 } },
    "units": { "floored": { "floor": 2.5 } } })");
  // The unit's own entry adds the floor while baseFill still comes from the defaults, so a layer
  // overrides just the keys it holds.
  const AdUnitSettings floored = p.unit("interstitial", "floored");
  EXPECT_TRUE(floored.market());
  EXPECT_DOUBLE_EQ(floored.floor, 2.5);
  EXPECT_DOUBLE_EQ(floored.baseFill, 0.8);
  // The profile gives no lifetime, so this value and the 14400 below are built in and depend on
  // the format: one hour for interstitials, four for app-open ads.
  EXPECT_DOUBLE_EQ(floored.lifetime, 3600);
  EXPECT_DOUBLE_EQ(p.unit("rewarded", "x").bidMean, 9);
  EXPECT_DOUBLE_EQ(p.unit("appopen", "x").lifetime, 14400);

  std::string error;
  // A floor band states a fill rate for a floor, while bids derive the fill from the floor; a
  // profile with both would have two answers. It is refused, and the message has to name both
  // keys.
  EXPECT_FALSE(AdNetworkProfile::fromText(
      R"({"defaults": {"bidMean": 3}, "floors": [{"floor": 1, "fillRate": 0.5}]})", &error));
  EXPECT_NE(error.find("\"floors\""), std::string::npos) << error;
  EXPECT_NE(error.find("bidMean"), std::string::npos) << error;
}

namespace {

// Two networks on one world, with fixed prices (no spread) and known latencies.
class AdMarketWorld : public ::testing::Test {
 protected:
  // Must run first in each test, as max, admob and the ledger do not exist before it. The ledger
  // enters the world ahead of both SDKs and keeps records from the start because the tests read
  // shows(). The last step of 0.2 s outlasts the 0.1 s start-up latency in these profiles, so
  // loads can follow at once.
  void make(const std::string& maxProfile, const std::string& admobProfile) {
    world.emplaceService<AdMarketLedger>().keepRecords(true);
    max = std::make_unique<sdk::MaxSdk>(world, profile(maxProfile), presenter);
    admob = std::make_unique<sdk::AdmobSdk>(world, profile(admobProfile), presenter);
    max->initializeSdk();
    admob->initialize([](const sdk::AdmobInitializationStatus*) {});
    tide_test::stepSeconds(world, 0.2);
  }
  // Keeps filled ads in the order their answers arrive. A failed load adds nothing, so tests
  // assert the size of admobAds before they index it.
  void loadAdmob(const std::string& unit) {
    admob->loadInterstitialAd(
        unit, {},
        [this](std::shared_ptr<sdk::AdmobInterstitialAd> ad, std::optional<sdk::AdmobAdError>) {
          if (ad) admobAds.push_back(ad);
        });
  }
  AdMarketLedger& ledger() { return *world.service<AdMarketLedger>(); }

  // Members are destroyed in reverse order, so the ads and both SDKs go before the presenter and
  // the world they were built on.
  engine::World world;
  sdk::HeadlessAdPresenter presenter{world};
  std::unique_ptr<sdk::MaxSdk> max;
  std::unique_ptr<sdk::AdmobSdk> admob;
  std::vector<std::shared_ptr<sdk::AdmobInterstitialAd>> admobAds;
};

}  // namespace

TEST_F(AdMarketWorld, TheOracleIsTheBestAdReadyAtTheShowOnEitherNetwork) {
  make(R"({"init": {"latency": 0.1}, "defaults": {"bidMean": 6, "bidSpread": 0, "loadLatency": 1,
                    "displayFailureRate": 0, "closeAfter": 1, "user": {"seconds": 1}},
           "units": {"max-late": {"bidMean": 12, "loadLatency": 20}}})",
       R"({"init": {"latency": 0.1}, "defaults": {"bidMean": 2, "bidSpread": 0, "loadLatency": 1,
                    "displayFailureRate": 0, "closeAfter": 1, "user": {"seconds": 1}},
           "units": {"admob-hi": {"bidMean": 4}}})");
  // With no spread a bid equals its mean, so the numbers in the MAX unit names are their prices:
  // max-6 pays 6 / 1000 = 0.006.
  max->loadInterstitial("max-6");
  max->loadInterstitial("max-late");  // ready only after 20 s
  loadAdmob("admob-2");
  loadAdmob("admob-hi");
  // Two seconds cover the 1 s load of three units but not the 20 s of max-late, which therefore
  // must not count as attainable in the first two shows.
  tide_test::stepSeconds(world, 2);
  ASSERT_EQ(admobAds.size(), 2u);

  // AdMob's $2 ad is shown while MAX's $6 ad is ready: 2 of 6 attainable.
  admobAds[0]->show();
  // The simulated user leaves after 1 s, so the ad is closed before the next show; the networks
  // share one presenter.
  tide_test::stepSeconds(world, 3);
  // MAX's $6 ad while AdMob's $4 ad is ready: the shown ad was the best.
  max->showInterstitial("max-6");
  tide_test::stepSeconds(world, 20);
  // Now MAX's $12 ad is ready; AdMob's $4 ad is shown.
  admobAds[1]->show();
  tide_test::stepSeconds(world, 3);

  const auto& shows = ledger().shows();
  ASSERT_EQ(shows.size(), 3u);
  struct Expect {
    const char *network, *unit;
    double revenue;
    const char* bestUnit;
    double best;
  } expected[] = {{"admob", "admob-2", 0.002, "max-6", 0.006},
                  {"max", "max-6", 0.006, "max-6", 0.006},
                  {"admob", "admob-hi", 0.004, "max-late", 0.012}};
  double paid = 0, attainable = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shows[i].network, expected[i].network);
    EXPECT_EQ(shows[i].unit, expected[i].unit);
    EXPECT_TRUE(shows[i].displayed);
    EXPECT_NEAR(shows[i].revenue, expected[i].revenue, 1e-12);
    EXPECT_EQ(shows[i].bestUnit, expected[i].bestUnit);
    EXPECT_NEAR(shows[i].bestRevenue, expected[i].best, 1e-12);
    paid += shows[i].revenue;
    attainable += shows[i].bestRevenue;
  }
  // Paid is 0.002 + 0.006 + 0.004 = 0.012, attainable is 0.006 + 0.006 + 0.012 = 0.024, so the
  // shows earned half of what the oracle would have.
  EXPECT_NEAR(paid / attainable, 12.0 / 24.0, 1e-9);
  EXPECT_EQ(ledger().units().at({"max", "interstitial", "max-6"}).fills, 1);
}

TEST_F(AdMarketWorld, AnExpiredAdFailsToShowOnBothNetworksAndPaysNothing) {
  const char* shortLived = R"({"init": {"latency": 0.1}, "defaults": {"bidMean": 5, "bidSpread": 0,
      "loadLatency": 0.5, "displayFailureRate": 0, "lifetime": 30, "closeAfter": 1,
      "user": {"seconds": 1}}})";
  make(shortLived, shortLived);
  std::vector<std::string> events;
  max->interstitial.onAdDisplayFailed.subscribe(
      [&](const std::string&, const sdk::MaxErrorInfo& e, const sdk::MaxAdInfo&) {
        events.push_back("max failed " + e.message);
      });
  // Payments are logged next to failures so that the exact comparison of events below also proves
  // that no payment came.
  max->interstitial.onAdRevenuePaid.subscribe(
      [&](const std::string&, const sdk::MaxAdInfo&) { events.push_back("max paid"); });
  max->loadInterstitial("m");
  loadAdmob("a");
  tide_test::stepSeconds(world, 1);
  ASSERT_TRUE(max->isInterstitialReady("m"));
  ASSERT_EQ(admobAds.size(), 1u);
  admobAds[0]->onAdFullScreenContentFailed.subscribe(
      [&](const sdk::AdmobAdError& e) { events.push_back("admob failed " + e.message); });
  admobAds[0]->onAdPaid.subscribe(
      [&](const sdk::AdmobAdValue&) { events.push_back("admob paid"); });

  // The ads were ready after 0.5 s and have now waited about 30.5 s, just past their lifetime of
  // 30 s.
  tide_test::stepSeconds(world, 30);
  max->showInterstitial("m");
  admobAds[0]->show();
  tide_test::stepSeconds(world, 0.1);
  EXPECT_EQ(events, (std::vector<std::string>{"max failed Ad expired",
                                              "admob failed The ad has expired."}));
  EXPECT_FALSE(max->isInterstitialReady("m"));
  EXPECT_FALSE(presenter.presenting());
  // Refused shows are recorded as well, with their reason. Both networks still held an ad at that
  // moment, but each was past its lifetime, so the best revenue is 0.
  for (const auto& show : ledger().shows()) {
    EXPECT_FALSE(show.displayed);
    EXPECT_EQ(show.failure, "expired");
    EXPECT_EQ(show.bestRevenue, 0) << "expired ads are not attainable";
  }

  // A fresh load of the unit is ready again and shows.
  max->loadInterstitial("m");
  tide_test::stepSeconds(world, 1);
  max->showInterstitial("m");
  tide_test::stepSeconds(world, 0.1);
  EXPECT_EQ(events.back(), "max paid");
}

TEST(AdMarket, TheSameSeedGivesTheSameMarket) {
  auto run = [](std::uint64_t seed) {
    engine::World world;
    // Seeded before the SDK is built, so that no draw can come from the world's initial random
    // state.
    world.random().seed(seed);
    sdk::HeadlessAdPresenter presenter{world};
    world.emplaceService<AdMarketLedger>().keepRecords(true);
    sdk::MaxSdk max(world, profile(R"({"init": {"latency": 0.1}, "defaults": {"bidMean": 5,
        "bidSpread": 0.8, "baseFill": 0.7, "floor": 3, "loadLatency": 1, "latencyJitter": 0.5,
        "closeAfter": 0.5, "user": {"seconds": 0.5}}})"),
                    presenter);
    max.initializeSdk();
    tide_test::stepSeconds(world, 0.2);
    std::vector<double> paid;
    // A round leaves no work for the next: a load takes at most 1 * 1.5 = 1.5 s of the first 2 s,
    // and a shown ad closes after 0.5 s of the second. Rounds without a fill skip the show and add
    // nothing to the list.
    for (int i = 0; i < 40; ++i) {
      max.loadInterstitial("u");
      tide_test::stepSeconds(world, 2);
      if (max.isInterstitialReady("u")) max.showInterstitial("u");
      tide_test::stepSeconds(world, 2);
    }
    for (const auto& show : world.service<AdMarketLedger>()->shows()) paid.push_back(show.revenue);
    return paid;
  };
  const auto a = run(11);
  // Guards the comparison below, since two empty lists would be equal as well.
  EXPECT_GT(a.size(), 5u);
  EXPECT_EQ(a, run(11));
  EXPECT_NE(a, run(12));
}

// Outside the simulator the ledger keeps its tallies only, so a long game does not grow it.
TEST(AdMarket, TheLedgerKeepsShowsOnlyWhenAsked) {
  for (bool keep : {false, true}) {
    AdMarketLedger ledger;
    ledger.keepRecords(keep);
    for (int i = 0; i < 3; ++i) {
      // The record returned by show() must be usable whether or not records are kept, because
      // displayed() and failed() take it to update the tallies.
      auto& show = ledger.show("max", "interstitial", "unit", i, i);
      ledger.displayed(show, 0.01);
    }
    ledger.failed(ledger.show("max", "interstitial", "unit", 4, 4), "expired");
    ledger.paid("admob", "banner", "strip", 0.001, 5);
    const auto& tally = ledger.units().at({"max", "interstitial", "unit"});
    // Three displayed shows at 0.01 give 0.03; the failed fourth show adds neither an impression
    // nor revenue.
    EXPECT_EQ(tally.impressions, 3) << keep;
    EXPECT_DOUBLE_EQ(tally.revenue, 0.03) << keep;
    EXPECT_EQ(ledger.units().at({"admob", "banner", "strip"}).impressions, 1) << keep;
    // The four shows include the failed one. The banner was paid without a show, so it stands
    // alone in impressions().
    EXPECT_EQ(ledger.shows().size(), keep ? 4u : 0u);
    EXPECT_EQ(ledger.impressions().size(), keep ? 1u : 0u);
  }
}
