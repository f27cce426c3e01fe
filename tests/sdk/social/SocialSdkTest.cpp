/*
 * Checks SocialSdk: init() reports completion only as the World is stepped, activations count
 * after a successful init, and covering the game is reported through the second callback.
 */
#include "sdk/social/SocialSdk.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "tests/support/LoopbackServer.h"

namespace {

TEST(SocialSdk, InitialisationCompletesLaterAndActivationCountsOnlyOnceInitialised) {
  engine::World world;
  sdk::SocialSdk social(world, {.initLatencySeconds = 0.5});
  bool completed = false;
  social.init([&] { completed = true; }, {});
  social.activateApp();
  EXPECT_FALSE(completed);
  EXPECT_FALSE(social.isInitialized());
  tide_test::stepSeconds(world, 0.6);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(social.isInitialized());
  social.activateApp();
  // activateApp() was called twice, but the call before initialisation finished is not counted.
  EXPECT_EQ(social.activations(), 1);
}

TEST(SocialSdk, AFailedInitialisationStillCallsBackButStaysUninitialised) {
  engine::World world;
  sdk::SocialSdk social(world, {.initLatencySeconds = 0.1, .initSucceeds = false});
  bool completed = false;
  social.init([&] { completed = true; }, {});
  tide_test::stepSeconds(world, 0.2);
  // Completion means only that the attempt ended; callers must ask isInitialized() whether it
  // worked.
  EXPECT_TRUE(completed);
  EXPECT_FALSE(social.isInitialized());
}

TEST(SocialSdk, CoveringAndUncoveringReportWhetherTheGameIsShown) {
  engine::World world;
  sdk::SocialSdk social(world);
  std::vector<bool> shown;
  social.init({}, [&](bool isGameShown) { shown.push_back(isGameShown); });
  // The world is never stepped here, so both reports arrive inside the calls themselves.
  social.coverGame();
  EXPECT_TRUE(social.covering());
  social.uncoverGame();
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

}  // namespace
