// The store as the composed game uses it: what a crash leaves behind, a damaged file, and data
// folders that cannot be used as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/ScriptedPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"
#include "game/economy/PointControl.h"
#include "sdk/analytics/Analytics.h"
#include "tests/support/Stepping.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

CommandLine options(const fs::path& data) {
  CommandLine c;
  c.headless = true;
  c.contentDir = std::string(TIDE_SOURCE_DIR) + "/content";
  c.dataDir = data.string();
  return c;
}

void addPlayer(GameApp& app, std::uint64_t seed) {
  auto& o = app.world().createObject("ScriptedPlayer");
  app.world().dontDestroyOnLoad(o);
  o.addComponent<ScriptedPlayer>().seed = seed;
}

// Steps until the game scene runs; false when it never comes.
bool reachGame(GameApp& app) {
  return tide_test::stepUntil(
      app.world(), [&] { return app.world().scenes().activeSceneName() == "Game"; }, 30);
}

// The store's files as a process killed this instant leaves them: copied while the game still
// has the store open, mid-session, without a flush or a clean close.
fs::path crashCopy(const fs::path& data, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const char* name : {"store.db", "store.db-wal", "store.db-shm"})
    if (fs::exists(data / name)) fs::copy_file(data / name, to / name);
  return to / "store.db";
}

// End portals passed so far (each logs its map's gate event).
int gateEvents(GameApp& app) {
  int n = 0;
  for (const auto& e : app.world().service<sdk::Analytics>()->events()) {
    const std::string suffix = "_gate";
    n += e.name.size() > suffix.size() &&
         e.name.compare(e.name.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  return n;
}

TEST(GameAppStore, CupsFromTheEndPortalAreInTheFileTheMomentTheyAreGained) {
  tide_test::TempFolder dir("tide-durable");
  {
    engine::Log log;
    auto s = engine::SqliteStore::open((dir / "data" / "store.db").string(), log);
    s->setFloat("SCORE", 600);  // fast enough to finish maps within the test
  }
  GameApp app(options(dir / "data"));
  std::string error;
  ASSERT_TRUE(app.init(&error)) << error;
  addPlayer(app, 4);
  ASSERT_TRUE(reachGame(app));
  ASSERT_NE(PointControl::Instance, nullptr);

  int gains = 0;
  int last = PointControl::Instance->cups;
  for (int frame = 0; frame < 60 * 150 && gains < 3; ++frame) {
    app.world().step(1.0 / 60);
    const int now = PointControl::Instance->cups;
    if (now == last) continue;
    ++gains;
    last = now;
    EXPECT_EQ(gateEvents(app), gains) << "the cups came with the end portal";
    engine::Log log;
    auto copy = engine::SqliteStore::open(
        crashCopy(dir / "data", dir / ("crash" + std::to_string(gains))).string(), log);
    EXPECT_TRUE(copy->setAsidePath().empty()) << "the files a crash leaves are a healthy store";
    EXPECT_EQ(copy->getInt("CUPS", -1), now) << "gain " << gains;
  }
  EXPECT_GE(gains, 2) << "the player reached the end portal at least twice";
}

struct Damage {
  const char* name;
  std::function<void(const fs::path& store)> make;
};

// A store of a real session, then damaged.
void playedStore(const fs::path& store) {
  engine::Log log;
  auto s = engine::SqliteStore::open(store.string(), log);
  s->setInt("CUPS", 40);
  s->setInt("UnlockedLevels", 4);
  for (int i = 0; i < 300; ++i) s->setString("filler" + std::to_string(i), std::string(100, 'f'));
}

const Damage kDamages[] = {
    {"GarbageBytes",
     [](const fs::path& p) {
       std::string junk;
       for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 197 + 3) % 256);
       std::ofstream(p, std::ios::binary) << junk;
     }},
    {"CutInHalf",
     [](const fs::path& p) {
       playedStore(p);
       fs::resize_file(p, fs::file_size(p) / 2);
     }},
    {"HeaderOverwritten",
     [](const fs::path& p) {
       playedStore(p);
       std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
       f.write("not a store at all", 18);
     }},
};

class DamagedStoreFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStoreFile, IsKeptAsideAndTheGameStartsAndPlaysFromDefaults) {
  tide_test::TempFolder dir("tide-damaged");
  fs::create_directories(dir / "data");
  const fs::path store = dir / "data" / "store.db";
  GetParam().make(store);
  const std::string damaged = readFile(store);

  {
    GameApp app(options(dir / "data"));
    std::string error;
    ASSERT_TRUE(app.init(&error)) << error;
    ASSERT_TRUE(app.store()->persistent());
    EXPECT_EQ(app.store()->setAsidePath(), store.string() + ".damaged-1");
    EXPECT_TRUE(app.world().log().contains("set aside as " + store.string() + ".damaged-1"));
    addPlayer(app, 2);
    ASSERT_TRUE(reachGame(app));
    ASSERT_NE(PointControl::Instance, nullptr);
    EXPECT_EQ(PointControl::Instance->cups, 0) << "defaults";
    tide_test::stepSeconds(app.world(), 20);
    EXPECT_GT(PointControl::Instance->score, 0) << "the player played";
    app.quit();
  }
  EXPECT_TRUE(readFile(store.string() + ".damaged-1") == damaged) << "kept as it was, for recovery";

  // The next start opens the new store as it was left, and sets nothing more aside.
  GameApp again(options(dir / "data"));
  std::string error;
  ASSERT_TRUE(again.init(&error)) << error;
  EXPECT_TRUE(again.store()->setAsidePath().empty());
  EXPECT_GT(again.store()->getFloat("SCORE"), 0);
  EXPECT_FALSE(fs::exists(store.string() + ".damaged-2"));
  EXPECT_TRUE(readFile(store.string() + ".damaged-1") == damaged);
}

INSTANTIATE_TEST_SUITE_P(GameAppStore, DamagedStoreFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// Data folders the game cannot use as they are: it refuses to start with a reason when there is
// no folder at all, and otherwise starts, plays and says in the log what it cannot keep.
TEST(GameAppStore, DataFoldersThatCannotBeUsedAsTheyAre) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& root)> make;  // answers the data folder to use
    const char* refusal;  // fragment of init's reason when it must refuse, else null
    const char* logged;   // fragment of the error logged when it starts anyway
    bool persistent;      // whether the store still keeps values in a file
  };
  const std::vector<Case> cases = {
      {"AFileWhereTheFolderShouldBe",
       [](const fs::path& r) {
         std::ofstream(r / "data") << "x";
         return r / "data";
       },
       "data folder", nullptr, false},
      {"AFolderBelowAFile",
       [](const fs::path& r) {
         std::ofstream(r / "file") << "x";
         return r / "file" / "data";
       },
       "data folder", nullptr, false},
      {"AFolderWhereTheStoreShouldBe",
       [](const fs::path& r) {
         fs::create_directories(r / "data" / "store.db");
         return r / "data";
       },
       nullptr, "memory only", false},
      {"AFolderWhereTheEventLogShouldBe",
       [](const fs::path& r) {
         fs::create_directories(r / "data" / "events.jsonl");
         return r / "data";
       },
       nullptr, "cannot open event log", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tide_test::TempFolder dir("tide-folder");
    GameApp app(options(c.make(dir.path())));
    std::string error;
    const bool started = app.init(&error);
    if (c.refusal) {
      EXPECT_FALSE(started);
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
      continue;
    }
    ASSERT_TRUE(started) << error;
    bool logged = false;
    for (const auto& line : app.world().log().history())
      logged |=
          line.level == engine::LogLevel::Error && line.text.find(c.logged) != std::string::npos;
    EXPECT_TRUE(logged) << c.logged;
    addPlayer(app, 3);
    ASSERT_TRUE(reachGame(app));
    tide_test::stepSeconds(app.world(), 10);
    EXPECT_GT(PointControl::Instance->score, 0) << "the player played";
    EXPECT_EQ(app.store()->persistent(), c.persistent);
    app.quit();
  }
}

}  // namespace
