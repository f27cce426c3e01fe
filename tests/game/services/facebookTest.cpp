/*
 * Checks how the component starts the social SDK, reports activation and stops game time while the
 * SDK covers the screen. The SDK is simulated, with delay and outcome chosen per test, and results
 * are read from the world's log, its time scale and the activation count. The SDK must be
 * registered before the component is added, since one that is already up is activated during that
 * call.
 */
#include "game/services/facebook.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "sdk/social/SocialSdk.h"
#include "tests/support/LoopbackServer.h"

namespace {

TEST(facebook, StartsTheSdkAndReportsActivationOnceItIsUp) {
  engine::World world;
  sdk::SocialSdk social(world, {.initLatencySeconds = 0.5});
  world.setService<sdk::SocialSdk>(&social);
  world.createObject("Facebook").addComponent<facebook>();
  EXPECT_FALSE(world.log().contains("Facebook SDK"));
  tide_test::stepSeconds(world, 0.6);
  EXPECT_TRUE(world.log().contains("succeed to Initialize the Facebook SDK"));
  // "from init" marks the path for an SDK that was already up, so its absence shows that the
  // delayed path ran.
  EXPECT_FALSE(world.log().contains("from init"));
  EXPECT_EQ(social.activations(), 1);
}

TEST(facebook, AFailedInitialisationIsLoggedAndNotActivated) {
  engine::World world;
  sdk::SocialSdk social(world, {.initLatencySeconds = 0.1, .initSucceeds = false});
  world.setService<sdk::SocialSdk>(&social);
  world.createObject("Facebook").addComponent<facebook>();
  tide_test::stepSeconds(world, 0.2);
  EXPECT_TRUE(world.log().contains("Failed to Initialize the Facebook SDK"));
  EXPECT_EQ(social.activations(), 0);
}

TEST(facebook, AnSdkAlreadyUpIsActivatedAtOnce) {
  engine::World world;
  sdk::SocialSdk social(world, {.alreadyInitialised = true});
  world.setService<sdk::SocialSdk>(&social);
  world.createObject("Facebook").addComponent<facebook>();
  // No step has been made, so activation happens while the component is being added.
  EXPECT_EQ(social.activations(), 1);
  // An exact comparison, so the trailing space of the message counts.
  EXPECT_EQ(world.log().history().back().text, "succeed to Initialize the Facebook SDK from init ");
}

TEST(facebook, TheGameFreezesWhileTheSdkCoversIt) {
  engine::World world;
  sdk::SocialSdk social(world);
  world.setService<sdk::SocialSdk>(&social);
  auto& object = world.createObject("Facebook");
  object.addComponent<facebook>();
  social.coverGame();
  // A time scale of 0 stops game time; uncovering puts it back to 1.
  EXPECT_EQ(world.time().timeScale, 0);
  EXPECT_TRUE(world.log().contains("pause for Facebook SDK"));
  social.uncoverGame();
  EXPECT_EQ(world.time().timeScale, 1);
  EXPECT_TRUE(world.log().contains("Unpause for Facebook SDK"));

  // Once the component is gone the SDK's screens no longer touch the clock.
  world.destroy(object);
  world.step(1.0 / 60);
  // The SDK outlives the component here, so a callback left behind would still be called and would
  // set the scale to 0.
  social.coverGame();
  EXPECT_EQ(world.time().timeScale, 1);
}

}  // namespace
