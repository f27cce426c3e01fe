#include "game/services/RateControl.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "sdk/device/RecordingUrlOpener.h"
#include "sdk/review/ReviewService.h"
#include "tests/support/Stepping.h"

namespace {

class RateControlTest : public ::testing::Test {
 protected:
  void SetUp() override { world.setService<sdk::UrlOpener>(&opener); }
  RateControl& make(sdk::ReviewProfile profile) {
    review = &world.emplaceService<sdk::ReviewService>(world, profile);
    auto& rc = world.createObject("RateControl").addComponent<RateControl>();
    rc.applicationId = "com.example.tide";
    return rc;
  }
  void run(double seconds) { tide_test::stepSeconds(world, seconds); }

  engine::World world;
  sdk::RecordingUrlOpener opener;
  sdk::ReviewService* review = nullptr;
};

TEST_F(RateControlTest, PreparesOnTheFirstFrameAndLaunchesWithoutPreparingAgain) {
  auto& rc = make({});
  run(0.5);
  ASSERT_TRUE(rc._playReviewInfo.has_value());
  int done = 0;
  rc.RateAndReview([&] { ++done; });
  run(0.5);
  // Half a second after the call the card is still up; after one and a half seconds it has gone.
  EXPECT_EQ(done, 0) << "the action waits for the review card to go";
  run(1.0);
  EXPECT_EQ(done, 1);
  // Still the request from the first frame: the launch used what was prepared.
  EXPECT_EQ(review->requestCount(), 1);
  EXPECT_EQ(review->shownCount(), 1);
  EXPECT_FALSE(rc._playReviewInfo.has_value()) << "prepared information is used once";
  EXPECT_TRUE(opener.opened().empty());
}

TEST_F(RateControlTest, SecondLaunchPreparesAgainForced) {
  auto& rc = make({});
  run(0.5);
  int done = 0;
  rc.RateAndReview([&] { ++done; });
  run(2);
  rc.RateAndReview([&] { ++done; });
  run(2);
  EXPECT_EQ(done, 2);
  // The first launch used up the prepared information, so the second call had to request its own.
  EXPECT_EQ(review->requestCount(), 2);
  EXPECT_EQ(review->shownCount(), 2);
  EXPECT_TRUE(opener.opened().empty());
}

TEST_F(RateControlTest, FailedForcedPreparationOpensTheStoreLinkAndStillRunsTheAction) {
  sdk::ReviewProfile p;
  // Both preparations fail, but only the one made on the user's request may open the link.
  p.requestFails = true;
  auto& rc = make(p);
  run(0.5);
  EXPECT_TRUE(opener.opened().empty()) << "the unforced preparation fails quietly";
  int done = 0;
  rc.RateAndReview([&] { ++done; });
  run(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(review->launchCount(), 0) << "nothing to launch";
  ASSERT_EQ(opener.opened().size(), 1u);
  EXPECT_EQ(opener.opened()[0], "market://details?id=com.example.tide");
}

TEST_F(RateControlTest, FailedLaunchOpensTheStoreLinkThenRunsTheAction) {
  sdk::ReviewProfile p;
  p.launchFails = true;
  auto& rc = make(p);
  run(0.5);
  int done = 0;
  bool linkOpenedFirst = false;
  rc.RateAndReview([&] {
    ++done;
    // Taken inside the action, because a check after the run could not tell which came first.
    linkOpenedFirst = opener.opened().size() == 1;
  });
  run(2);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(linkOpenedFirst);
  // A failed launch uses up the information too, so it is not tried twice.
  EXPECT_FALSE(rc._playReviewInfo.has_value());
}

TEST_F(RateControlTest, LaunchBeforeThePreparationEndedRestartsItForced) {
  sdk::ReviewProfile p;
  p.requestLatency = 1.0;
  auto& rc = make(p);
  // One step leaves the request, which takes a second, unanswered when the call below arrives.
  world.step(1.0 / 60);  // first frame: unforced preparation under way
  int done = 0;
  rc.RateAndReview([&] { ++done; });
  run(3);
  EXPECT_EQ(done, 1);
  // The early request and the forced one. Only one card and one action may result, so the first
  // answer must not start a launch of its own.
  EXPECT_EQ(review->requestCount(), 2);
  EXPECT_EQ(review->shownCount(), 1);
}

TEST_F(RateControlTest, WithoutAReviewServiceTheStoreLinkOpens) {
  // Built without make(), so no review service is registered. The application id is not set
  // either, which is why only the number of links is checked.
  auto& rc = world.createObject("RateControl").addComponent<RateControl>();
  run(0.2);
  int done = 0;
  rc.RateAndReview([&] { ++done; });
  run(0.2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(opener.opened().size(), 1u);
}

}  // namespace
