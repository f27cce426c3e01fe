#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "engine/util/Json.h"
#include "game/ads/mediation/AdmobAutoFloorManager.h"
#include "game/ads/mediation/AdmobBanner.h"
#include "game/ads/mediation/AdmobVsMaxMediationManager.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/mediation/MaxMediation.h"
#include "game/ads/mediation/NativeAdmobManager.h"
#include "game/ads/placements/AdsManager.h"
#include "game/ads/placements/AdsObjects.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/startup/RemoteConfigController.h"
#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/HeadlessAdPresenter.h"
#include "sdk/ads/MaxSdk.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/EventLog.h"
#include "sdk/attribution/AdjustSdk.h"
#include "tests/support/Stepping.h"

// A world with the advertising objects, the network and reporting stand-ins as services, an
// in-memory store and a remote configuration that has finished fetching.
class AdsTestWorld {
 public:
  // Profiles that fill everything quickly: start-up 0.5 s, loads 1 s, ads closed after 3 s.
  static constexpr const char* kMaxFills =
      R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 1, "loadLatency": 1, "revenue": 0.004,
          "closeAfter": 2, "networkName": "AppLovin", "user": {"action": "watch", "seconds": 3}}})";
  static constexpr const char* kAdmobFills =
      R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 1, "loadLatency": 1, "revenue": 0.002,
          "closeAfter": 2, "user": {"action": "watch", "seconds": 3}}})";
  static constexpr const char* kNeverFills =
      R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 0, "loadLatency": 1}})";

  // `eventLog` (may be null) receives the analytics and attribution lines; it must outlive this.
  explicit AdsTestWorld(const std::string& maxProfile = kMaxFills,
                        const std::string& admobProfile = kNeverFills,
                        sdk::EventLog* eventLog = nullptr) {
    world.setService<engine::Store>(&store);
    presenter = &world.emplaceService<sdk::HeadlessAdPresenter>(world);
    world.setService<sdk::AdPresenter>(presenter);
    max = &world.emplaceService<sdk::MaxSdk>(world, profile(maxProfile), *presenter);
    admob = &world.emplaceService<sdk::AdmobSdk>(world, profile(admobProfile), *presenter);
    analytics = &world.emplaceService<sdk::Analytics>(eventLog);
    adjust = &world.emplaceService<sdk::AdjustSdk>(eventLog);
    engine::GameObject& services = world.createObject("Services");
    remote = &services.addComponent<RemoteConfigController>();
    remote->isFetching = false;
    remote->IsFetch = true;
    remote->isInit = true;
    remote->dependency = true;
    catalogue = &services.addComponent<FirebaseAnalyticsControl>();
    ads = CreateAdsObjects(world);
  }

  static sdk::AdNetworkProfile profile(const std::string& text) {
    std::string error;
    auto p = sdk::AdNetworkProfile::fromText(text, &error);
    EXPECT_TRUE(p) << error << "\n" << text;
    return p ? *p : sdk::AdNetworkProfile{};
  }

  // A mode-1 mediation document with the given extra members (a JSON object body).
  static std::string mediation(const std::string& extra = {}) {
    std::string doc =
        R"({"typeMediation": 1, "maxSDKKey": "key", "idFA": "max-fa", "idRW": "max-rw",
                          "idBN": "max-bn", "idOpenAds": "max-oa", "idBNAdmob": "admob-bn",
                          "timeDelayLoad": 2, "timeDelayReload": 10)";
    if (!extra.empty()) doc += ", " + extra;
    return doc + "}";
  }

  // Steps at 60 frames per second for `seconds` of real time.
  void run(double seconds) { tide_test::stepSeconds(world, seconds); }
  void frame() { world.step(1.0 / 60.0); }

  // Initialises the controller with `doc` and runs until the networks have started.
  void start(const std::string& doc = mediation(), double seconds = 0.6) {
    remote->my_mediation = doc;
    ads.control->Init();
    run(seconds);
  }

  engine::MemoryStore store;  // outlives the world, which may read it while it ends
  engine::World world;
  sdk::HeadlessAdPresenter* presenter = nullptr;
  sdk::MaxSdk* max = nullptr;
  sdk::AdmobSdk* admob = nullptr;
  sdk::Analytics* analytics = nullptr;
  sdk::AdjustSdk* adjust = nullptr;
  RemoteConfigController* remote = nullptr;
  FirebaseAnalyticsControl* catalogue = nullptr;
  AdsObjects ads;
};
