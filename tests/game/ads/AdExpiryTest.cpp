// An ad kept past its network's lifetime: the show fails as the network says, and the game
// loads a fresh one, which then shows.
#include <gtest/gtest.h>

#include "tests/game/ads/AdsTestWorld.h"

TEST(AdExpiry, AnExpiredInterstitialFailsToShowAndIsReloaded) {
  AdsTestWorld t(R"({"init": {"latency": 0.5}, "defaults": {"bidMean": 6, "bidSpread": 0,
      "loadLatency": 1, "lifetime": 60, "displayFailureRate": 0, "closeAfter": 2,
      "user": {"action": "watch", "seconds": 3}}})");
  t.start();
  t.run(2);
  ASSERT_TRUE(t.max->isInterstitialReady("max-fa"));
  const int loadsBefore = t.max->loadRequests("interstitial");

  t.run(60);
  ASSERT_TRUE(t.ads.control->CheckFA()) << "the stand-in cannot tell an expired ad by itself";
  t.ads.control->ShowFAAds();
  t.run(0.2);
  EXPECT_EQ(t.max->shows("interstitial"), 0);
  EXPECT_FALSE(t.presenter->presenting());
  EXPECT_GT(t.max->loadRequests("interstitial"), loadsBefore);
  EXPECT_FALSE(t.ads.blockShowAds->activeSelf()) << "the failed show lowers the overlay";

  t.run(2);
  ASSERT_TRUE(t.max->isInterstitialReady("max-fa"));
  t.ads.control->ShowFAAds();
  t.run(0.2);
  EXPECT_EQ(t.max->shows("interstitial"), 1);
  EXPECT_TRUE(t.presenter->presenting());
}
