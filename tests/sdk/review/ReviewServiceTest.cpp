/*
 * Covers ReviewProfile, read from text or from a file, and ReviewService, which answers requests
 * as the World is stepped. FromJson() falls back to defaults on bad text, whereas Load() returns
 * false with a message that starts with the path. A review takes two calls: requestReviewFlow()
 * yields the information that launchReviewFlow() then uses up.
 */
#include "sdk/review/ReviewService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/World.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(ReviewService, ProfileReadsItsMembersAndKeepsDefaultsForTheRest) {
  auto p = sdk::ReviewProfile::FromJson(R"({"requestFails":true,"launchLatency":3.5})");
  EXPECT_TRUE(p.requestFails);
  EXPECT_FALSE(p.launchFails);
  EXPECT_DOUBLE_EQ(p.launchLatency, 3.5);
  // Compared with a default-built profile, so the default can change without breaking this test.
  EXPECT_DOUBLE_EQ(p.requestLatency, sdk::ReviewProfile{}.requestLatency);
  auto bad = sdk::ReviewProfile::FromJson("not json");
  EXPECT_FALSE(bad.requestFails);
}

TEST(ReviewService, AProfileFileThatCannotBeUsedIsNamedWithItsFault) {
  tide_test::TempFolder dir("tide-review");
  const std::string path = (dir / "review.json").string();
  dir.write("review.json", R"({"launchFails": true})");
  std::string error;
  sdk::ReviewProfile good;
  ASSERT_TRUE(sdk::ReviewProfile::Load(path, good, error)) << error;
  EXPECT_TRUE(good.launchFails);

  struct Case {
    const char* name;
    const char* text;  // null: no file; "<folder>": a folder in its place
    const char* fault;
  };
  const Case cases[] = {{"Missing", nullptr, "cannot be read"},
                        {"Folder", "<folder>", "cannot be read"},
                        {"Garbage", "{\"launchFails\": tru", "parse error"},
                        {"List", "[true]", "not a JSON object"}};
  for (const Case& c : cases) {
    // remove_all clears whatever the previous pass left, file or folder, so each case starts with
    // nothing at the path.
    std::filesystem::remove_all(path);
    // The null check must come first, because a std::string cannot be built from a null pointer.
    if (c.text && std::string(c.text) == "<folder>")
      std::filesystem::create_directory(path);
    else if (c.text)
      dir.write("review.json", c.text);
    error.clear();
    sdk::ReviewProfile out;
    EXPECT_FALSE(sdk::ReviewProfile::Load(path, out, error)) << c.name;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
  }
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
  // 0.25 + 0.3 = 0.55 s, just past the 0.5 s latency.
  world.step(0.3);
  ASSERT_TRUE(request->isDone);
  ASSERT_TRUE(request->result.has_value());

  auto first = service.launchReviewFlow(*request->result);
  // Both launches use the same information before the world moves, so the second is refused even
  // though the first has not finished.
  auto again = service.launchReviewFlow(*request->result);
  world.step(0.6);
  EXPECT_EQ(first->error, sdk::ReviewErrorCode::NoError);
  EXPECT_EQ(again->error, sdk::ReviewErrorCode::InvalidRequest);
  EXPECT_EQ(service.shownCount(), 1);
}

}  // namespace
