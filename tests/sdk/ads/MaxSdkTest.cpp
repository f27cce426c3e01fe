/*
 * Runs the simulated MAX SDK through initialisation, loads, full-screen shows, banners and the
 * consent flow. Unlike AdMob's events, which belong to an ad object, these hang on the SDK by
 * format and carry the unit id, so make() subscribes once and a shared log collects what happens.
 * Tests step the world to let answers arrive, clear the log between phases, and compare it whole,
 * which fixes the order of events and rules out extra ones. The AdEvent class that carries these
 * events has a test of its own here.
 */
#include "sdk/ads/MaxSdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "sdk/ads/HeadlessAdPresenter.h"
#include "tests/support/Stepping.h"

using sdk::AdNetworkProfile;
using sdk::MaxAdInfo;
using sdk::MaxErrorCode;
using sdk::MaxErrorInfo;
using sdk::MaxSdk;

namespace {

class MaxSdkTest : public ::testing::Test {
 protected:
  // Subscribes before anything is initialised, so the log misses no answer. A second call replaces
  // the SDK and its subscriptions but keeps the log, so loops over several profiles clear it
  // themselves.
  void make(const std::string& profile) {
    auto p = AdNetworkProfile::fromText(profile);
    ASSERT_TRUE(p) << profile;
    max = std::make_unique<MaxSdk>(world, *p, presenter);
    // The inner handlers copy the format tag, because record's parameter is gone when the events
    // fire. lastInfo is updated by loads and payments, not by displays or closings.
    auto record = [this](sdk::MaxFullScreenEvents& e, std::string f) {
      e.onAdLoaded.subscribe([this, f](const std::string& u, const MaxAdInfo& i) {
        log.push_back(f + " loaded " + u);
        lastInfo = i;
      });
      e.onAdLoadFailed.subscribe([this, f](const std::string& u, const MaxErrorInfo& err) {
        log.push_back(f + " loadFailed " + u + " " + std::string(sdk::maxErrorCodeName(err.code)));
      });
      e.onAdDisplayed.subscribe(
          [this, f](const std::string&, const MaxAdInfo&) { log.push_back(f + " displayed"); });
      e.onAdDisplayFailed.subscribe(
          [this, f](const std::string&, const MaxErrorInfo& err, const MaxAdInfo&) {
            log.push_back(f + " displayFailed " + std::string(sdk::maxErrorCodeName(err.code)));
          });
      e.onAdHidden.subscribe(
          [this, f](const std::string&, const MaxAdInfo&) { log.push_back(f + " hidden"); });
      e.onAdRevenuePaid.subscribe([this, f](const std::string&, const MaxAdInfo& i) {
        log.push_back(f + " revenue");
        lastInfo = i;
      });
    };
    record(max->interstitial, "FA");
    record(max->rewarded, "RW");
    record(max->appOpen, "OA");
    max->rewarded.onAdReceivedReward.subscribe(
        [this](const std::string&, const sdk::MaxReward&, const MaxAdInfo&) {
          log.push_back("RW reward");
        });
    // Banners log payments alone; a banner that loads or refreshes while hidden leaves no trace in
    // the log.
    max->banner.onAdRevenuePaid.subscribe([this](const std::string&, const MaxAdInfo& i) {
      log.push_back("BN revenue");
      lastInfo = i;
    });
    max->onSdkInitialized.subscribe([this](const sdk::MaxSdkConfiguration& c) {
      log.push_back(c.isSuccessfullyInitialized ? "init ok" : "init failed");
    });
  }
  // One second covers the start-up latencies of the profiles that use it, at most 0.5 s. The
  // answer stays in the log, so most tests clear it before their own checks.
  void start() {
    max->initializeSdk();
    tide_test::stepSeconds(world, 1);
  }

  engine::World world;
  sdk::HeadlessAdPresenter presenter{world};
  std::unique_ptr<MaxSdk> max;
  std::vector<std::string> log;
  MaxAdInfo lastInfo;
};

// Timings that the steps in the tests rely on: start-up 0.5 s, load 2 s, and a user who watches
// for 4 s, beyond the 3 s of closeAfter.
const char* kFilling = R"({"init": {"latency": 0.5, "consentGeography": "GDPR"},
  "defaults": {"fillRate": 1, "loadLatency": 2, "revenue": 0.0035, "closeAfter": 3, "networkName": "Vungle",
               "user": {"action": "watch", "seconds": 4}}})";

}  // namespace

TEST_F(MaxSdkTest, StartUpAnswersLaterWithTheProfilesOutcome) {
  struct Case {
    const char* outcome;
    std::vector<std::string> expected;
    bool initialized;
  };
  const Case cases[] = {
      {"success", {"init ok"}, true}, {"failure", {"init failed"}, false}, {"silent", {}, false}};
  for (const auto& c : cases) {
    log.clear();
    make(std::string(R"({"init": {"latency": 2, "consentGeography": "GDPR", "outcome": ")") +
         c.outcome + "\"}}");
    max->initializeSdk();
    EXPECT_TRUE(log.empty()) << c.outcome << ": answered inside the call";
    // 1.9 s stops just short of the 2 s latency; the 60 s that follow give even the silent case
    // ample time to answer by mistake.
    tide_test::stepSeconds(world, 1.9);
    EXPECT_TRUE(log.empty()) << c.outcome << ": answered before its latency";
    tide_test::stepSeconds(world, 60);
    EXPECT_EQ(log, c.expected) << c.outcome;
    EXPECT_EQ(max->isInitialized(), c.initialized) << c.outcome;
  }
  // The last SDK was the silent one. Its profile says GDPR, but the configuration stays Unknown
  // because start-up never answered.
  EXPECT_EQ(max->sdkConfiguration().consentFlowUserGeography,
            sdk::ConsentFlowUserGeography::Unknown);
}

TEST_F(MaxSdkTest, EveryInitialisationIsAnswered) {
  struct Case {
    const char* outcome;
    std::vector<std::string> expected;
  };
  // A second call while the first is in flight shares its answer; a call after the answer
  // gets one of its own: the configuration again, or a new attempt after a failure.
  const Case cases[] = {{"success", {"init ok", "init ok"}},
                        {"failure", {"init failed", "init failed"}},
                        {"silent", {}}};
  for (const auto& c : cases) {
    log.clear();
    make(std::string(R"({"init": {"latency": 0.5, "outcome": ")") + c.outcome + "\"}}");
    max->initializeSdk();
    max->initializeSdk();
    // The first two calls yield one answer and the third another, so three calls leave two log
    // entries.
    tide_test::stepSeconds(world, 1);
    max->initializeSdk();
    tide_test::stepSeconds(world, 1);
    EXPECT_EQ(log, c.expected) << c.outcome;
    // Calls are counted even when they share an answer. The count is 3 for each case because
    // make() builds a new SDK.
    EXPECT_EQ(max->initializeCalls(), 3);
  }
}

TEST(AdEvent, AnOwnersHandlerSubscribedAgainReplacesItsEarlierOne) {
  sdk::AdEvent<int> event;
  std::vector<std::string> calls;
  // Owners are told apart by address; the integers serve as keys and their values do not matter.
  int owner = 0, other = 0;
  event.subscribe([&](int v) { calls.push_back("plain " + std::to_string(v)); });
  event.subscribeFor(&owner, [&](int v) { calls.push_back("first " + std::to_string(v)); });
  event.subscribeFor(&other, [&](int v) { calls.push_back("other " + std::to_string(v)); });
  const int id =
      event.subscribeFor(&owner, [&](int v) { calls.push_back("again " + std::to_string(v)); });
  event.raise(1);
  // The replacement takes over the place of the handler it replaces: "again" runs before "other"
  // although it was subscribed later.
  EXPECT_EQ(calls, (std::vector<std::string>{"plain 1", "again 1", "other 1"}));
  // The id returned for the replacement removes it, and the replaced handler does not come back.
  event.unsubscribe(id);
  calls.clear();
  event.raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"plain 2", "other 2"}));
}

TEST_F(MaxSdkTest, LoadsAnswerAfterTheirLatencyAndFailBeforeStartUp) {
  make(kFilling);
  max->loadInterstitial("fa");
  tide_test::stepSeconds(world, 0.1);
  // Refused for want of start-up, and within 0.1 s rather than after the 2 s load latency.
  EXPECT_EQ(log, (std::vector<std::string>{"FA loadFailed fa SdkNotInitialized"}));
  log.clear();

  start();
  ASSERT_EQ(log, (std::vector<std::string>{"init ok"}));
  EXPECT_EQ(max->sdkConfiguration().consentFlowUserGeography, sdk::ConsentFlowUserGeography::Gdpr);
  log.clear();
  max->loadInterstitial("fa");
  max->loadInterstitial("fa");  // already in flight: one answer only
  // 1.9 s and then 0.2 s bracket the 2 s latency, so the answer must come neither early nor late.
  tide_test::stepSeconds(world, 1.9);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(max->isInterstitialReady("fa"));
  tide_test::stepSeconds(world, 0.2);
  EXPECT_EQ(log, (std::vector<std::string>{"FA loaded fa"}));
  EXPECT_TRUE(max->isInterstitialReady("fa"));
  // Readiness is kept per format: the same unit id loaded as an interstitial is not a ready
  // rewarded ad.
  EXPECT_FALSE(max->isRewardedAdReady("fa"));
  EXPECT_EQ(lastInfo.adUnitIdentifier, "fa");
  EXPECT_EQ(lastInfo.adFormat, "INTER");
  EXPECT_EQ(lastInfo.networkName, "Vungle");
  EXPECT_DOUBLE_EQ(lastInfo.revenue, 0.0035);
}

TEST_F(MaxSdkTest, UnfilledAndEmptyUnitLoadsFail) {
  make(R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 1},
           "units": {"dry": {"fillRate": 0}}})");
  start();
  log.clear();
  max->loadRewardedAd("dry");
  max->loadAppOpenAd("");
  tide_test::stepSeconds(world, 1.5);
  // The app-open load was requested second but is answered first, since an invalid unit id does
  // not wait for the 1 s load latency.
  EXPECT_EQ(log, (std::vector<std::string>{"OA loadFailed  InvalidAdUnitId",
                                           "RW loadFailed dry NoFill"}));
  // A load counts as a request even when it is refused.
  EXPECT_EQ(max->loadRequests("rewarded"), 1);
  EXPECT_EQ(max->loadRequests("appopen"), 1);
}

TEST_F(MaxSdkTest, WatchedRewardedAdRewardsThenHides) {
  make(kFilling);
  start();
  max->loadRewardedAd("rw");
  // Start-up is complete, so 2.5 s is enough for the 2 s load.
  tide_test::stepSeconds(world, 2.5);
  log.clear();
  max->showRewardedAd("rw");
  EXPECT_TRUE(log.empty()) << "events raised inside the show call";
  // The presenter takes the ad inside the call while its events wait for the next step, so a
  // caller may see presenting() turn true before onAdDisplayed.
  EXPECT_TRUE(presenter.presenting());
  EXPECT_FALSE(max->isRewardedAdReady("rw")) << "a shown ad is used up";
  tide_test::stepSeconds(world, 0.1);
  // Revenue is paid on display, not on completion.
  EXPECT_EQ(log, (std::vector<std::string>{"RW displayed", "RW revenue"}));
  // Together with the 0.1 s above this passes the 4 s the user watches; the reward must come
  // before the ad is hidden.
  tide_test::stepSeconds(world, 4);
  EXPECT_EQ(log,
            (std::vector<std::string>{"RW displayed", "RW revenue", "RW reward", "RW hidden"}));
  EXPECT_FALSE(presenter.presenting());
  ASSERT_EQ(presenter.presented().size(), 1u);
  EXPECT_EQ(presenter.presented()[0].format, "rewarded");
  EXPECT_EQ(presenter.presented()[0].network, "max");
}

TEST_F(MaxSdkTest, RewardedAdClosedEarlyGivesNoReward) {
  make(R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0, "closeAfter": 5,
           "user": {"action": "closeEarly", "seconds": 2}}})");
  start();
  max->loadRewardedAd("rw");
  tide_test::stepSeconds(world, 0.1);
  log.clear();
  max->showRewardedAd("rw");
  tide_test::stepSeconds(world, 2.1);
  // The user leaves after 2 s of the 5 s needed for the reward. The impression was already paid,
  // so just the reward is missing.
  EXPECT_EQ(log, (std::vector<std::string>{"RW displayed", "RW revenue", "RW hidden"}));
}

TEST_F(MaxSdkTest, ShowsThatCannotDisplayAnswerDisplayFailed) {
  make(R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0, "closeAfter": 1},
           "units": {"broken": {"displayFailureRate": 1}}})");
  start();
  max->loadInterstitial("broken");
  max->loadInterstitial("fa");
  max->loadAppOpenAd("oa");
  tide_test::stepSeconds(world, 0.1);
  log.clear();

  // Two different refusals: without a loaded ad the code is FullscreenAdNotReady, while a loaded
  // ad that breaks on display gives AdDisplayFailed.
  max->showInterstitial("never-loaded");
  max->showInterstitial("broken");
  tide_test::stepSeconds(world, 0.05);
  EXPECT_EQ(log, (std::vector<std::string>{"FA displayFailed FullscreenAdNotReady",
                                           "FA displayFailed AdDisplayFailed"}));
  EXPECT_FALSE(presenter.presenting());
  // A failed display uses up the ad, so the unit has to be loaded again. A refusal because another
  // ad is showing does not, as the end of this test checks.
  EXPECT_FALSE(max->isInterstitialReady("broken"));

  log.clear();
  max->showInterstitial("fa");
  max->showAppOpenAd("oa");  // one full-screen ad at a time
  tide_test::stepSeconds(world, 0.05);
  EXPECT_EQ(log, (std::vector<std::string>{"FA displayed", "FA revenue",
                                           "OA displayFailed FullscreenAdAlreadyShowing"}));
  EXPECT_TRUE(max->isAppOpenAdReady("oa")) << "a refused show keeps the ad";
}

TEST_F(MaxSdkTest, BannerIsCreatedHiddenAndPaysWhenShownFilled) {
  make(
      R"({"init": {"latency": 0}, "formats": {"banner": {"fillRate": 1, "loadLatency": 1, "revenue": 0.0002,
           "refreshSeconds": 30}}})");
  start();
  max->showBanner("bn");  // never created: nothing
  EXPECT_FALSE(presenter.stripVisible("max:banner:bn"));
  max->createBanner("bn", sdk::MaxBannerPosition::BottomCenter);
  // Extra parameters are stored by unit and key and read back unchanged.
  max->setBannerExtraParameter("bn", "adaptive_baner", "true");
  EXPECT_EQ(max->bannerExtraParameter("bn", "adaptive_baner"), "true");
  log.clear();
  // Long enough for the 1 s load, so what holds back the payment is that the banner is hidden, not
  // that it is unfilled.
  tide_test::stepSeconds(world, 1.5);
  EXPECT_TRUE(log.empty()) << "a hidden banner pays nothing";
  max->showBanner("bn");
  EXPECT_TRUE(presenter.stripVisible("max:banner:bn"));
  tide_test::stepSeconds(world, 0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"BN revenue"}));
  EXPECT_EQ(lastInfo.adFormat, "BANNER");
  max->hideBanner("bn");
  // The payment belongs to the fill, not to the act of showing, so toggling visibility earns
  // nothing more.
  max->showBanner("bn");  // same fill: no second impression
  tide_test::stepSeconds(world, 0.1);
  EXPECT_EQ(log.size(), 1u);
  // With refreshSeconds at 30, a step of 31 s brings one new fill, and the count goes from 1 to 2.
  tide_test::stepSeconds(world, 31);  // refreshed while shown: a new impression
  EXPECT_EQ(log.size(), 2u);
  max->hideBanner("bn");
  EXPECT_FALSE(presenter.stripVisible("max:banner:bn"));
}

TEST_F(MaxSdkTest, ConsentFlowCompletesLater) {
  make(R"({"init": {"latency": 0, "consentLatency": 1}})");
  int done = 0;
  std::optional<sdk::ConsentService::CmpError> error;
  // Works without initializeSdk(). The callback comes after the 1 s consentLatency, and an empty
  // error means that the flow succeeded.
  max->cmpService().showCmpForExistingUser([&](const auto& e) {
    ++done;
    error = e;
  });
  EXPECT_TRUE(max->cmpService().showing());
  EXPECT_EQ(done, 0);
  tide_test::stepSeconds(world, 1.1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(error);
  EXPECT_EQ(max->cmpService().shownCount(), 1);
}

TEST_F(MaxSdkTest, DestroyedSdkRaisesNothingLater) {
  make(kFilling);
  max->initializeSdk();
  // Destroyed while its start-up answer is still 0.5 s away. The world lives on and is stepped
  // past that moment, so pending work must not reach the destroyed SDK or the log.
  max.reset();
  tide_test::stepSeconds(world, 3);
  EXPECT_TRUE(log.empty());
}
