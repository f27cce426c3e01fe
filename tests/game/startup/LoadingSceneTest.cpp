#include "game/startup/LoadingScene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/util/Json.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/services/ScalerBG.h"
#include "game/startup/InitRemoteOrlAds.h"
#include "game/startup/LoadingSceneBuilder.h"
#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/HeadlessAdPresenter.h"
#include "sdk/ads/MaxSdk.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/attribution/AdjustSdk.h"
#include "sdk/remote/RemoteConfig.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
const std::string kContent = std::string(TIDE_SOURCE_DIR) + "/content";

// MAX starts at once and its app-open unit answers after `appOpenSeconds` with a fill.
std::string maxProfile(double appOpenSeconds) {
  std::ostringstream p;
  p << R"({"init": {"latency": 0.1}, "defaults": {"fillRate": 1, "loadLatency": 0.5, "closeAfter": 1,
           "user": {"action": "watch", "seconds": 1}},
           "formats": {"appopen": {"loadLatency": )"
    << appOpenSeconds << "}}}";
  return p.str();
}

sdk::AdNetworkProfile profile(const std::string& text) {
  std::string error;
  auto p = sdk::AdNetworkProfile::fromText(text, &error);
  EXPECT_TRUE(p) << error;
  return p ? *p : sdk::AdNetworkProfile{};
}

// The loading scene as the game builds it, on the stand-ins, with the shipped remote values
// but for the three app-open switches, and a game scene of `gameSteps` build steps.
class Startup {
 public:
  struct Switches {
    int isShowFirstOA = 1;
    int firstSessionOA = 1;
    int isShowOA = 1;
  };

  Startup(Switches s, double appOpenSeconds, bool firstPlayStored = false, int gameSteps = 20) {
    std::ifstream shipped(kContent + "/remote/remote_values.json");
    std::stringstream text;
    text << shipped.rdbuf();
    auto values = engine::json::parse(text.str());
    EXPECT_TRUE(values);
    (*values)["isShowFirstOA"] = s.isShowFirstOA;
    (*values)["firstSessionOA"] = s.firstSessionOA;
    (*values)["isShowOA"] = s.isShowOA;
    std::ofstream(file_, std::ios::trunc) << values->dump();

    if (firstPlayStored) store.setInt("FIRST_PLAY", 1);
    world.setService<engine::Store>(&store);
    world.addSystem<engine::TweenSystem>(world);
    presenter = &world.emplaceService<sdk::HeadlessAdPresenter>(world);
    world.setService<sdk::AdPresenter>(presenter);
    world.emplaceService<sdk::MaxSdk>(world, profile(maxProfile(appOpenSeconds)), *presenter);
    world.emplaceService<sdk::AdmobSdk>(world, profile(R"({"defaults": {"fillRate": 0}})"),
                                        *presenter);
    world.emplaceService<sdk::Analytics>();
    world.emplaceService<sdk::AdjustSdk>();
    sdk::RemoteConfigProfile remote;
    remote.source = file_.string();
    remote.latencySeconds = 0.1;
    world.emplaceService<sdk::RemoteConfig>(world, remote);

    LoadingSceneBuilder::Register(world, kContent);
    world.scenes().registerScene(1, "Game", [gameSteps](engine::World&) {
      return std::vector<engine::SceneManager::Step>(static_cast<std::size_t>(gameSteps),
                                                     [](engine::World&) {});
    });
    EXPECT_TRUE(world.scenes().loadScene(LoadingSceneBuilder::kBuildIndex));
    init = world.findObjectOfType<InitRemoteOrlAds>();
    loading = world.findObjectOfType<LoadingScene>();
    EXPECT_TRUE(init && loading);
  }
  ~Startup() { world.shutdown(); }

  // What start-up did, frame by frame, until `seconds` of real time or the game scene's
  // activation plus `after` seconds.
  struct Run {
    double adsReady = -1;    // real time IsInitAds first held
    double loadedDone = -1;  // real time the start-up routine ended
    double activated = -1;   // real time the game scene became active
    int appOpenAtActivation =
        0;  // app-open ads shown from the routine's end to `after` past activation
  };
  Run run(double seconds, double after = 2.0) {
    Run r;
    std::size_t before = 0;  // nothing asks for an app-open ad before activation
    while (world.time().unscaledTime < seconds) {
      world.step(kFrame);
      const double t = world.time().unscaledTime;
      if (world.scenes().activeSceneIndex() == 0) {
        if (r.adsReady < 0 && init->IsInitAds()) r.adsReady = t;
        if (r.loadedDone < 0 && init->isLoadedDone) {
          r.loadedDone = t;
          before = appOpens();
        }
      } else if (r.activated < 0) {
        r.activated = t;
      } else if (t - r.activated >= after) {
        break;
      }
    }
    if (r.activated >= 0) r.appOpenAtActivation = static_cast<int>(appOpens() - before);
    return r;
  }

  std::size_t appOpens() const {
    std::size_t n = 0;
    for (const auto& ad : presenter->presented()) n += ad.format == "appopen";
    return n;
  }

  engine::MemoryStore store;
  engine::World world;
  sdk::HeadlessAdPresenter* presenter = nullptr;
  InitRemoteOrlAds* init = nullptr;
  LoadingScene* loading = nullptr;

 private:
  tide_test::TempFolder folder_{"tide-startup"};
  std::filesystem::path file_ = folder_ / "remote.json";
};

TEST(Startup, NoAppOpenWaitNorRequestWhenTheFirstAppOpenIsOffButTheBannerComes) {
  Startup s({/*isShowFirstOA=*/0, /*firstSessionOA=*/1, /*isShowOA=*/1}, /*appOpenSeconds=*/3);
  auto r = s.run(20);
  ASSERT_GE(r.adsReady, 0);
  EXPECT_EQ(r.loadedDone, r.adsReady);  // the routine ends in the frame the ads are set up
  ASSERT_GE(r.activated, 0);
  EXPECT_LT(r.activated - r.loadedDone, 2.0);
  EXPECT_EQ(r.appOpenAtActivation, 0);
  EXPECT_EQ(s.appOpens(), 0u);
  EXPECT_TRUE(s.presenter->stripVisible("max:banner:max-bn-main"));
}

TEST(Startup, AppOpenWaitEndsWhenTheAdLoadsAfterThreeSeconds) {
  Startup s({1, 1, 1}, /*appOpenSeconds=*/3);
  auto r = s.run(20);
  ASSERT_GE(r.adsReady, 0);
  ASSERT_GE(r.loadedDone, 0);
  // MAX starts 0.1 s after the ads are set up, then the app-open load answers 3 s later.
  EXPECT_NEAR(r.loadedDone - r.adsReady, 3.1, 0.1);
  EXPECT_EQ(r.appOpenAtActivation, 1);
}

TEST(Startup, AppOpenWaitGivesUpAfterTenSecondsOfRealTime) {
  Startup s({1, 1, 1}, /*appOpenSeconds=*/60);
  auto r = s.run(30);
  ASSERT_GE(r.adsReady, 0);
  ASSERT_GE(r.loadedDone, 0);
  EXPECT_NEAR(r.loadedDone - r.adsReady, 10.0, 2 * kFrame);
  EXPECT_EQ(r.appOpenAtActivation, 0);  // requested, but nothing has loaded to show
}

TEST(Startup, AppOpenAtActivationNeedsFirstPlayStoredOrTheFirstSessionSwitch) {
  struct Case {
    int firstSessionOA;
    bool firstPlayStored;
    int shown;
  };
  for (const Case c : {Case{0, false, 0}, Case{0, true, 1}, Case{1, false, 1}}) {
    SCOPED_TRACE("firstSessionOA " + std::to_string(c.firstSessionOA) + ", FIRST_PLAY " +
                 (c.firstPlayStored ? "stored" : "absent"));
    Startup s({1, c.firstSessionOA, 1}, /*appOpenSeconds=*/3, c.firstPlayStored);
    auto r = s.run(20);
    ASSERT_GE(r.loadedDone, 0);
    EXPECT_NEAR(r.loadedDone - r.adsReady, 3.1, 0.1);  // the wait happens in every case
    EXPECT_EQ(r.appOpenAtActivation, c.shown);
    EXPECT_EQ(s.store.hasKey("FIRST_PLAY"), c.firstPlayStored);  // nothing writes it
  }
}

TEST(Startup, BarSettlesAtNinetyUntilTheGameSceneHasLoadedThenClimbsToAHundred) {
  // A long wait for the app-open ad keeps the bar at its first target for seconds.
  Startup s({1, 1, 1}, /*appOpenSeconds=*/4, false, /*gameSteps=*/90);
  engine::Image* fill = s.loading->fillImg;
  ASSERT_TRUE(fill);
  s.loading->speed = 70;  // steps of 7/6 of a point: one of them lands past 90
  const float step = s.loading->speed * static_cast<float>(kFrame);
  float previous = 0;
  int passes = 0, framesAtNinety = 0;
  bool climbed = false;
  while (s.world.time().unscaledTime < 30 && s.world.scenes().activeSceneIndex() == 0) {
    auto load = s.loading->gameSceneLoad();
    const bool loaded = load && load->progress >= 0.9f;
    s.world.step(kFrame);
    if (s.world.scenes().activeSceneIndex() != 0) break;
    const float count = s.loading->count;
    EXPECT_FLOAT_EQ(fill->fillAmount(), std::min(count / 100.0f, 1.0f));  // an image fills 0 to 1
    if (!loaded) {
      EXPECT_LE(count, 90.0f + step + 1e-3f);
      if (previous > 90.0f) {
        EXPECT_EQ(count, 90.0f) << "a step past 90 is set back on the next frame";
        ++passes;
      }
      framesAtNinety += count == 90.0f;
    } else if (count > 90.0f + step + 1e-3f) {
      climbed = true;
    }
    previous = count;
  }
  EXPECT_GT(framesAtNinety, 60);  // the app-open wait and the scene load, in seconds of frames
  EXPECT_GE(passes, 1);
  EXPECT_TRUE(climbed);
  EXPECT_GE(previous, 99.0f);
}

// The tip cycle on its own: a loading screen with no start-up to run.
// The background, with the sea drawn on it, grows on screens wider than 16:9 so that no edge
// shows; on 16:9 it keeps its size.
TEST(Startup, TheBackgroundAndItsSeaCoverScreensWiderThanSixteenByNine) {
  struct Case {
    glm::vec2 screen;
    float scale;
  };
  for (const Case& c : {Case{{2400, 1080}, 1.25f}, Case{{1920, 1080}, 1.0f}}) {
    SCOPED_TRACE(c.screen.x);
    Startup s({}, 1.0);
    auto* events = s.world.system<engine::UiEventSystem>();
    if (!events) events = &s.world.addSystem<engine::UiEventSystem>(s.world);
    events->setScreenSize(c.screen);
    s.world.step(kFrame);
    auto* scaler = s.world.findObjectOfType<ScalerBG>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->gameObject().name(), "Background");
    EXPECT_NEAR(scaler->transform().localScale().x, c.scale, 1e-4f);
    bool seaOnIt = false;
    for (const engine::Transform* t : scaler->transform().children())
      seaOnIt = seaOnIt || t->gameObject().name() == "Sea";
    EXPECT_TRUE(seaOnIt) << "the sea grows with the background";
  }
}

struct Tips {
  explicit Tips(std::vector<std::string> tips) {
    world.addSystem<engine::TweenSystem>(world);
    auto& o = world.createObject("Loading");
    text = &o.addComponent<engine::Text>();
    loading = &o.addComponent<LoadingScene>();
    loading->tips = std::move(tips);
    loading->tipText = text;
    text->text = loading->tips.front();
  }
  // Steps `seconds`, answering each tip shown at the end of a fade-in.
  std::vector<std::string> shown(double seconds) {
    std::vector<std::string> out;
    float lastAlpha = 1;
    for (double t = 0; t < seconds; t += kFrame) {
      world.step(kFrame);
      if (lastAlpha < 1 && text->alpha() == 1) out.push_back(text->text);
      lastAlpha = text->alpha();
    }
    return out;
  }
  engine::World world;
  engine::Text* text = nullptr;
  LoadingScene* loading = nullptr;
};

TEST(Startup, SingleTipIsShownAgainOnEveryCycle) {
  Tips t({"only tip"});
  auto shown = t.shown(12.2);  // a change every 3 s: four fade-ins
  EXPECT_EQ(shown, std::vector<std::string>(4, "only tip"));
  EXPECT_EQ(t.loading->curindex, 0);
}

TEST(Startup, TipNeverShowsTwiceInARowWithSeveralTips) {
  Tips t({"a", "b", "c"});
  auto shown = t.shown(60.5);
  ASSERT_EQ(shown.size(), 20u);
  std::string before = "a";
  std::set<std::string> seen;
  for (const auto& tip : shown) {
    EXPECT_NE(tip, before);
    before = tip;
    seen.insert(tip);
  }
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
