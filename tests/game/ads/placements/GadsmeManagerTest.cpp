#include "game/ads/placements/GadsmeManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/attribution/AdjustSdk.h"
#include "sdk/gadsme/GadsmePlacement.h"
#include "sdk/gadsme/GadsmeSdk.h"
#include "tests/game/support/GameSceneFixture.h"
#include "tests/support/Stepping.h"

namespace {

struct ManagerWorld {
  ManagerWorld() {
    world.setService<sdk::Analytics>(&analytics);
    world.setService<sdk::AdjustSdk>(&adjust);
    world.setService<sdk::GadsmeSdk>(&sdk);
    // The services are registered before the component is added, and the single step gives the
    // manager the first frame on which it starts the SDK.
    manager = &world.createObject("AdsManager").addComponent<GadsmeManager>();
    world.step(1.0 / 60);
  }
  // The game's objects go first, as the game's own teardown does.
  ~ManagerWorld() { world.shutdown(); }
  sdk::Analytics analytics;
  sdk::AdjustSdk adjust;
  // Held before the world, made after it: the SDK outlives the game's objects, as in the game,
  // so the manager's teardown takes its handlers off a live SDK.
  std::optional<sdk::GadsmeSdk> sdkHolder;
  engine::World world;
  // Must stay below world, because members are built in declaration order and emplace passes world
  // to the SDK.
  sdk::GadsmeSdk& sdk = sdkHolder.emplace(world, sdk::GadsmeProfile{});
  GadsmeManager* manager = nullptr;
};

std::string text(const sdk::Analytics::Event& e, const std::string& name) {
  for (const auto& p : e.parameters)
    if (p.name == name) return std::get<std::string>(p.value);
  return "<none>";
}

TEST(GadsmeManager, StartsTheSdkOnItsFirstFrameAndSaysSo) {
  ManagerWorld m;
  EXPECT_EQ(GadsmeManager::Instance(), m.manager);
  EXPECT_TRUE(m.sdk.initialized());
  EXPECT_EQ(m.world.log().count("Gadsme init done"), 1u);
  m.world.destroy(m.manager->gameObject());
  // The object is gone only after this step has run.
  m.world.step(1.0 / 60);
  EXPECT_EQ(GadsmeManager::Instance(), nullptr);
  // A manager gone leaves no handler behind in the SDK that outlives it.
  m.sdk.Impression({"p", "c", "USD", 0.002, 0.003, "display"});
  // The impression is in USD, which a handler still attached would have reported, so an empty list
  // shows that it was removed.
  EXPECT_TRUE(m.adjust.tracked().empty());
}

TEST(GadsmeManager, OnlyUsdImpressionsAreReportedAsImmersiveRevenue) {
  struct Case {
    const char* currency;
    double revenue;
    bool reported;
  };
  // The currency must match exactly: lower-case "usd" is dropped just like EUR or an empty code.
  const Case cases[] = {
      {"EUR", 0.002, false}, {"USD", 0.002, true}, {"usd", 0.002, false}, {"", 0.002, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.currency);
    // A new world for each case starts the counts from zero.
    ManagerWorld m;
    m.sdk.Impression({"billboard-map1", "content-1", c.currency, c.revenue, 0.003, "display"});
    if (!c.reported) {
      EXPECT_TRUE(m.analytics.events().empty());
      EXPECT_TRUE(m.adjust.tracked().empty());
      continue;
    }
    ASSERT_EQ(m.adjust.tracked().size(), 1u);
    // The impression carries both 0.002 and 0.003; the first is the one reported as revenue.
    EXPECT_DOUBLE_EQ(m.adjust.tracked()[0].revenue(), 0.002);
    EXPECT_EQ(m.adjust.tracked()[0].source(), "tradplus_sdk");
    ASSERT_EQ(m.analytics.eventsNamed("ad_impression").size(), 1u);
    const auto e = m.analytics.eventsNamed("ad_impression")[0];
    EXPECT_EQ(text(e, "ad_platform"), "tradplus_sdk");
    EXPECT_EQ(text(e, "ad_format"), "immersive");
    EXPECT_EQ(text(e, "ad_unit_name"), "");
    EXPECT_EQ(text(e, "ad_source"), "tradplus_sdk");
  }
}

TEST(GadsmeManager, TheGameSceneHandsTheMainCameraOverAndOnlyLiveMapsAreLookedAt) {
  engine::MemoryStore store;
  sdk::ManualDeviceClock clock{{2026, 3, 14, 12, 0, 0}};
  engine::World world;
  world.setService<engine::Store>(&store);
  world.setService<sdk::DeviceClock>(&clock);
  auto& inScene = world.addSystem<sdk::GadsmeSdk>(world, sdk::GadsmeProfile{});
  world.setService<sdk::GadsmeSdk>(&inScene);
  inScene.Init();
  GameSceneHooks hooks;
  hooks.screen = DefaultGameScene::Layouts();
  GameScene::Register(world, DefaultGameScene::Content(), hooks);
  ASSERT_TRUE(world.scenes().loadScene(GameScene::kBuildIndex));
  tide_test::stepSeconds(world, 1);
  ASSERT_NE(inScene.mainCamera(), nullptr);
  EXPECT_EQ(inScene.mainCamera()->gameObject().name(), "Main Camera");
  ASSERT_NE(Levels::Instance, nullptr);
  const auto placements = world.findObjectsOfType<sdk::GadsmePlacement>(true);
  ASSERT_EQ(static_cast<int>(placements.size()), Levels::Instance->Count());
  for (sdk::GadsmePlacement* p : placements) {
    // Only the current map shows its surface; the others are left alone.
    const bool live = p->gameObject().activeInHierarchy();
    EXPECT_EQ(p->state() != sdk::GadsmePlacement::State::New, live) << p->placementId;
  }
  EXPECT_EQ(placements[0]->placementId, "billboard-map1");
  ASSERT_NE(placements[0]->surface, nullptr);
}

}  // namespace
