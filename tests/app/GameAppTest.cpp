#include "app/GameApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "game/services/RateControl.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A copy of the shipped content whose store settings a test rewrites, and a data folder.
class GameAppContent : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(TIDE_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
    options.headless = true;
    options.contentDir = (dir / "content").string();
    options.dataDir = (dir / "data").string();
  }
  void writeStoreSettings(const std::string& text) {
    dir.write("content/settings/store.json", text);
  }
  tide_test::TempFolder dir{"tide-app"};
  CommandLine options;
};

TEST_F(GameAppContent, TheRatingFlowLinksToTheConfiguredStorePage) {
  writeStoreSettings(R"({"applicationId": "org.example.otherrunner"})");
  GameApp app(options);
  std::string error;
  ASSERT_TRUE(app.init(&error)) << error;
  auto* rate = app.world().findObjectOfType<RateControl>();
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(rate->StoreLink(), "market://details?id=org.example.otherrunner");
  EXPECT_FALSE(app.world().log().contains("store.json"));
}

TEST_F(GameAppContent, BadStoreSettingsAreLoggedAndTheBuiltInPageIsUsed) {
  for (const char* text : {"", R"({"applicationId": "not an id"})"}) {
    writeStoreSettings(text);
    GameApp app(options);
    std::string error;
    ASSERT_TRUE(app.init(&error)) << text << ": " << error;
    auto* rate = app.world().findObjectOfType<RateControl>();
    ASSERT_NE(rate, nullptr) << text;
    EXPECT_EQ(rate->StoreLink(), "market://details?id=com.tiderunner.game") << text;
    EXPECT_EQ(app.world().log().count("settings/store.json: "), 1u) << text;
  }
  // No file at all starts the same way.
  fs::remove(dir / "content/settings/store.json");
  GameApp app(options);
  std::string error;
  ASSERT_TRUE(app.init(&error)) << error;
  EXPECT_EQ(app.world().findObjectOfType<RateControl>()->StoreLink(),
            "market://details?id=com.tiderunner.game");
  EXPECT_TRUE(app.world().log().contains("settings/store.json: cannot be read"));
}

}  // namespace
