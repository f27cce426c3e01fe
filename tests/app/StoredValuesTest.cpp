// The game started on a data folder whose store holds damaged values, one key at a time: it
// must start, play, fall back sensibly for that key (saying so in the log) and keep every other
// value the player had.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/ScriptedPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/services/AudioControl.h"
#include "sdk/analytics/Analytics.h"
#include "tests/support/Stepping.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// What the player had before the damage: every stored key of the game with a good value, and
// how to tell it is still there after a session (play may have made it grow).
struct GoodValue {
  // Compared with the damaged key, so that the one value allowed to change is left out of the
  // final check.
  const char* key;
  std::function<void(engine::Store&)> write;
  std::function<void(const engine::Store&)> expectKept;
};

// Reads use -1 as the default, so a lost key fails the check. Values that play can raise are
// checked with at least, settings the player chose with equality, and flags only for being
// present.
const std::vector<GoodValue> kGoodValues = {
    // One cup: fewer than the cheapest egg costs, so the player cannot spend any of them.
    {"CUPS", [](engine::Store& s) { s.setInt("CUPS", 1); },
     [](const engine::Store& s) { EXPECT_GE(s.getInt("CUPS", -1), 1); }},
    {"SCORE", [](engine::Store& s) { s.setFloat("SCORE", 250); },
     [](const engine::Store& s) { EXPECT_GE(s.getFloat("SCORE", -1), 250); }},
    {"UnlockedLevels", [](engine::Store& s) { s.setInt("UnlockedLevels", 3); },
     [](const engine::Store& s) { EXPECT_GE(s.getInt("UnlockedLevels", -1), 3); }},
    {"Sens", [](engine::Store& s) { s.setFloat("Sens", 0.3f); },
     [](const engine::Store& s) { EXPECT_FLOAT_EQ(s.getFloat("Sens", -1), 0.3f); }},
    {"SoundVolume", [](engine::Store& s) { s.setFloat("SoundVolume", 0.6f); },
     [](const engine::Store& s) { EXPECT_FLOAT_EQ(s.getFloat("SoundVolume", -1), 0.6f); }},
    {"MusicVolume", [](engine::Store& s) { s.setFloat("MusicVolume", 0.4f); },
     [](const engine::Store& s) { EXPECT_FLOAT_EQ(s.getFloat("MusicVolume", -1), 0.4f); }},
    {"FIRST_PLAY_DATE_KEY",
     [](engine::Store& s) { s.setString("FIRST_PLAY_DATE_KEY", "2024-01-01"); },
     [](const engine::Store& s) { EXPECT_EQ(s.getString("FIRST_PLAY_DATE_KEY"), "2024-01-01"); }},
    {"TOTAL_DAYS_PLAYED_KEY", [](engine::Store& s) { s.setInt("TOTAL_DAYS_PLAYED_KEY", 3); },
     [](const engine::Store& s) { EXPECT_GE(s.getInt("TOTAL_DAYS_PLAYED_KEY", -1), 3); }},
    {"LAST_SHOW_RATE", [](engine::Store& s) { s.setInt("LAST_SHOW_RATE", 2); },
     [](const engine::Store& s) { EXPECT_GE(s.getInt("LAST_SHOW_RATE", -1), 2); }},
    {"check_point_level1", [](engine::Store& s) { s.setInt("check_point_level1", 2); },
     [](const engine::Store& s) { EXPECT_GE(s.getInt("check_point_level1", -1), 2); }},
    {"button_resume_count", [](engine::Store& s) { s.setInt("button_resume_count", 4); },
     [](const engine::Store& s) { EXPECT_GE(s.getInt("button_resume_count", -1), 4); }},
    {"Rate", [](engine::Store& s) { s.setInt("Rate", 1); },
     [](const engine::Store& s) { EXPECT_TRUE(s.hasKey("Rate")); }},
    {"EVENT_SENS", [](engine::Store& s) { s.setInt("EVENT_SENS", 1); },
     [](const engine::Store& s) { EXPECT_TRUE(s.hasKey("EVENT_SENS")); }},
};

// One case: a single key is damaged, the running game is asked what it made of it, and the log is
// searched for the matching message.
struct BadValue {
  const char* name;
  const char* key;
  std::function<void(engine::Store&)> write;
  // Checked on the running game a few seconds in.
  std::function<void()> inGame;
  const char* warning;  // fragment of the warning that names the fallback; null when none is due
};

// Lets the test framework print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& o, const BadValue& v) {
  return o << v.name;
}

// The put helpers return a function that writes later, once the case has a store. Writing a key
// with another type than the game reads, such as text under CUPS, is one of the kinds of damage.
auto putInt(const char* key, int v) {
  return [key, v](engine::Store& s) { s.setInt(key, v); };
}
auto putFloat(const char* key, float v) {
  return [key, v](engine::Store& s) { s.setFloat(key, v); };
}
auto putText(const char* key, const char* v) {
  return [key, v](engine::Store& s) { s.setString(key, v); };
}
// Changes the file under the store by hand, as another program or a damaged write would.
auto putRow(const char* sql) {
  // The statement runs on a second connection to the same file. The cases use UPDATE, which
  // changes nothing when the row is missing, so the good value for the key must have been stored
  // first.
  return [sql](engine::Store& s) {
    sqlite3* db = nullptr;
    // The cast to a reference throws if the store is of another kind. A failed open ends this
    // function at once, as there is no database to change.
    ASSERT_EQ(sqlite3_open(dynamic_cast<engine::SqliteStore&>(s).path().c_str(), &db), SQLITE_OK);
    // Expected and not asserted, so that the connection is closed even when the statement fails.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  };
}

int cups() {
  return PointControl::Instance->cups;
}
float score() {
  return PointControl::Instance->score;
}
int unlocked() {
  return Levels::Instance->unlockedLevels;
}
float sens() {
  return PlayerControl::instance->Sens;
}
// The first map's checkpoint, which is the one stored under check_point_level1.
int checkpoint() {
  return Levels::Instance->GetLevel(0)->indexCheckPoint;
}

// Numbers out of range go to the nearest limit and unreadable ones to a default: for Sens, -3
// gives 0, 1e30 gives 0.4, and both NaN and words give 0.2. Counts that a few seconds of play can
// raise are checked with at least. MostCups starts at the largest int and must stay exactly there,
// so cups won on top must not wrap round to a negative number.
const std::vector<BadValue> kBadValues = {
    {"CupsAsNumberText", "CUPS", putText("CUPS", "12"), [] { EXPECT_GE(cups(), 12); },
     "\"CUPS\" holds the text \"12\"; using 12"},
    {"CupsAsWords", "CUPS", putText("CUPS", "lots"), [] { EXPECT_GE(cups(), 0); },
     "\"CUPS\" holds the text \"lots\"; using 0"},
    {"CupsRowHoldsAReal", "CUPS", putRow("UPDATE entries SET value = 20.5 WHERE key = 'CUPS'"),
     [] { EXPECT_GE(cups(), 20); }, "\"CUPS\" holds the decimal 20.5; using 21"},
    {"CupsRowHoldsBytes", "CUPS", putRow("UPDATE entries SET value = x'00' WHERE key = 'CUPS'"),
     [] { EXPECT_GE(cups(), 0); }, "holds bytes; it is left out"},
    {"MapsRowOfUnknownKind", "UnlockedLevels",
     putRow("UPDATE entries SET kind = 9 WHERE key = 'UnlockedLevels'"),
     [] { EXPECT_GE(unlocked(), 3); }, "unknown kind"},
    {"CupsAsDecimal", "CUPS", putFloat("CUPS", 9.0f), [] { EXPECT_GE(cups(), 9); },
     "\"CUPS\" holds the decimal 9; using 9"},
    {"NegativeCups", "CUPS", putInt("CUPS", -5), [] { EXPECT_GE(cups(), 0); },
     "\"CUPS\" holds -5; using 0"},
    {"MostCups", "CUPS", putInt("CUPS", kIntMax), [] { EXPECT_EQ(cups(), kIntMax); }, nullptr},
    {"ScoreNaN", "SCORE", putFloat("SCORE", kNaN), [] { EXPECT_TRUE(score() >= 0) << score(); },
     "\"SCORE\" holds nan; using 0"},
    {"ScoreInfinite", "SCORE", putFloat("SCORE", kInf),
     [] { EXPECT_EQ(score(), std::numeric_limits<float>::max()); }, "\"SCORE\" holds inf"},
    {"NegativeScore", "SCORE", putFloat("SCORE", -100), [] { EXPECT_GE(score(), 0); },
     "\"SCORE\" holds -100; using 0"},
    {"ScoreAsInteger", "SCORE", putInt("SCORE", 300), [] { EXPECT_GE(score(), 300); },
     "\"SCORE\" holds the integer 300; using 300"},
    {"NoMapsUnlocked", "UnlockedLevels", putInt("UnlockedLevels", 0),
     [] { EXPECT_GE(unlocked(), 1); }, "\"UnlockedLevels\" holds 0; using 1"},
    {"NegativeMapsUnlocked", "UnlockedLevels", putInt("UnlockedLevels", kIntMin),
     [] { EXPECT_GE(unlocked(), 1); }, "\"UnlockedLevels\" holds -2147483648; using 1"},
    {"MoreMapsUnlockedThanThereAre", "UnlockedLevels", putInt("UnlockedLevels", 1000),
     [] { EXPECT_EQ(unlocked(), Levels::Instance->Count()); }, "UnlockedLevels 1000 is beyond the"},
    {"MapsUnlockedAsText", "UnlockedLevels", putText("UnlockedLevels", "4"),
     [] { EXPECT_GE(unlocked(), 4); }, "\"UnlockedLevels\" holds the text \"4\"; using 4"},
    {"CheckpointZero", "check_point_level1", putInt("check_point_level1", 0),
     [] { EXPECT_GE(checkpoint(), 1); }, "\"check_point_level1\" holds 0; using 1"},
    {"CheckpointFarBelow", "check_point_level1", putInt("check_point_level1", kIntMin),
     [] { EXPECT_GE(checkpoint(), 1); }, "using 1"},
    {"CheckpointBeyondTheLast", "check_point_level1", putInt("check_point_level1", 57),
     [] { EXPECT_EQ(checkpoint(), 4); }, "\"check_point_level1\" holds 57; using 4"},
    {"SensitivityNaN", "Sens", putFloat("Sens", kNaN), [] { EXPECT_FLOAT_EQ(sens(), 0.2f); },
     "\"Sens\" holds nan; using 0.2"},
    {"NegativeSensitivity", "Sens", putFloat("Sens", -3), [] { EXPECT_FLOAT_EQ(sens(), 0); },
     "\"Sens\" holds -3; using 0"},
    {"HugeSensitivity", "Sens", putFloat("Sens", 1e30f), [] { EXPECT_FLOAT_EQ(sens(), 0.4f); },
     "using 0.4"},
    {"SensitivityAsWords", "Sens", putText("Sens", "fast"), [] { EXPECT_FLOAT_EQ(sens(), 0.2f); },
     "\"Sens\" holds the text \"fast\"; using 0.2"},
    {"SoundVolumeNaN", "SoundVolume", putFloat("SoundVolume", kNaN),
     [] { EXPECT_FLOAT_EQ(AudioControl::Instance->soundVolume, 1); },
     "\"SoundVolume\" holds nan; using 1"},
    {"NegativeSoundVolume", "SoundVolume", putFloat("SoundVolume", -kInf),
     [] { EXPECT_FLOAT_EQ(AudioControl::Instance->soundVolume, 0); }, "using 0"},
    {"LoudMusic", "MusicVolume", putFloat("MusicVolume", 7),
     [] { EXPECT_FLOAT_EQ(AudioControl::Instance->musicVolume, 1); },
     "\"MusicVolume\" holds 7; using 1"},
    {"NegativeDaysPlayed", "TOTAL_DAYS_PLAYED_KEY", putInt("TOTAL_DAYS_PLAYED_KEY", -5),
     [] { EXPECT_GT(Levels::Instance->day, 365) << "counted from the first-play date"; },
     "\"TOTAL_DAYS_PLAYED_KEY\" holds -5; using 1"},
    {"FirstPlayDateAsInteger", "FIRST_PLAY_DATE_KEY", putInt("FIRST_PLAY_DATE_KEY", 20240101),
     [] { EXPECT_EQ(Levels::Instance->day, 3) << "the stored count"; },
     "FIRST_PLAY_DATE_KEY is not a date"},
    {"FirstPlayDateAsWords", "FIRST_PLAY_DATE_KEY", putText("FIRST_PLAY_DATE_KEY", "yesterday"),
     [] { EXPECT_EQ(Levels::Instance->day, 3); }, "FIRST_PLAY_DATE_KEY is not a date"},
    {"LastRatingDayAsWords", "LAST_SHOW_RATE", putText("LAST_SHOW_RATE", "never"), [] {}, nullptr},
    {"RatedAsNaN", "Rate", putFloat("Rate", kNaN), [] {}, nullptr},
    {"MediationCopyAsGarbage", "data_adsconfig_default",
     putText("data_adsconfig_default", "{\"mediationMode\": [1,"), [] {}, nullptr},
    {"MediationCopyAsInteger", "data_adsconfig_default", putInt("data_adsconfig_default", 5), [] {},
     nullptr},
};

class BadStoredValue : public ::testing::TestWithParam<BadValue> {};

TEST_P(BadStoredValue, TheGameStartsPlaysFallsBackAndKeepsEveryOtherValue) {
  const BadValue& bad = GetParam();
  tide_test::TempFolder dir("tide-stored");
  const std::string storePath = (dir / "data" / "store.db").string();
  {
    engine::Log log;
    auto store = engine::SqliteStore::open(storePath, log);
    for (const GoodValue& good : kGoodValues) good.write(*store);
    bad.write(*store);
  }

  CommandLine options;
  options.headless = true;
  options.contentDir = std::string(TIDE_SOURCE_DIR) + "/content";
  options.dataDir = (dir / "data").string();
  GameApp app(options);
  std::string error;
  ASSERT_TRUE(app.init(&error)) << error;
  engine::World& world = app.world();
  ASSERT_TRUE(app.store()->persistent());
  std::vector<std::string> warnings;
  auto note = [&](engine::LogLevel level, const std::string& line) {
    if (level == engine::LogLevel::Warning && line.find("Store:") != std::string::npos)
      warnings.push_back(line);
    if (line.find("beyond the") != std::string::npos ||
        line.find("not a date") != std::string::npos)
      warnings.push_back(line);
  };
  // What the store said while it opened, then everything after.
  for (const auto& line : world.log().history()) note(line.level, line.text);
  world.log().addSink(note);
  auto& botObject = world.createObject("ScriptedPlayer");
  world.dontDestroyOnLoad(botObject);
  botObject.addComponent<ScriptedPlayer>().seed = 5;

  // Into the game scene, then a few seconds of play.
  tide_test::stepUntil(
      world, [&] { return world.scenes().activeSceneName() == "Game"; }, 30);
  ASSERT_EQ(world.scenes().activeSceneName(), "Game");
  tide_test::stepSeconds(world, 5);
  ASSERT_NE(PointControl::Instance, nullptr);
  ASSERT_NE(Levels::Instance, nullptr);
  bad.inGame();
  tide_test::stepSeconds(world, 40);
  EXPECT_FALSE(world.quitting());
  EXPECT_TRUE(std::isfinite(score())) << score();
  EXPECT_GE(cups(), 0);
  EXPECT_GE(unlocked(), 1);
  EXPECT_LE(unlocked(), Levels::Instance->Count());
  // Checkpoints reported are the three that exist.
  for (const auto& e : world.service<sdk::Analytics>()->events()) {
    const std::string prefix = "lv1_checkpoint_";
    if (e.name.rfind(prefix, 0) != 0) continue;
    const std::string index = e.name.substr(prefix.size());
    EXPECT_TRUE(index == "1" || index == "2" || index == "3") << e.name;
  }

  if (bad.warning) {
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find(bad.warning), std::string::npos) << warnings[0];
  } else {
    EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
  }

  app.quit();
  engine::Log log;
  auto after = engine::SqliteStore::open(storePath, log);
  for (const GoodValue& good : kGoodValues) {
    if (good.key == std::string(bad.key)) continue;
    SCOPED_TRACE(good.key);
    good.expectKept(*after);
  }
  EXPECT_TRUE(after->setAsidePath().empty());
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores only.
INSTANTIATE_TEST_SUITE_P(Store, BadStoredValue, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
