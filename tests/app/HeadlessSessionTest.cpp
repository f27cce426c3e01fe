#include "app/HeadlessSession.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/util/Json.h"
#include "game/economy/PetData.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A fresh data folder, removed afterwards.
using DataFolder = tide_test::TempFolder;

CommandLine options(const fs::path& data, double seconds, std::uint64_t seed) {
  CommandLine c;
  c.headless = true;
  c.seconds = seconds;
  c.seed = seed;
  c.dataDir = data.string();
  c.contentDir = std::string(TIDE_SOURCE_DIR) + "/content";
  return c;
}

SessionSummary play(const CommandLine& c, int* cupsAtStart = nullptr) {
  GameApp app(c);
  std::string error;
  EXPECT_TRUE(app.init(&error)) << error;
  if (!app.store()) return {};
  if (cupsAtStart) *cupsAtStart = app.store()->getInt("CUPS", 0);
  return HeadlessSession(app).run();
}

// Lines of the event log by kind, and the analytics events by name.
struct EventLogLines {
  explicit EventLogLines(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      ++lines;
      auto doc = engine::json::parse(line);
      if (!doc) {
        ++unreadable;
        continue;
      }
      const std::string kind = engine::json::getString(*doc, "kind");
      ++kinds[kind];
      if (kind == "analytics") ++names[engine::json::getString(*doc, "name")];
      if (kind == "adjust_ad_revenue") revenue += engine::json::getDouble(*doc, "revenue");
    }
  }
  long long lines = 0, unreadable = 0;
  std::map<std::string, int> kinds, names;
  double revenue = 0;
};

// A few simulated minutes on the default content, then a shorter second session on the same
// data folder. Kept short: the suite also runs under the sanitizers.
TEST(HeadlessSession, PlaysTheLoopThenASecondSessionGoesOnFromWhatTheFirstStored) {
  DataFolder data;
  const SessionSummary first = play(options(data.path(), 240, 7));

  EXPECT_EQ(first.scene, "Game");
  EXPECT_NEAR(first.game_seconds, 240, 1.0 / 60);
  // Game time is what was asked for; the ads' time on screen adds frames of real time only.
  EXPECT_GT(first.covered_seconds, 0);
  EXPECT_EQ(first.frames, 240 * 60 + std::llround(first.covered_seconds * 60));
  EXPECT_EQ(first.deaths_under_ad, 0) << "a game covered by an ad stands still";
  EXPECT_GE(first.maps_unlocked, 2) << first.describe();
  EXPECT_GE(first.highest_map, 2);
  EXPECT_GE(first.cups, 1);
  EXPECT_GT(first.score, 0);
  EXPECT_GE(first.climbs, 3) << "waves come every half minute or so";
  EXPECT_GE(first.interstitials_shown + first.rewarded_shown + first.app_open_shown, 2);
  EXPECT_GT(first.revenue_usd, 0);
  EXPECT_GT(first.analytics_events, 0);
  EXPECT_GT(first.store_writes, 0);

  // What the summary reports is what the event log holds.
  EventLogLines log(data.path() / "events.jsonl");
  EXPECT_EQ(log.unreadable, 0);
  EXPECT_EQ(log.lines, first.event_log_lines);
  EXPECT_EQ(log.kinds["analytics"], first.analytics_events);
  EXPECT_GT(log.kinds["adjust_ad_revenue"], 0);
  EXPECT_NEAR(log.revenue, first.revenue_usd, 1e-9);
  EXPECT_GT(log.names["ad_impression"], 0);
  EXPECT_GT(log.names["lv1_gate"], 0) << "the first map was finished";

  int cupsAtStart = -1;
  const SessionSummary second = play(options(data.path(), 60, 8), &cupsAtStart);
  EXPECT_EQ(cupsAtStart, first.cups);
  EXPECT_GE(second.cups, first.cups);
  EXPECT_GE(second.maps_unlocked, first.maps_unlocked);
  EventLogLines both(data.path() / "events.jsonl");
  EXPECT_EQ(both.lines, first.event_log_lines + second.event_log_lines) << "the log is appended to";
}

// Every launch starts on the first map; with higher maps unlocked the player turns back from
// the spawn and walks into the next-map portal behind it, map after map.
TEST(HeadlessSession, PlayerWithHigherMapsUnlockedWalksOnThroughTheNextMapPortals) {
  DataFolder data;
  {
    engine::Log log;
    auto store = engine::SqliteStore::open((data.path() / "store.db").string(), log);
    store->setInt("UnlockedLevels", 3);
    store->setInt("CUPS", 3);
  }
  const SessionSummary s = play(options(data.path(), 30, 2));
  EXPECT_GE(s.portal_moves, 2) << s.describe();
  EXPECT_EQ(s.highest_map, 3);
  EXPECT_EQ(s.maps_unlocked, 3) << "moved by the portals, not by an unlock";
  EXPECT_EQ(s.deaths_fall, 0);
}

// A collection seeded through the store: the player opens the inventory now and then, equips
// the best and the summary reports what the store kept.
TEST(HeadlessSession, PlayerWithPetsUsesTheInventory) {
  DataFolder data;
  {
    engine::Log log;
    auto store = engine::SqliteStore::open((data.path() / "store.db").string(), log);
    store->setString("OWNED_PETS", R"({"0":3,"4":2,"7":1,"2":2})");
  }
  const SessionSummary s = play(options(data.path(), 400, 3));
  EXPECT_GE(s.inventory_opened, 1) << s.describe();
  EXPECT_GE(s.pets_equipped, 1);
  EXPECT_LE(s.pets_equipped, 5);
  EXPECT_GE(s.pets_owned, 6) << "at most a copy or two deleted";
  EXPECT_LE(s.pets_owned, 8);

  engine::Log log;
  auto store = engine::SqliteStore::open((data.path() / "store.db").string(), log);
  auto owned = engine::json::parse(store->getString("OWNED_PETS"));
  auto equipped = engine::json::parse(store->getString("USING_PETS"));
  ASSERT_TRUE(owned && equipped);
  PetsData catalogue;
  std::string error;
  ASSERT_TRUE(PetsData::Load(fs::path(TIDE_SOURCE_DIR) / "content", catalogue, error)) << error;
  int copies = 0;
  for (const auto& [id, count] : owned->items()) copies += count.get<int>();
  EXPECT_EQ(copies, s.pets_owned);
  // The income multiplier is 1 plus the equipped copies' bonuses, as stored.
  double multiplier = 1;
  int followers = 0;
  for (const auto& [id, list] : equipped->items()) {
    multiplier += catalogue.pets[std::stoul(id)].multiply * static_cast<double>(list.size());
    followers += static_cast<int>(list.size());
  }
  EXPECT_EQ(followers, s.pets_equipped);
  EXPECT_NEAR(s.income_multiplier, multiplier, 1e-4);
  EXPECT_GT(s.income_multiplier, 1);
}

// With cups to spend, the player buys eggs at the spawns, steps onto speed pads, and opens the
// settings once; what it did is in the store and the event log.
TEST(HeadlessSession, PlayerBuysEggsStepsOnSpeedPadsAndOpensTheSettingsOnce) {
  DataFolder data;
  {
    engine::Log log;
    auto store = engine::SqliteStore::open((data.path() / "store.db").string(), log);
    store->setInt("CUPS", 60);
  }
  const SessionSummary s = play(options(data.path(), 600, 3));
  EXPECT_GE(s.eggs_bought, 1) << s.describe();
  EXPECT_GE(s.speed_pad_grants, 1) << s.describe();
  EXPECT_EQ(s.settings_opened, 1);
  EXPECT_EQ(s.pets_owned, s.eggs_bought + s.eggs_rewarded) << "every hatched egg kept";

  EventLogLines events(data.path() / "events.jsonl");
  int gacha = 0, pads = 0;
  for (const auto& [name, n] : events.names) {
    if (name.rfind("gacha_egg_", 0) == 0) gacha += n;
    if (name.rfind("rw_map", 0) == 0) pads += n;
  }
  EXPECT_EQ(gacha, s.eggs_bought) << "one press per egg bought";
  EXPECT_GE(pads, 2 * s.speed_pad_grants) << "two watched ads per grant";
  EXPECT_EQ(events.names["button_pause"], 1);
  EXPECT_EQ(events.names["rw_egg"], s.eggs_rewarded);
}

TEST(HeadlessSession, SummaryJsonHoldsEveryFigureOfTheSummary) {
  DataFolder data;
  const SessionSummary s = play(options(data.path(), 20, 1));
  const fs::path file = data.path() / "summary.json";
  std::string error;
  ASSERT_TRUE(HeadlessSession::writeJson(s, file.string(), &error)) << error;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  auto doc = engine::json::parse(text.str());
  ASSERT_TRUE(doc && doc->is_object()) << text.str();
  const engine::json::Json expected = s.toJson();
  std::istringstream keys(
      "game_seconds frames wall_seconds covered_seconds maps_unlocked highest_map cups score "
      "deaths_wave deaths_fall deaths_under_ad respawns resumes portal_moves interstitials_shown "
      "rewarded_shown app_open_shown revenue_usd analytics_events store_writes pets_owned "
      "pets_equipped income_multiplier eggs_bought eggs_rewarded speed_pad_grants "
      "settings_opened");
  for (std::string key; keys >> key;) {
    ASSERT_TRUE(doc->contains(key)) << key;
    EXPECT_EQ((*doc)[key], expected[key]) << key;
  }
  EXPECT_EQ(engine::json::getInt(*doc, "frames"),
            20 * 60 + std::llround(engine::json::getDouble(*doc, "covered_seconds") * 60));

  EXPECT_FALSE(
      HeadlessSession::writeJson(s, (data.path() / "missing" / "x.json").string(), &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
}

// Game time left standing (a time scale of 0 nobody lifts) would hold a session for ever: it
// stops on its bound of real time, saying so.
TEST(HeadlessSession, StopsOnItsRealTimeBoundWhenGameTimeStandsStill) {
  DataFolder data;
  GameApp app(options(data.path(), 2, 1));
  std::string error;
  ASSERT_TRUE(app.init(&error)) << error;
  app.world().time().timeScale = 0;
  const SessionSummary s = HeadlessSession(app).run();
  EXPECT_EQ(s.game_seconds, 0);
  EXPECT_NEAR(static_cast<double>(s.frames), (2 * 3 + 120) * 60, 1);
  EXPECT_TRUE(app.world().log().contains("game time stood still"));
}

TEST(HeadlessSession, SameSeedOnAFreshFolderPlaysTheSameSession) {
  DataFolder a, b;
  SessionSummary first = play(options(a.path() / "one", 60, 3));
  SessionSummary again = play(options(b.path() / "two", 60, 3));
  first.wall_seconds = again.wall_seconds = 0;
  EXPECT_EQ(first.toJson(), again.toJson());
}

// Simulated real time runs far faster than the wall clock; a real request must not lose the
// start-up race for that. The server takes 1.5 s, well within the 5 s bound.
TEST(HeadlessSession, AHealthyLocalServerAnswersWithinTheStartUpBound) {
  tide_test::LoopbackServer server(R"({"isShowOA": "0", "banner_type": "0"})");
  server.setDelay(1.5);
  DataFolder data;
  CommandLine c = options(data.path(), 20, 5);
  c.remoteConfig = server.url();
  GameApp app(c);
  std::string error;
  ASSERT_TRUE(app.init(&error)) << error;
  HeadlessSession(app).run();
  EXPECT_EQ(server.requests(), 1);
  EXPECT_TRUE(app.world().log().contains("Fetch completed"));
  EXPECT_FALSE(app.world().log().contains("no answer within"));
}

// Faults speak without --verbose: once each on stderr, and in the data folder's log file.
TEST(HeadlessSession, FaultsAreSaidOnceOnStderrAndInTheLogFile) {
  DataFolder data;
  fs::create_directories(data.path() / "store.db");  // the store cannot be a file here
  CommandLine c = options(data.path(), 60, 2);
  c.remoteConfig = (data.path() / "absent.json").string();
  ::testing::internal::CaptureStderr();
  SessionSummary s;
  {
    GameApp app(c);
    std::string error;
    ASSERT_TRUE(app.init(&error)) << error;
    s = HeadlessSession(app).run();
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  auto count = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(err, "keeping values in memory only"), 1u) << err;
  EXPECT_EQ(count(err, "absent.json: cannot be read"), 1u) << err;
  EXPECT_EQ(err.find("Init RemoteConfig"), std::string::npos) << "no info lines without --verbose";
  std::ifstream in(data.path() / "log.txt");
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(file.find("[error] Store:"), std::string::npos);
  EXPECT_NE(file.find("Init RemoteConfig"), std::string::npos) << "the file has every line";
  // Writes to a store in memory went nowhere: the summary says so instead of counting them.
  EXPECT_EQ(s.store, "memory");
  EXPECT_EQ(s.store_writes, 0);
  EXPECT_EQ(s.toJson()["store"], "memory");
}

}  // namespace

// The shipped remote values switched to mediation mode 0: AdMob and MAX race for interstitials
// and rewarded ads (AdMob's floors, compared as stored, win while it holds an ad), the app-open
// ad and the banner come from MAX.
TEST(HeadlessSession, AModeZeroRemoteDocumentServesEveryFormat) {
  DataFolder data;
  fs::create_directories(data.path());
  std::ifstream shipped(std::string(TIDE_SOURCE_DIR) + "/content/remote/remote_values.json");
  std::stringstream text;
  text << shipped.rdbuf();
  auto remote = engine::json::parse(text.str());
  ASSERT_TRUE(remote && remote->contains("my_mediation"));
  (*remote)["my_mediation"]["typeMediation"] = 0;
  const fs::path file = data.path() / "remote-mode0.json";
  std::ofstream(file) << remote->dump();
  CommandLine c = options(data.path(), 900, 7);
  c.remoteConfig = file.string();
  const SessionSummary s = play(c);

  EXPECT_GE(s.interstitials_shown, 3) << s.describe();
  EXPECT_GE(s.rewarded_shown, 1);
  EXPECT_EQ(s.app_open_shown, 1);
  EXPECT_GT(s.revenue_usd, 0);
  std::map<std::string, int> impressions;  // "platform format"
  std::ifstream in(data.path() / "events.jsonl");
  for (std::string line; std::getline(in, line);) {
    auto doc = engine::json::parse(line);
    if (!doc || engine::json::getString(*doc, "name") != "ad_impression") continue;
    const auto& p = (*doc)["params"];
    ++impressions[engine::json::getString(p, "ad_platform") + " " +
                  engine::json::getString(p, "ad_format")];
    EXPECT_EQ(engine::json::getString(p, "ad_source"), engine::json::getString(p, "ad_platform"));
  }
  EXPECT_GT(impressions["admob_sdk interstitial"], 0);
  EXPECT_GT(impressions["applovin_max_sdk APPOPEN"], 0);
  EXPECT_GT(impressions["applovin_max_sdk BANNER"], 0);
  EXPECT_GT(impressions["admob_sdk rewarded"] + impressions["applovin_max_sdk REWARDED"], 0);
}
