/*
 * Checks the one call that sets up both simulated ad networks in a world. InstallAdStandIns reads
 * the profiles below the content directory, lays an optional override file over them, and
 * registers the SDKs and the presenter as world services. On failure it returns an empty result
 * and an error that names the culprit.
 */
#include "sdk/ads/AdStandIns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/HeadlessAdPresenter.h"
#include "sdk/ads/MaxSdk.h"

namespace {
// The temporary stream is destroyed at the end of its statement, which flushes and closes the
// file, so the returned path can be read at once. A file left by an earlier run is overwritten.
std::string writeFile(const std::string& name, const std::string& text) {
  const std::string dir = std::string(TIDE_BINARY_DIR) + "/test-output";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name;
  std::ofstream(path) << text;
  return path;
}
}  // namespace

TEST(AdStandIns, ContentProfilesWithAnOverrideForOneNetwork) {
  engine::World world;
  sdk::HeadlessAdPresenter presenter(world);
  const std::string file =
      writeFile("ads-override.json", R"({"admob": {"init": {"outcome": "silent"}}})");
  std::string error;
  auto s = sdk::InstallAdStandIns(world, std::string(TIDE_SOURCE_DIR) + "/content", file, presenter,
                                  &error);
  ASSERT_TRUE(s) << error;
  // The result points at the very objects the world serves, so changes through either are seen by
  // both.
  EXPECT_EQ(world.service<sdk::MaxSdk>(), s->max);
  EXPECT_EQ(world.service<sdk::AdmobSdk>(), s->admob);
  EXPECT_EQ(world.service<sdk::AdPresenter>(), &presenter);
  // The override mentions AdMob alone; MAX must keep the start-up outcome from its content
  // profile.
  EXPECT_EQ(s->admob->profile().init().outcome, sdk::AdInitSettings::Outcome::Silent);
  EXPECT_EQ(s->max->profile().init().outcome, sdk::AdInitSettings::Outcome::Success)
      << "from content";
}

TEST(AdStandIns, BadFilesAreNamed) {
  engine::World world;
  sdk::HeadlessAdPresenter presenter(world);
  const std::string content = std::string(TIDE_SOURCE_DIR) + "/content";
  struct Case {
    std::string overrideFile;
    std::string mention;
  };
  // Three ways to fail: a file that does not exist, one that is not valid JSON, and one that
  // parses but holds a bad outcome, where the message must say which network's section is wrong.
  const Case cases[] = {
      {"/nonexistent/ads.json", "/nonexistent/ads.json"},
      {writeFile("ads-bad.json", "{"), "ads-bad.json"},
      {writeFile("ads-bad-max.json", R"({"max": {"init": {"outcome": "sometimes"}}})"), "(max)"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(sdk::InstallAdStandIns(world, content, c.overrideFile, presenter, &error))
        << c.overrideFile;
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(sdk::InstallAdStandIns(world, "/nonexistent", "", presenter, &error));
  // The MAX profile is the one reported when the whole content directory is missing.
  EXPECT_NE(error.find("/nonexistent/sdk/max.json"), std::string::npos) << error;
}
