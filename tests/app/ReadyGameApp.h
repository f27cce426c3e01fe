#pragma once

// The game on the default content in a fresh data folder, headless, with ads that always load,
// never fail to show, are never tapped and are watched to the end, stepped until the game
// scene is up with an interstitial and a rewarded ad ready. For scenarios that walk the
// player into the scene's spots and watch the ads they ask for.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterBody.h"
#include "engine/util/Json.h"
#include "engine/util/TextFile.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/placements/AdsManager.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/startup/RemoteConfigController.h"
#include "sdk/ads/HeadlessAdPresenter.h"
#include "tests/support/Stepping.h"
#include "tests/support/TempFolder.h"

class ReadyGameApp : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  // `fillRate` of every ad format of both networks.
  void Start(double fillRate = 1.0) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    data_ = folder_.emplace("tide-ready-" + name).path();
    const std::string content = std::string(TIDE_SOURCE_DIR) + "/content";
    engine::json::Json profiles = engine::json::Json::object();
    for (const char* network : {"max", "admob"}) {
      std::string text;
      ASSERT_TRUE(engine::readTextFile(content + "/sdk/" + network + ".json", text));
      auto doc = engine::json::parse(text);
      ASSERT_TRUE(doc);
      auto& d = (*doc)["defaults"];
      // Every ad fills (or none) at its mean price: no bid falls below a floor.
      d["fillRate"] = fillRate;
      d["baseFill"] = fillRate;
      d["bidSpread"] = 0.0;
      if (doc->contains("units"))
        for (auto& unit : (*doc)["units"]) unit["floor"] = 0.0;
      d["displayFailureRate"] = 0.0;
      d["user"]["clickRate"] = 0.0;
      d["user"]["action"] = "watch";
      for (auto& format : (*doc)["formats"]) {
        for (const char* key : {"fillRate", "baseFill"})
          if (format.contains(key)) format[key] = fillRate;
        if (format.contains("user")) format["user"]["action"] = "watch";
      }
      profiles[network] = *doc;
    }
    const auto profile = data_ / "ads.json";
    std::ofstream(profile) << profiles.dump();

    CommandLine c;
    c.headless = true;
    c.seed = 7;
    c.contentDir = content;
    c.dataDir = (data_ / "game").string();
    c.adsProfile = profile.string();
    app_ = std::make_unique<GameApp>(c);
    std::string error;
    ASSERT_TRUE(app_->init(&error)) << error;
    presenter_ = world().service<sdk::HeadlessAdPresenter>();
    ASSERT_NE(presenter_, nullptr);
    ASSERT_TRUE(Settle(fillRate > 0)) << "the game scene, ads ready";
  }

  void TearDown() override {
    app_.reset();
    folder_.reset();
  }

  engine::World& world() { return app_->world(); }
  engine::CharacterBody& PlayerBody() { return *PlayerControl::instance->curChar->body(); }

  // Steps until the game scene is up and nothing is on screen (and, with `ready`, a rewarded
  // and an interstitial ad are loaded).
  bool Settle(bool ready) {
    auto settled = [&] {
      return world().scenes().activeSceneName() == "Game" && PlayerControl::instance &&
             PlayerControl::instance->curChar && Levels::Instance && AdsControl::Instance &&
             AdsManager::instance && !presenter_->presenting() && !app_->covered() &&
             !AdsManager::instance->BreakPending() &&
             (!ready || (AdsControl::Instance->CheckFA() && AdsControl::Instance->CheckRW()));
    };
    app_->step(kFrame);  // at least one frame
    return tide_test::stepUntil(*app_, settled, 120 - kFrame, kFrame);
  }

  void Seconds(double s) { tide_test::stepSeconds(*app_, s, kFrame); }

  // Steps until an ad goes on screen (at most `within` seconds), then until it has closed,
  // then a few frames for what runs after it. False when none came.
  bool WatchNextAd(double within = 5) {
    const std::size_t before = presenter_->presented().size();
    if (!tide_test::stepUntil(
            *app_, [&] { return presenter_->presented().size() != before; }, within, kFrame))
      return false;
    tide_test::stepUntil(
        *app_, [&] { return !presenter_->presenting(); }, 120, kFrame);
    Seconds(0.2);
    return true;
  }

  // Puts the player's feet at a world point (a person walking there, at once).
  void PutPlayer(glm::vec3 at) {
    PlayerBody().teleport(at, PlayerBody().transform().rotation());
    app_->step(kFrame);
  }

  std::optional<tide_test::TempFolder> folder_;
  std::filesystem::path data_;
  std::unique_ptr<GameApp> app_;
  sdk::HeadlessAdPresenter* presenter_ = nullptr;
};
