#include "sdk/review/ReviewService.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace {

TEST(ReviewService, ProfileReadsItsMembersAndKeepsDefaultsForTheRest) {
  auto p = sdk::ReviewProfile::FromJson(R"({"requestFails":true,"launchLatency":3.5})");
  EXPECT_TRUE(p.requestFails);
  EXPECT_FALSE(p.launchFails);
  EXPECT_DOUBLE_EQ(p.launchLatency, 3.5);
  EXPECT_DOUBLE_EQ(p.requestLatency, sdk::ReviewProfile{}.requestLatency);
  auto bad = sdk::ReviewProfile::FromJson("not json");
  EXPECT_FALSE(bad.requestFails);
}

TEST(ReviewService, AnswersArriveAfterTheLatencyAndInformationWorksOnce) {
  engine::World world;
  sdk::ReviewProfile p;
  p.requestLatency = 0.5;
  p.launchLatency = 0.5;
  sdk::ReviewService service(world, p);
  auto request = service.requestReviewFlow();
  world.step(0.25);
  EXPECT_FALSE(request->isDone);
  world.step(0.3);
  ASSERT_TRUE(request->isDone);
  ASSERT_TRUE(request->result.has_value());

  auto first = service.launchReviewFlow(*request->result);
  auto again = service.launchReviewFlow(*request->result);
  world.step(0.6);
  EXPECT_EQ(first->error, sdk::ReviewErrorCode::NoError);
  EXPECT_EQ(again->error, sdk::ReviewErrorCode::InvalidRequest);
  EXPECT_EQ(service.shownCount(), 1);
}

}  // namespace
