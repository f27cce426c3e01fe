#include "app/GameApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ScriptedPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/util/Json.h"
#include "game/economy/PointControl.h"
#include "game/services/RateControl.h"
#include "tests/support/Stepping.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A copy of the shipped content whose store settings a test rewrites, and a data folder.
class GameAppContent : public ::testing::Test {
 protected:
  // The source tree is only read, so tests may damage files freely. The data folder is named here
  // but not created.
  void SetUp() override {
    fs::copy(fs::path(TIDE_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
    options.headless = true;
    options.contentDir = (dir / "content").string();
    options.dataDir = (dir / "data").string();
  }
  // Lands in the copied content, so it has to run before init for the app to see the text.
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
  // A valid file leaves no trace in the log: a mention of it would mean that some of it was turned
  // down.
  EXPECT_FALSE(app.world().log().contains("store.json"));
}

TEST_F(GameAppContent, BadStoreSettingsAreLoggedAndTheBuiltInPageIsUsed) {
  // Two ways to be bad: an empty text is not JSON at all, while the second parses but holds an id
  // with spaces in it. Both must end at the same built-in page.
  for (const char* text : {"", R"({"applicationId": "not an id"})"}) {
    writeStoreSettings(text);
    GameApp app(options);
    std::string error;
    ASSERT_TRUE(app.init(&error)) << text << ": " << error;
    auto* rate = app.world().findObjectOfType<RateControl>();
    ASSERT_NE(rate, nullptr) << text;
    EXPECT_EQ(rate->StoreLink(), "market://details?id=com.tiderunner.game") << text;
    // Exactly one line, so the fault is neither swallowed nor repeated. Each round has its own
    // app, and its count starts from nothing.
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

// Every content file, each in turn missing, garbage or a folder: a file the game cannot do
// without stops the start with a one-line reason naming it; the others are logged, naming the
// file, and the game starts and plays.
TEST_F(GameAppContent, EachBrokenContentFileIsNamedAndNeverCrashesTheStart) {
  enum class Need { Required, Logged, NotReadHeadless };
  const std::map<std::string, Need> files = {
      {"audio/sounds.json", Need::Required},
      {"fonts/DejaVuSans.ttf", Need::NotReadHeadless},
      {"levels/default_levels.json", Need::Required},
      {"notifications/texts.json", Need::Required},
      {"pets/FORMAT.md", Need::NotReadHeadless},
      {"pets/pets.json", Need::Required},
      {"remote/README.md", Need::NotReadHeadless},
      {"remote/configured.json", Need::Logged},
      {"remote/remote_values.json", Need::Logged},
      {"scene/FORMAT.md", Need::NotReadHeadless},
      {"scene/decorations.json", Need::Logged},
      {"scene/maps.json", Need::Required},
      {"sdk/admob.json", Need::Required},
      {"sdk/gadsme.json", Need::Required},
      {"sdk/max.json", Need::Required},
      {"sdk/notifications.json", Need::Required},
      {"sdk/remote_config.json", Need::Required},
      {"sdk/review.json", Need::Required},
      {"settings/store.json", Need::Logged},
      {"startup/tips.json", Need::Logged},
      {"ui/FORMAT.md", Need::NotReadHeadless},
      {"ui/died.json", Need::Required},
      {"ui/hud.json", Need::Required},
      {"ui/in_water.json", Need::Required},
      {"ui/inventory.json", Need::Required},
      {"ui/inventory_item.json", Need::Required},
      {"ui/loading.json", Need::Logged},
      {"ui/rate.json", Need::Required},
      {"ui/settings.json", Need::Required},
      {"ui/shop.json", Need::Required},
      {"ui/skin.json", Need::NotReadHeadless},
      {"ui/claim.json", Need::Required},
      {"ui/claim_reveal.json", Need::Required},
      {"ui/touch_controls.json", Need::Required},
      {"ui/unlock_map.json", Need::Required},
  };
  const fs::path root = dir / "content";
  std::vector<std::string> shipped;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) shipped.push_back(fs::relative(e.path(), root).generic_string());
  for (const std::string& f : shipped) EXPECT_EQ(files.count(f), 1u) << "not in the table: " << f;

  const fs::path pristine = dir / "pristine";
  fs::copy(root, pristine, fs::copy_options::recursive);
  for (const auto& [file, need] : files) {
    if (need == Need::NotReadHeadless) continue;
    for (const char* damage : {"missing", "garbage", "folder"}) {
      SCOPED_TRACE(file + " " + damage);
      fs::remove_all(root);
      fs::copy(pristine, root, fs::copy_options::recursive);
      fs::remove_all(dir / "data");
      const fs::path path = root / file;
      fs::remove(path);
      if (damage == std::string("garbage")) dir.write("content/" + file, "\x01{\"not json\n\xff");
      if (damage == std::string("folder")) fs::create_directory(path);

      GameApp app(options);
      std::string error;
      const bool started = app.init(&error);
      const std::string name = fs::path(file).filename().string();
      if (need == Need::Required) {
        EXPECT_FALSE(started);
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        continue;
      }
      ASSERT_TRUE(started) << error;
      tide_test::stepSeconds(app.world(), 15);
      EXPECT_EQ(app.world().scenes().activeSceneName(), "Game");
      bool named = false;
      for (const auto& line : app.world().log().history())
        named |= line.level != engine::LogLevel::Info && line.text.find(name) != std::string::npos;
      EXPECT_TRUE(named) << "no warning names " << name;
    }
  }
}

// Remote documents a server could send: none of them stops the game from starting and playing
// with sane balances.
TEST_F(GameAppContent, HostileRemoteDocumentsLeaveTheGamePlaying) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string levels =
      R"([{"maxPoint": -1e30, "addPopint": 3e38, "reachPoint": 0, "addCup": 2147483647,)"
      R"( "unlockCup": -5, "waveSequence": 0, "waveNotice": -3},)"
      R"( {"maxPoint": 1e38, "addPopint": -1, "waveSequence": 1e-9, "waveNotice": 1e9}])";
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: the file is missing
  };
  const std::vector<Case> cases = {
      {"Missing", std::nullopt},
      {"Empty", ""},
      {"Garbage", "\x01{\"isShowOA\": \xff"},
      {"Null", "null"},
      {"List", "[1, 2]"},
      {"WrongKinds", R"({"my_mediation": 5, "dataLevelConfig": {"a": 1}, "banner_type": "x",)"
                     R"( "isShowOA": [1], "value_impress_ads": 1e300})"},
      {"DeepValue", R"({"isShowOA": 1, "my_mediation": )" + deep + "}"},
      {"DeepText", R"({"my_mediation": ")" + deep + R"(", "dataLevelConfig": ")" + deep + "\"}"},
      {"HostileLevelTuning", engine::json::Json{{"dataLevelConfig", levels}}.dump()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "data");
    const fs::path doc = dir / "remote.json";
    fs::remove(doc);
    if (c.text) dir.write("remote.json", *c.text);
    options.remoteConfig = doc.string();
    GameApp app(options);
    std::string error;
    ASSERT_TRUE(app.init(&error)) << error;
    auto& bot = app.world().createObject("ScriptedPlayer");
    app.world().dontDestroyOnLoad(bot);
    bot.addComponent<ScriptedPlayer>();
    tide_test::stepSeconds(app.world(), 40);
    EXPECT_EQ(app.world().scenes().activeSceneName(), "Game");
    ASSERT_NE(PointControl::Instance, nullptr);
    EXPECT_TRUE(std::isfinite(PointControl::Instance->score)) << PointControl::Instance->score;
    EXPECT_GE(PointControl::Instance->cups, 0);
    app.quit();
  }
}

}  // namespace
