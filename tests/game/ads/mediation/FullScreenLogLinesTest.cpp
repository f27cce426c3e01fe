// The log lines of the interstitial and rewarded paths of the MAX managers and the AdMob
// waterfall, word for word: the two formats share their handlers, and only these texts tell them
// apart in the log.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/game/ads/AdsTestWorld.h"

namespace {

const char* kMaxBoth =
    R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 1, "loadLatency": 1, "revenue": 0.004,
        "closeAfter": 2, "networkName": "Mintegral", "user": {"action": "watch", "seconds": 3}}})";

std::string mode0() {
  return R"({"typeMediation": 0, "maxSDKKey": "key", "idFA": "max-fa", "idRW": "max-rw",
             "idBN": "max-bn", "idOpenAds": "max-oa", "idBNAdmob": "admob-bn",
             "idOpenAdsAdmob": "admob-oa", "valueAdd": 0.5,
             "listIDAddValueFA": [{"id": "fa-5", "value": 5}],
             "listIDAddValueRW": [{"id": "rw-6", "value": 6}]})";
}

bool logged(AdsTestWorld& t, engine::LogLevel level, const std::string& text) {
  for (const auto& l : t.world.log().history())
    if (l.level == level && l.text == text) return true;
  return false;
}

bool loggedStarting(AdsTestWorld& t, engine::LogLevel level, const std::string& head) {
  for (const auto& l : t.world.log().history())
    if (l.level == level && l.text.rfind(head, 0) == 0) return true;
  return false;
}

// One MAX event raised and the line it must log (empty: none may start with `silent`).
struct MaxCase {
  std::function<void(sdk::MaxSdk&)> raise;
  std::string line;
  std::string silent;
};

std::vector<MaxCase> maxCases() {
  using sdk::MaxErrorCode;
  const sdk::MaxAdInfo info{"max-fa", "INTER", "Mintegral", "", 0.004};
  const sdk::MaxErrorInfo noFill{MaxErrorCode::NoFill, "no fill"};
  const sdk::MaxErrorInfo notReady{MaxErrorCode::FullscreenAdNotReady, "not ready"};
  std::vector<MaxCase> cases = {
      {[=](sdk::MaxSdk& m) { m.interstitial.onAdLoaded.raise("max-fa", info); }, "",
       "Interstitial loaded"},
      {[=](sdk::MaxSdk& m) { m.interstitial.onAdLoadFailed.raise("max-fa", noFill); },
       "Interstitial failed to load with error code: NoFill", ""},
      {[=](sdk::MaxSdk& m) { m.interstitial.onAdDisplayFailed.raise("max-fa", notReady, info); },
       "Interstitial failed to display with error code: FullscreenAdNotReady", ""},
      {[=](sdk::MaxSdk& m) { m.interstitial.onAdDisplayed.raise("max-fa", info); }, "",
       "Interstitial displayed"},
      {[=](sdk::MaxSdk& m) { m.interstitial.onAdClicked.raise("max-fa", info); }, "",
       "Interstitial clicked"},
      {[=](sdk::MaxSdk& m) { m.interstitial.onAdHidden.raise("max-fa", info); },
       "Interstitial dismissed", ""},
      {[=](sdk::MaxSdk& m) { m.rewarded.onAdLoaded.raise("max-rw", info); }, "Rewarded ad loaded",
       ""},
      {[=](sdk::MaxSdk& m) { m.rewarded.onAdLoadFailed.raise("max-rw", noFill); },
       "Rewarded ad failed to load with error code: NoFill", ""},
      {[=](sdk::MaxSdk& m) { m.rewarded.onAdDisplayFailed.raise("max-rw", notReady, info); },
       "Rewarded ad failed to display with error code: FullscreenAdNotReady", ""},
      {[=](sdk::MaxSdk& m) { m.rewarded.onAdDisplayed.raise("max-rw", info); },
       "Rewarded ad displayed", ""},
      {[=](sdk::MaxSdk& m) { m.rewarded.onAdClicked.raise("max-rw", info); }, "Rewarded ad clicked",
       ""},
      {[=](sdk::MaxSdk& m) { m.rewarded.onAdHidden.raise("max-rw", info); },
       "Rewarded ad dismissed", ""},
  };
  return cases;
}

void expectMaxLines(AdsTestWorld& t) {
  for (const MaxCase& c : maxCases()) {
    SCOPED_TRACE(c.line.empty() ? "no '" + c.silent + "'" : c.line);
    t.world.log().clearHistory();
    c.raise(*t.max);
    t.frame();
    if (c.line.empty())
      EXPECT_FALSE(loggedStarting(t, engine::LogLevel::Info, c.silent));
    else
      EXPECT_TRUE(logged(t, engine::LogLevel::Info, c.line));
  }
}

// AdMob's own events raised on a loaded interstitial and rewarded ad, each line under the
// format's name.
void expectAdmobLines(AdsTestWorld& t, std::shared_ptr<sdk::AdmobFullScreenAd> interstitial,
                      std::shared_ptr<sdk::AdmobFullScreenAd> rewarded) {
  const std::shared_ptr<sdk::AdmobFullScreenAd> ads[] = {std::move(interstitial),
                                                         std::move(rewarded)};
  const char* names[] = {"Interstitial ad", "Rewarded ad"};
  for (int k = 0; k < 2; ++k) {
    sdk::AdmobFullScreenAd& ad = *ads[k];
    const std::string name = names[k];
    const struct {
      std::function<void()> raise;
      engine::LogLevel level;
      std::string line;
    } cases[] = {
        {[&] { ad.onAdImpressionRecorded.raise(); }, engine::LogLevel::Info,
         name + " recorded an impression."},
        {[&] { ad.onAdClicked.raise(); }, engine::LogLevel::Info, name + " was clicked."},
        {[&] { ad.onAdFullScreenContentOpened.raise(); }, engine::LogLevel::Info,
         name + " full screen content opened."},
        {[&] { ad.onAdFullScreenContentClosed.raise(); }, engine::LogLevel::Info,
         name + " full screen content closed."},
        {[&] {
           ad.onAdFullScreenContentFailed.raise(sdk::AdmobAdError{3, "broken"});
         },
         engine::LogLevel::Error,
         name + " failed to open full screen content with error : Code: 3, Message: broken"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      t.world.log().clearHistory();
      c.raise();
      t.frame();
      EXPECT_TRUE(logged(t, c.level, c.line));
    }
  }
}

}  // namespace

TEST(FullScreenLogLines, MaxEventsOfBothFormatsInModeOne) {
  AdsTestWorld t;
  t.start(AdsTestWorld::mediation(), 3);
  ASSERT_NE(t.ads.maxMediation, nullptr);
  expectMaxLines(t);
}

TEST(FullScreenLogLines, MaxAndAdmobEventsOfBothFormatsInModeZero) {
  AdsTestWorld t(kMaxBoth, AdsTestWorld::kAdmobFills);
  t.start(mode0(), 3);
  AdmobVsMaxMediationManager& m = *t.ads.admobVsMaxMediationManager;
  ASSERT_TRUE(m.isInit);
  // The loads at the start: AdMob's after MAX's, the rewarded one announced.
  EXPECT_TRUE(loggedStarting(t, engine::LogLevel::Info, "Interstitial ad loaded with response : "));
  EXPECT_TRUE(loggedStarting(t, engine::LogLevel::Info, "Rewarded ad loaded with response : "));
  EXPECT_TRUE(logged(t, engine::LogLevel::Info, "Loading the rewarded ad."));
  expectMaxLines(t);

  // AdMob's own events on the ads it loaded, each format under its name.
  t.run(3);  // the reloads after the MAX events above are done
  ASSERT_TRUE(m.interstitialAd && m._rewardedAd);
  expectAdmobLines(t, m.interstitialAd, m._rewardedAd);
}

TEST(FullScreenLogLines, AdmobEventsOfBothFormatsOfTheWaterfall) {
  AdsTestWorld t(R"({"init": {"outcome": "silent"}})", AdsTestWorld::kAdmobFills);
  t.start(AdsTestWorld::mediation(R"("dataAdmobAutoFloorFA": {"idHi": "fa-hi"},
                                     "dataAdmobAutoFloorRW": {"idHi": "rw-hi"})"),
          3);
  AdmobAutoFloorManager& m = *t.ads.admobAutoFloorManager;
  EXPECT_TRUE(loggedStarting(t, engine::LogLevel::Info, "Interstitial ad loaded with response : "));
  EXPECT_TRUE(loggedStarting(t, engine::LogLevel::Info, "Rewarded ad loaded with response : "));
  EXPECT_TRUE(logged(t, engine::LogLevel::Info, "Loading the rewarded ad."));
  ASSERT_TRUE(m.interstitialAd && m._rewardedAd);
  expectAdmobLines(t, m.interstitialAd, m._rewardedAd);
}

TEST(FullScreenLogLines, AdmobLoadsThatFailInModeZero) {
  AdsTestWorld t(kMaxBoth, AdsTestWorld::kNeverFills);
  t.start(mode0(), 3);
  EXPECT_TRUE(loggedStarting(t, engine::LogLevel::Error,
                             "interstitial ad failed to load an ad with error : "));
  EXPECT_TRUE(
      loggedStarting(t, engine::LogLevel::Error, "Rewarded ad failed to load an ad with error : "));
}
