/*
 * Runs the simulated AdMob SDK through start-up, loads, shows, banners and native ads. A test
 * builds the SDK from an inline profile with make(), starts it with start(), and then steps the
 * world, because answers and events arrive during steps and not inside the call that caused them.
 * Handlers write short strings to a log, and comparing the whole log checks which events came, in
 * which order, and that no others did. Revenue in the profiles is in dollars, while paid events
 * carry micros, millionths of a dollar.
 */
#include "sdk/ads/AdmobSdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "sdk/ads/HeadlessAdPresenter.h"
#include "tests/support/Stepping.h"

using sdk::AdmobAdError;
using sdk::AdmobSdk;
using sdk::AdNetworkProfile;

namespace {

class AdmobSdkTest : public ::testing::Test {
 protected:
  // May be called again within a test to replace the SDK on the same world and presenter.
  // ASSERT_TRUE leaves only this helper, so a profile that fails to parse does not end the calling
  // test by itself.
  void make(const std::string& profile) {
    auto p = AdNetworkProfile::fromText(profile);
    ASSERT_TRUE(p) << profile;
    admob = std::make_unique<AdmobSdk>(world, *p, presenter);
  }
  // Steps just 0.1 s, so it suits profiles whose start-up latency is shorter; the ones that use it
  // have 0.
  void start() {
    admob->initialize([](const sdk::AdmobInitializationStatus*) {});
    tide_test::stepSeconds(world, 0.1);
    ASSERT_TRUE(admob->initialized());
  }
  // Accepts any ad type that has these five events. Subscribe before show(), or the first events
  // go unlogged. The handlers keep their own copy of the tag but write to the fixture's log.
  template <class Ad>
  void watch(Ad& ad, const std::string& tag) {
    ad.onAdFullScreenContentOpened.subscribe([this, tag] { log.push_back(tag + " opened"); });
    ad.onAdImpressionRecorded.subscribe([this, tag] { log.push_back(tag + " impression"); });
    ad.onAdPaid.subscribe([this, tag](const sdk::AdmobAdValue& v) {
      log.push_back(tag + " paid " + std::to_string(v.value) + " " + v.currencyCode);
    });
    ad.onAdFullScreenContentClosed.subscribe([this, tag] { log.push_back(tag + " closed"); });
    ad.onAdFullScreenContentFailed.subscribe(
        [this, tag](const AdmobAdError&) { log.push_back(tag + " failed"); });
  }

  engine::World world;
  sdk::HeadlessAdPresenter presenter{world};
  std::unique_ptr<AdmobSdk> admob;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(AdmobSdkTest, StartUpDeliversAStatusOrNullOrNothing) {
  struct Case {
    const char* outcome;
    int answers;
    bool status;
  };
  // A failure is still an answer: the callback runs with a null status. Silence means it never
  // runs, so 30 s, far beyond the 1 s latency, must pass without a call.
  for (const Case& c :
       {Case{"success", 1, true}, Case{"failure", 1, false}, Case{"silent", 0, false}}) {
    make(std::string(R"({"init": {"latency": 1, "outcome": ")") + c.outcome + "\"}}");
    int answers = 0;
    bool status = false;
    admob->initialize([&](const sdk::AdmobInitializationStatus* s) {
      ++answers;
      status = s != nullptr;
    });
    // Nothing may be delivered inside initialize() itself.
    EXPECT_EQ(answers, 0) << c.outcome;
    tide_test::stepSeconds(world, 30);
    EXPECT_EQ(answers, c.answers) << c.outcome;
    EXPECT_EQ(status, c.status) << c.outcome;
    EXPECT_EQ(admob->initialized(), c.status) << c.outcome;
  }
}

TEST_F(AdmobSdkTest, LoadsAnswerAnAdOrAnErrorAndRecordTheirOrder) {
  make(R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 1},
           "units": {"dry": {"fillRate": 0}}})");
  std::vector<std::string> answers;
  // Builds a load callback that notes the tag and whichever of ad and error it was given, so an
  // answer with both or with neither would show up in the text.
  auto note = [&](const std::string& tag) {
    return [&answers, tag](std::shared_ptr<sdk::AdmobInterstitialAd> ad,
                           std::optional<AdmobAdError> e) {
      answers.push_back(tag + (ad ? " ad" : "") + (e ? " error" : ""));
    };
  };
  // Sent before start-up, so it is refused within 0.05 s rather than after the 1 s load latency.
  admob->loadInterstitialAd("early", {}, note("early"));
  tide_test::stepSeconds(world, 0.05);
  EXPECT_EQ(answers, (std::vector<std::string>{"early error"}));
  start();
  answers.clear();
  admob->loadInterstitialAd("good", {}, note("good"));
  admob->loadInterstitialAd("dry", {}, note("dry"));
  admob->loadInterstitialAd("", {}, note("empty"));
  // Half a second separates the two kinds of failure: a bad unit id is refused promptly, while a
  // missing fill is reported only after the load latency, together with the good ad.
  tide_test::stepSeconds(world, 0.5);
  EXPECT_EQ(answers, (std::vector<std::string>{"empty error"}));
  tide_test::stepSeconds(world, 0.6);
  EXPECT_EQ(answers, (std::vector<std::string>{"empty error", "good ad", "dry error"}));
  // Requests are listed in call order and include the refused ones, unlike the answers above.
  EXPECT_EQ(admob->loadRequests("interstitial"),
            (std::vector<std::string>{"early", "good", "dry", ""}));
}

TEST_F(AdmobSdkTest, RewardedShowPaysInMicrosRewardsThenCloses) {
  make(R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0, "revenue": 0.0015,
           "closeAfter": 2, "user": {"action": "watch", "seconds": 3}}})");
  start();
  std::shared_ptr<sdk::AdmobRewardedAd> ad;
  admob->loadRewardedAd("rw", {}, [&](auto a, auto) { ad = a; });
  tide_test::stepSeconds(world, 0.05);
  ASSERT_TRUE(ad);
  watch(*ad, "RW");
  EXPECT_TRUE(ad->canShowAd());
  EXPECT_FALSE(ad->getResponseInfo().toString().empty());
  ad->show([&](const sdk::AdmobReward&) { log.push_back("RW earned"); });
  // The ad is used up by the call itself, before any event has been raised.
  EXPECT_FALSE(ad->canShowAd());
  EXPECT_TRUE(log.empty());
  // The user watches for 3 s, past the 2 s of closeAfter, so the reward is earned before the ad
  // closes. The payment is 0.0015 * 1,000,000 = 1500 micros.
  tide_test::stepSeconds(world, 3.1);
  EXPECT_EQ(log, (std::vector<std::string>{"RW opened", "RW impression", "RW paid 1500 USD",
                                           "RW earned", "RW closed"}));
  log.clear();
  // The handlers from watch() are still attached, so a second show reports its failure through the
  // same log, and the new reward callback is not called.
  ad->show([&](const sdk::AdmobReward&) { log.push_back("again"); });
  tide_test::stepSeconds(world, 0.05);
  EXPECT_EQ(log, (std::vector<std::string>{"RW failed"}));
}

TEST_F(AdmobSdkTest, DisplayFailureAndDestroyedAds) {
  // The broken unit fills, so its load succeeds; the failure comes at the show.
  make(R"({"init": {"latency": 0}, "defaults": {"fillRate": 1, "loadLatency": 0},
           "units": {"broken": {"displayFailureRate": 1}}})");
  start();
  std::shared_ptr<sdk::AdmobInterstitialAd> broken, gone;
  admob->loadInterstitialAd("broken", {}, [&](auto a, auto) { broken = a; });
  admob->loadInterstitialAd("gone", {}, [&](auto a, auto) { gone = a; });
  tide_test::stepSeconds(world, 0.05);
  ASSERT_TRUE(broken && gone);
  watch(*broken, "broken");
  watch(*gone, "gone");
  broken->show();
  // Our shared_ptr keeps the object alive after destroy(), so calling show() on it is valid. It
  // stays silent: not even a failed event is raised.
  gone->destroy();
  EXPECT_FALSE(gone->canShowAd());
  gone->show();
  tide_test::stepSeconds(world, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"broken failed"}));
  // Neither ad may have reached the presenter, the broken one included.
  EXPECT_TRUE(presenter.presented().empty());
}

TEST_F(AdmobSdkTest, BannerRequestsKeepTheirExtrasAndPayWhenVisible) {
  make(
      R"({"init": {"latency": 0}, "formats": {"banner": {"fillRate": 1, "loadLatency": 1, "revenue": 0.0002}}})");
  start();
  auto view =
      admob->createBannerView("bn", sdk::AdmobAdSize::Banner(), sdk::AdmobAdPosition::Bottom);
  int loaded = 0, paid = 0;
  view->onBannerAdLoaded.subscribe([&] { ++loaded; });
  view->onAdPaid.subscribe([&](const sdk::AdmobAdValue& v) {
    ++paid;
    EXPECT_EQ(v.value, 200);
  });
  // Hidden before the load, to separate filling from paying: the load still completes after 1 s,
  // but the impression waits until the strip is visible.
  view->hide();
  view->loadAd(sdk::AdmobRequest{{{"collapsible", "bottom"}}});
  tide_test::stepSeconds(world, 1.1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(paid, 0);
  EXPECT_FALSE(presenter.stripVisible("admob:banner:bn"));
  view->show();
  // Visibility changes inside show(), whereas the payment needs a step. It is 0.0002 * 1,000,000 =
  // 200 micros.
  EXPECT_TRUE(presenter.stripVisible("admob:banner:bn"));
  tide_test::stepSeconds(world, 0.05);
  EXPECT_EQ(paid, 1);
  ASSERT_EQ(view->requests().size(), 1u);
  EXPECT_EQ(view->requests()[0].extras.at("collapsible"), "bottom");
  view->destroy();
  EXPECT_FALSE(presenter.stripVisible("admob:banner:bn"));
  // The view object is still held here, so it is destroy() that must end the refresh cycle, not
  // the release of the pointer.
  tide_test::stepSeconds(world, 40);
  EXPECT_EQ(loaded, 1) << "a destroyed view stops refreshing";
}

TEST_F(AdmobSdkTest, NativeNoFillAnswersAsTheProfileSays) {
  make(R"({"init": {"latency": 0}, "defaults": {"loadLatency": 0},
           "units": {"err": {"fillRate": 0}, "empty": {"fillRate": 0, "noFillAnswer": "empty"},
                     "ok": {"fillRate": 1, "revenue": 0.001}}})");
  start();
  std::vector<std::string> answers;
  std::shared_ptr<sdk::AdmobNativeOverlayAd> ok;
  // The unit "empty" has noFillAnswer set, so its callback gets neither ad nor error; a caller
  // that handles just those two cases would wait forever.
  for (const char* id : {"err", "empty", "ok"})
    admob->loadNativeOverlayAd(id, {}, {}, [&answers, &ok, id](auto ad, auto error) {
      answers.push_back(std::string(id) + (ad ? " ad" : "") + (error ? " error" : ""));
      if (ad) ok = ad;
    });
  tide_test::stepSeconds(world, 0.05);
  EXPECT_EQ(answers, (std::vector<std::string>{"err error", "empty", "ok ad"}));
  ASSERT_TRUE(ok);
  long long paid = 0;
  // Subscribed before rendering, since the impression follows as soon as the template is visible.
  ok->onAdPaid.subscribe([&](const sdk::AdmobAdValue& v) { paid += v.value; });
  sdk::NativeTemplateStyle style;
  style.templateId = "medium";
  ok->renderTemplate(style, sdk::AdmobAdPosition::Bottom);
  EXPECT_TRUE(presenter.stripVisible("admob:native:ok"));
  tide_test::stepSeconds(world, 0.05);
  EXPECT_EQ(paid, 1000);
  // Hiding and showing again is not a new impression, so the sum stays at 0.001 * 1,000,000 = 1000
  // micros.
  ok->hide();
  ok->show();
  tide_test::stepSeconds(world, 0.05);
  EXPECT_EQ(paid, 1000) << "one impression per ad";
}
