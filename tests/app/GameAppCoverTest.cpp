#include "app/GameApp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/util/Json.h"
#include "engine/util/TextFile.h"
#include "game/ads/mediation/AdmobVsMaxMediationManager.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/mediation/MaxMediation.h"
#include "game/ads/placements/AdsManager.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/PlayerControl.h"
#include "game/startup/RemoteConfigController.h"
#include "sdk/ads/HeadlessAdPresenter.h"
#include "sdk/ads/MaxSdk.h"
#include "sdk/ads/UiAdPresenter.h"
#include "tests/support/Stepping.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60;

// Hears pause and focus as the game does. Made after the game's own objects, so it hears each
// event after the placement facade, and notes what the facade had copied by then.
class AppEvents : public engine::Component {
 public:
  std::vector<std::string> heard;
  std::vector<bool> facadeSawAnAd;  // AdsManager::isShowingAds as each pause reached it

  void onApplicationPause(bool paused) override {
    heard.push_back(paused ? "pause" : "resume");
    if (paused) facadeSawAnAd.push_back(AdsManager::instance && AdsManager::instance->isShowingAds);
  }
  void onApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
};

using Heard = std::vector<std::string>;

// The game on the default content, in a fresh data folder, with ads that always load, never
// fail to show and are never tapped (so every request puts one on screen), played to the game
// scene with every full-screen format loaded.
class CoveredApp : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests' names
    data_ = folder_.emplace("tide-cover-" + name).path();
    const std::string content = std::string(TIDE_SOURCE_DIR) + "/content";
    engine::json::Json profiles = engine::json::Json::object();
    for (const char* network : {"max", "admob"}) {
      std::string text;
      ASSERT_TRUE(engine::readTextFile(content + "/sdk/" + network + ".json", text));
      auto doc = engine::json::parse(text);
      ASSERT_TRUE(doc);
      auto& d = (*doc)["defaults"];
      // Every ad fills at its mean price: no buyer is missing and no bid is below a floor.
      d["fillRate"] = 1.0;
      d["baseFill"] = 1.0;
      d["bidSpread"] = 0.0;
      if (doc->contains("units"))
        for (auto& unit : (*doc)["units"]) unit["floor"] = 0.0;
      d["displayFailureRate"] = 0.0;
      d["user"]["clickRate"] = 0.0;
      for (auto& format : (*doc)["formats"])
        for (const char* key : {"fillRate", "baseFill"})
          if (format.contains(key)) format[key] = 1.0;
      if (!rewardedFills_) {
        (*doc)["formats"]["rewarded"]["fillRate"] = 0.0;
        (*doc)["formats"]["rewarded"]["baseFill"] = 0.0;
      }
      profiles[network] = *doc;
    }
    const fs::path profile = data_ / "ads.json";
    std::ofstream(profile) << profiles.dump();

    CommandLine c;
    c.headless = true;
    c.seed = 5;
    c.contentDir = content;
    c.dataDir = (data_ / "game").string();
    c.adsProfile = profile.string();
    if (mediationMode_ != 1) {
      std::string text;
      ASSERT_TRUE(engine::readTextFile(content + "/remote/remote_values.json", text));
      auto remote = engine::json::parse(text);
      ASSERT_TRUE(remote && remote->contains("my_mediation"));
      (*remote)["my_mediation"]["typeMediation"] = mediationMode_;
      c.remoteConfig = (data_ / "remote.json").string();
      std::ofstream(c.remoteConfig) << remote->dump();
    }
    app_ = std::make_unique<GameApp>(c);
    std::string error;
    ASSERT_TRUE(app_->init(&error, forPerson_)) << error;
    auto& o = world().createObject("AppEvents");
    world().dontDestroyOnLoad(o);
    events_ = &o.addComponent<AppEvents>();
    screens_ = world().service<sdk::AdPresenter>();
    presenter_ = world().service<sdk::HeadlessAdPresenter>();
    ASSERT_TRUE(screens_ && (presenter_ || forPerson_));
    ASSERT_TRUE(settle()) << "the game scene with every full-screen ad loaded";
    events_->heard.clear();
    events_->facadeSawAnAd.clear();
  }

  void TearDown() override {
    app_.reset();
    folder_.reset();
  }

  engine::World& world() { return app_->world(); }
  double gameTime() { return world().time().time; }
  double realTime() { return world().time().unscaledTime; }
  std::size_t adsPresented() const { return presenter_->presented().size(); }

  bool openAdReady() {
    auto* max = world().service<sdk::MaxSdk>();
    const AdsControl* ads = AdsControl::Instance;
    if (!max || !ads) return false;
    if (mediationMode_ == 0)
      return ads->admobVsMaxMediationManager &&
             max->isAppOpenAdReady(ads->admobVsMaxMediationManager->idOpenAds);
    return ads->maxMediation && max->isAppOpenAdReady(ads->maxMediation->idOpenAds);
  }

  // Steps until the game scene is up, nothing is on screen and every format is ready.
  bool settle() {
    auto* ui = world().service<sdk::UiAdPresenter>();
    for (int i = 0; i < 120 * 60; ++i) {
      app_->step(kFrame);
      // A person closes the start-up ad once it lets them.
      if (ui && ui->closeButton() && ui->closeButton()->gameObject().activeSelf())
        ui->closeButton()->click();
      if (world().scenes().activeSceneName() == "Game" && PlayerControl::instance &&
          PlayerControl::instance->curChar && AdsControl::Instance && AdsManager::instance &&
          RemoteConfigController::instance && !screens_->presenting() && !app_->covered() &&
          AdsControl::Instance->CheckFA() && AdsControl::Instance->CheckRW() && openAdReady())
        return true;
    }
    return false;
  }

  // Steps while an ad is on screen (at most a minute); answers the frames stepped.
  int stepWhileAdUp() {
    int frames = 0;
    while (screens_->presenting() && frames < 60 * 60) {
      app_->step(kFrame);
      ++frames;
    }
    return frames;
  }

  void stepFor(double seconds) { tide_test::stepSeconds(*app_, seconds, kFrame); }

  std::optional<tide_test::TempFolder> folder_;
  fs::path data_;
  std::unique_ptr<GameApp> app_;
  AppEvents* events_ = nullptr;
  bool forPerson_ = false;     // ads as screens a person closes, set before SetUp
  int mediationMode_ = 1;      // the shipped remote values, in this mode; set before SetUp
  bool rewardedFills_ = true;  // false: no network ever fills a rewarded ad; set before SetUp
  sdk::AdPresenter* screens_ = nullptr;
  sdk::HeadlessAdPresenter* presenter_ = nullptr;  // null for a person
};

struct FullScreenCase {
  const char* format;
  void (*show)();
};

void PrintTo(const FullScreenCase& c, std::ostream* out) {
  *out << c.format;
}

class FullScreenAd : public CoveredApp, public ::testing::WithParamInterface<FullScreenCase> {};

// The ad covers the app from the frame after it went up until the frame after it closed, once,
// in a phone's order, with game time standing still meanwhile; the return from it brings no
// app-open ad although remote configuration allows one.
TEST_P(FullScreenAd, PausesTheGameUntilItClosesAndBringsNoAppOpenAd) {
  ASSERT_EQ(RemoteConfigController::instance->isShowOA, 1);
  const std::size_t before = adsPresented();
  GetParam().show();
  ASSERT_TRUE(presenter_->presenting());
  ASSERT_EQ(presenter_->presented().back().format, GetParam().format);
  EXPECT_TRUE(events_->heard.empty()) << "the game hears the cover between frames";

  app_->step(kFrame);
  EXPECT_EQ(events_->heard, (Heard{"blur", "pause"}));
  EXPECT_EQ(events_->facadeSawAnAd, std::vector<bool>{true})
      << "the facade must see the ad when the pause reaches it";
  EXPECT_TRUE(app_->covered() && app_->paused() && !app_->focused());
  auto* audio = world().service<engine::NullAudioBackend>();
  ASSERT_TRUE(audio);
  EXPECT_TRUE(audio->paused()) << "the game's sound holds under the ad";

  const double game = gameTime(), real = realTime();
  const int frames = stepWhileAdUp();
  ASSERT_FALSE(presenter_->presenting()) << "the ad closes on real time";
  EXPECT_EQ(gameTime(), game);
  EXPECT_GE(realTime() - real, presenter_->presented().back().user.seconds - 2 * kFrame);
  EXPECT_GT(frames, 60);
  EXPECT_EQ(events_->heard, (Heard{"blur", "pause"})) << "still covered until the next frame";

  app_->step(kFrame);
  EXPECT_EQ(events_->heard, (Heard{"blur", "pause", "resume", "focus"}));
  EXPECT_FALSE(app_->covered() || app_->paused());
  EXPECT_FALSE(audio->paused());
  EXPECT_GT(gameTime(), game);
  stepFor(3);
  EXPECT_EQ(adsPresented(), before + 1) << "no app-open ad after an ad's own screen";
  EXPECT_EQ(events_->heard.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FullScreenAd,
    ::testing::Values(FullScreenCase{"interstitial", [] { AdsControl::Instance->ShowFAAds(); }},
                      FullScreenCase{"rewarded", [] { AdsControl::Instance->ShowReward([] {}); }},
                      FullScreenCase{"appopen", [] { AdsControl::Instance->ShowOpenAds(); }}),
    [](const auto& info) { return std::string(info.param.format); });

// The placement facade's break interstitial, as play asks for it: the same cover, and the
// break's continuation runs once, after the ad.
TEST_F(CoveredApp, ABreakInterstitialRunsItsContinuationOnceAfterTheCover) {
  AdsManager& ads = *AdsManager::instance;
  ads.InitDataStructAds(R"({"StructAds":{"btnRespawn":{"IsShow":true,"TimeShow":0}}})");
  int continued = 0;
  bool coveredWhenContinued = true;
  ads.ShowForceAds(AdsPos::btnRespawn, true, [&] {
    ++continued;
    coveredWhenContinued = app_->covered();
  });
  tide_test::stepUntil(
      *app_, [&] { return presenter_->presenting(); }, 3, kFrame);
  ASSERT_TRUE(presenter_->presenting()) << "after the one-second lead-in";
  app_->step(kFrame);
  stepWhileAdUp();
  stepFor(1);
  EXPECT_EQ(continued, 1);
  EXPECT_FALSE(coveredWhenContinued);
  EXPECT_EQ(events_->heard, (Heard{"blur", "pause", "resume", "focus"}));
}

// Where every racer but the player stands.
std::vector<glm::vec3> racers(engine::World& world, const Character* player) {
  std::vector<glm::vec3> at;
  for (Character* c : world.findObjectsOfType<Character>())
    if (c != player) at.push_back(c->transform().position());
  return at;
}

// While an interstitial is up the game stands still: a player put below the fall line does not
// die and the other racers do not move; once the ad has closed the same fall kills and the
// racers run on.
TEST_F(CoveredApp, ThePlayerCannotDieWhileAnInterstitialIsUp) {
  Character& player = *PlayerControl::instance->curChar;
  AdsControl::Instance->ShowFAAds();
  ASSERT_TRUE(presenter_->presenting());
  app_->step(kFrame);
  ASSERT_TRUE(app_->covered());

  glm::vec3 below = player.transform().position();
  below.y = -40;
  player.transform().setPosition(below);
  const std::vector<glm::vec3> others = racers(world(), &player);
  ASSERT_FALSE(others.empty());
  stepWhileAdUp();
  EXPECT_FALSE(player.isDying);
  EXPECT_EQ(player.transform().position().y, -40.0f) << "nothing moved";
  EXPECT_EQ(racers(world(), &player), others);

  stepFor(0.5);
  EXPECT_TRUE(player.isDying) << "the fall kills once the game goes on";
  EXPECT_NE(racers(world(), &player), others);
}

class ReturnFromAnotherApp : public CoveredApp, public ::testing::WithParamInterface<int> {};

// Leaving for another app and coming back is a plain pause and resume: the return brings an
// app-open ad when remote configuration allows one (isShowOA 1), and that ad covers the game in
// turn; its own close brings no other.
TEST_P(ReturnFromAnotherApp, BringsAnAppOpenAdOnlyWhenRemoteConfigAllows) {
  const int allowed = GetParam();
  RemoteConfigController::instance->isShowOA = allowed;
  const std::size_t before = adsPresented();
  app_->focus(false);
  app_->pause(true);
  EXPECT_EQ(events_->facadeSawAnAd, std::vector<bool>{false});
  const double game = gameTime();
  stepFor(2);
  EXPECT_EQ(gameTime(), game) << "a paused app's game time stands still";
  app_->pause(false);
  app_->focus(true);
  EXPECT_EQ(events_->heard, (Heard{"blur", "pause", "resume", "focus"}));
  if (!allowed) {
    stepFor(2);
    EXPECT_EQ(adsPresented(), before);
    EXPECT_GT(gameTime(), game);
    return;
  }
  ASSERT_EQ(adsPresented(), before + 1);
  EXPECT_EQ(presenter_->presented().back().format, "appopen");
  app_->step(kFrame);
  stepWhileAdUp();
  app_->step(kFrame);
  stepFor(2);
  EXPECT_EQ(events_->heard,
            (Heard{"blur", "pause", "resume", "focus", "blur", "pause", "resume", "focus"}));
  EXPECT_EQ(adsPresented(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(IsShowOA, ReturnFromAnotherApp, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "Allowed" : "Off"; });

// The host's own pause while an ad covers the app (the phone's home button during an ad) is no
// second pause, and the host's return does not resume a game the ad still covers.
TEST_F(CoveredApp, HostEventsDuringAnAdWaitForItToClose) {
  AdsControl::Instance->ShowFAAds();
  app_->step(kFrame);
  app_->focus(false);
  app_->pause(true);
  stepFor(1);
  app_->pause(false);
  app_->focus(true);
  EXPECT_EQ(events_->heard, (Heard{"blur", "pause"}));
  EXPECT_TRUE(app_->paused());
  stepWhileAdUp();
  app_->step(kFrame);
  EXPECT_EQ(events_->heard, (Heard{"blur", "pause", "resume", "focus"}));

  // Gone to another app while covered: the ad's close leaves the game paused until the return.
  AdsControl::Instance->ShowFAAds();
  ASSERT_TRUE(presenter_->presenting());
  app_->step(kFrame);
  app_->focus(false);
  app_->pause(true);
  stepWhileAdUp();
  app_->step(kFrame);
  EXPECT_EQ(events_->heard.size(), 6u) << "still paused: the host has not come back";
  EXPECT_TRUE(app_->paused());
  const double game = gameTime();
  stepFor(1);
  EXPECT_EQ(gameTime(), game);
  app_->pause(false);
  app_->focus(true);
  EXPECT_EQ(events_->heard,
            (Heard{"blur", "pause", "resume", "focus", "blur", "pause", "resume", "focus"}));
}

// A banner is a strip at the bottom of the screen: the game goes on under it unpaused.
TEST_F(CoveredApp, ABannerDoesNotPauseTheGame) {
  AdsControl::Instance->ShowBanner();
  stepFor(0.5);
  const std::string key = "max:banner:" + AdsControl::Instance->maxMediation->idBNMax;
  ASSERT_TRUE(presenter_->stripVisible(key));
  const double game = gameTime();
  stepFor(2);
  EXPECT_TRUE(presenter_->stripVisible(key));
  EXPECT_FALSE(app_->covered());
  EXPECT_TRUE(events_->heard.empty());
  EXPECT_NEAR(gameTime() - game, 2, 2 * kFrame);
}

class CoveredAppModeZeroWithoutRewarded : public CoveredApp {
 protected:
  CoveredAppModeZeroWithoutRewarded() {
    mediationMode_ = 0;
    rewardedFills_ = false;
  }
};

// Mode 0 with no rewarded ad to be had shows an interstitial in place of one, and leaves the
// controller's isShowingAds clear meanwhile; the return from it is still the return from an
// ad's own screen and brings no app-open ad. A return from another app afterwards does.
TEST_F(CoveredAppModeZeroWithoutRewarded, AnInterstitialInPlaceOfARewardedAdBringsNoAppOpenAd) {
  ASSERT_EQ(RemoteConfigController::instance->isShowOA, 1);
  AdsControl& ads = *AdsControl::Instance;
  ASSERT_FALSE(ads.admobVsMaxMediationManager->CheckRewardReady());
  const std::size_t before = adsPresented();
  int rewards = 0;
  ads.ShowReward([&] { ++rewards; });
  ASSERT_TRUE(presenter_->presenting());
  ASSERT_EQ(presenter_->presented().back().format, "interstitial");
  EXPECT_FALSE(ads.isShowingAds) << "this show leaves the flag clear";
  app_->step(kFrame);
  EXPECT_EQ(events_->facadeSawAnAd, std::vector<bool>{true});
  stepWhileAdUp();
  app_->step(kFrame);
  stepFor(3);
  EXPECT_EQ(events_->heard, (Heard{"blur", "pause", "resume", "focus"}));
  EXPECT_EQ(adsPresented(), before + 1) << "no app-open ad after an ad's own screen";
  EXPECT_EQ(rewards, 1) << "the interstitial's close earns the reward";

  ASSERT_TRUE(openAdReady());
  app_->focus(false);
  app_->pause(true);
  stepFor(1);
  app_->pause(false);
  app_->focus(true);
  ASSERT_EQ(adsPresented(), before + 2);
  EXPECT_EQ(presenter_->presented().back().format, "appopen");
}

class CoveredAppForPerson : public CoveredApp {
 protected:
  CoveredAppForPerson() { forPerson_ = true; }
};

// The desktop's ad screens live in the covered world: their countdown runs on real time, the
// close button shows after the ad's seconds and its press ends the cover.
TEST_F(CoveredAppForPerson, AnAdScreenCountsDownAndClosesWhileTheGameStandsStill) {
  auto* ui = world().service<sdk::UiAdPresenter>();
  ASSERT_NE(ui, nullptr);
  AdsControl::Instance->ShowFAAds();
  ASSERT_TRUE(ui->presenting());
  app_->step(kFrame);
  ASSERT_TRUE(app_->covered());
  const double game = gameTime(), real = realTime();
  tide_test::stepUntil(
      *app_, [&] { return ui->closeButton()->gameObject().activeSelf(); }, 60, kFrame);
  ASSERT_TRUE(ui->closeButton()->gameObject().activeSelf()) << "the countdown ran out";
  EXPECT_GT(realTime() - real, 1);
  EXPECT_EQ(gameTime(), game);
  stepFor(2);
  EXPECT_TRUE(app_->covered()) << "up until a person closes it";
  ui->closeButton()->click();
  EXPECT_FALSE(ui->presenting());
  app_->step(kFrame);
  EXPECT_EQ(events_->heard, (Heard{"blur", "pause", "resume", "focus"}));
  EXPECT_GT(gameTime(), game);
}

}  // namespace
