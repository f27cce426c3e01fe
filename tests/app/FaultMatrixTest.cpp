// The fault matrix: each fault of the remote configuration, the ad networks or the store, played
// through start-up, map finishes, deaths and a return to the foreground by the scripted player.
// Whatever the fault, start-up stays bounded, no overlay or ad stays up, every continuation of an
// ad request runs once, the game goes on after every death and return, the fault is said, and
// what the store had committed is still there at the end.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/ScriptedPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/store/SqliteStore.h"
#include "engine/util/Json.h"
#include "engine/util/TextFile.h"
#include "game/ads/placements/AdsManager.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "sdk/ads/HeadlessAdPresenter.h"
#include "sdk/remote/RemoteConfig.h"
#include "tests/support/Stepping.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
const std::string kContent = std::string(TIDE_SOURCE_DIR) + "/content";

enum class StoreAfter {
  Kept,       // the file holds what the game holds at the end
  Unchanged,  // the file holds what it held before the game
  SetAside,   // the file was moved aside untouched and a new one holds what the game holds
  Memory,     // nothing could be kept
};
enum class AdsShown { Some, None, Any };

struct Fault {
  const char* name;
  // Before the game starts: files in the data folder, the command line.
  std::function<void(const fs::path& data, CommandLine&)> prepare;
  // After init, before the first frame: the stand-ins' behaviour.
  std::function<void(GameApp&)> tweak;
  StoreAfter store = StoreAfter::Kept;
  const char* said = nullptr;    // a fragment of the warning or error that names the fault
  AdsShown ads = AdsShown::Any;  // full-screen ads on screen: shows the fault took effect
  bool holdStore = false;        // another connection holds the store's write lock throughout
};

void writeProgress(const fs::path& data) {
  engine::Log log;
  auto s = engine::SqliteStore::open((data / "store.db").string(), log);
  s->setInt("UnlockedLevels", 1);
  s->setInt("CUPS", 20);
  s->setInt("check_point_level1", 2);
}

// Both networks' profiles with `change` applied, as an override file beside the data folder.
std::function<void(const fs::path&, CommandLine&)> adProfile(
    std::function<void(engine::json::Json&)> change) {
  return [change](const fs::path& data, CommandLine& c) {
    writeProgress(data);
    engine::json::Json both = engine::json::Json::object();
    for (const char* network : {"max", "admob"}) {
      std::string text;
      ASSERT_TRUE(engine::readTextFile(kContent + "/sdk/" + network + ".json", text));
      auto doc = engine::json::parse(text);
      ASSERT_TRUE(doc);
      change(*doc);
      both[network] = *doc;
    }
    const fs::path file = data.parent_path() / "ads.json";
    std::ofstream(file) << both.dump();
    c.adsProfile = file.string();
  };
}

// The shipped remote values with `change` applied, as the remote source.
std::function<void(const fs::path&, CommandLine&)> remoteValues(
    std::function<void(engine::json::Json&)> change) {
  return [change](const fs::path& data, CommandLine& c) {
    writeProgress(data);
    std::string text;
    ASSERT_TRUE(engine::readTextFile(kContent + "/remote/remote_values.json", text));
    auto doc = engine::json::parse(text);
    ASSERT_TRUE(doc);
    change(*doc);
    const fs::path file = data.parent_path() / "remote.json";
    std::ofstream(file) << doc->dump();
    c.remoteConfig = file.string();
  };
}

std::function<void(GameApp&)> remote(std::function<void(sdk::RemoteConfigProfile&)> change) {
  return [change](GameApp& app) { change(app.world().service<sdk::RemoteConfig>()->profile()); };
}

// Two preparations, one after the other.
std::function<void(const fs::path&, CommandLine&)> both(
    std::function<void(const fs::path&, CommandLine&)> first,
    std::function<void(const fs::path&, CommandLine&)> second) {
  return [first, second](const fs::path& data, CommandLine& c) {
    first(data, c);
    second(data, c);
  };
}

void progressOnly(const fs::path& data, CommandLine&) {
  writeProgress(data);
}

const Fault kFaults[] = {
    {"NoFault", progressOnly, {}, StoreAfter::Kept, nullptr, AdsShown::Some},
    {"RemoteNeverAnswers", progressOnly, remote([](auto& p) { p.neverAnswer = true; }),
     StoreAfter::Kept, "RemoteConfig: no answer within 5 s"},
    {"RemoteFails", progressOnly, remote([](auto& p) { p.fetch = sdk::FetchOutcome::Faulted; }),
     StoreAfter::Kept, "the fetch failed"},
    {"RemoteAnswersLate", progressOnly, remote([](auto& p) { p.latencySeconds = 8; }),
     StoreAfter::Kept, "RemoteConfig: no answer within 5 s"},
    {"RemoteAnswersGarbage",
     [](const fs::path& data, CommandLine& c) {
       writeProgress(data);
       std::ofstream(data.parent_path() / "garbage.json") << "{\"my_mediation\": [1, \xff\x01";
       c.remoteConfig = (data.parent_path() / "garbage.json").string();
     },
     {},
     StoreAfter::Kept,
     "garbage.json: "},
    {"RemoteAnswersTooLarge", progressOnly, remote([](auto& p) { p.maxAnswerBytes = 64; }),
     StoreAfter::Kept, "more than the limit of 64"},
    {"RemoteUnknownMediationMode",
     remoteValues([](auto& d) { d["my_mediation"]["typeMediation"] = 7; }),
     {},
     StoreAfter::Kept,
     "Mediation mode 7 is unknown",
     AdsShown::None},
    {"AdsNeverInitialise",
     adProfile([](auto& d) { d["init"]["outcome"] = "silent"; }),
     {},
     StoreAfter::Kept,
     "AdMob: no answer to initialisation",
     AdsShown::None},
    {"AdsNeverInitialiseInMode0",
     both(remoteValues([](auto& d) { d["my_mediation"]["typeMediation"] = 0; }),
          adProfile([](auto& d) { d["init"]["outcome"] = "silent"; })),
     {},
     StoreAfter::Kept,
     ": no answer to initialisation",
     AdsShown::None},
    {"AdsInitialisationFails",
     adProfile([](auto& d) { d["init"]["outcome"] = "failure"; }),
     {},
     StoreAfter::Kept,
     "MAX: initialisation failed",
     AdsShown::None},
    {"AdsFillNothing",
     adProfile([](auto& d) { d["defaults"]["baseFill"] = 0.0; }),
     {},
     StoreAfter::Kept,
     nullptr,
     AdsShown::None},
    {"AdsFailEveryDisplay",
     adProfile([](auto& d) { d["defaults"]["displayFailureRate"] = 1.0; }),
     {},
     StoreAfter::Kept,
     nullptr,
     AdsShown::None},
    {"AdsAnswerLate",
     adProfile([](auto& d) {
       d["init"]["latency"] = 8.0;
       d["defaults"]["loadLatency"] = 30.0;
     }),
     {}},
    {"StoreUnreadable",
     [](const fs::path& data, CommandLine&) {
       fs::create_directories(data);
       std::ofstream(data / "store.db") << std::string(5000, '\x5a');
     },
     {},
     StoreAfter::SetAside,
     "set aside as"},
    {"StoreReadOnly",
     progressOnly,
     {},
     StoreAfter::Unchanged,
     "Store: could not",
     AdsShown::Any,
     true},
    {"StoreCannotBeAFile",
     [](const fs::path& data, CommandLine&) { fs::create_directories(data / "store.db"); },
     {},
     StoreAfter::Memory,
     "keeping values in memory only"},
    {"StoreOneBadRow",
     [](const fs::path& data, CommandLine&) {
       writeProgress(data);
       sqlite3* db = nullptr;
       ASSERT_EQ(sqlite3_open((data / "store.db").c_str(), &db), SQLITE_OK);
       ASSERT_EQ(sqlite3_exec(db, "UPDATE entries SET value = 20.5 WHERE key = 'CUPS'", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
       sqlite3_close(db);
     },
     {},
     StoreAfter::Kept,
     "\"CUPS\" holds the decimal 20.5"},
};

void PrintTo(const Fault& fault, std::ostream* out) {
  *out << fault.name;
}

class FaultMatrix : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultMatrix, StartUpBoundedNothingStuckNothingLost) {
  const Fault& fault = GetParam();
  tide_test::TempFolder dir("tide-faults");
  const fs::path data = dir / "data";
  CommandLine c;
  c.headless = true;
  c.seed = 3;
  c.contentDir = kContent;
  c.dataDir = data.string();
  fault.prepare(data, c);
  const std::string storeBytes = [&] {
    if (!fs::is_regular_file(data / "store.db")) return std::string();
    std::ifstream in(data / "store.db", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();

  // Another program holding the write lock: the game can read the store but not write it.
  sqlite3* holder = nullptr;
  if (fault.holdStore) {
    ASSERT_EQ(sqlite3_open((data / "store.db").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }

  GameApp app(c);
  std::string error;
  ASSERT_TRUE(app.init(&error)) << error;
  if (fault.tweak) fault.tweak(app);
  engine::World& world = app.world();
  auto& botObject = world.createObject("ScriptedPlayer");
  world.dontDestroyOnLoad(botObject);
  auto& bot = botObject.addComponent<ScriptedPlayer>();
  bot.seed = 3;
  const double frame = 1.0 / 60;
  auto stepUntil = [&](const std::function<bool()>& done, double realSeconds) {
    return tide_test::stepUntil(app, done, realSeconds, frame);
  };
  // An interstitial break and a rewarded request, each continuation counted: whatever the
  // networks do, each runs within a minute, and once (checked again at the end, so a late
  // second run is seen too).
  struct Continuations {
    std::string when;
    int breakDone = 0, rewardSettled = 0, rewarded = 0;
  };
  std::vector<std::shared_ptr<Continuations>> asked;
  auto expectOnce = [](const Continuations& c) {
    EXPECT_EQ(c.breakDone, 1) << c.when;
    EXPECT_EQ(c.rewardSettled, 1) << c.when;
    EXPECT_LE(c.rewarded, 1) << c.when;
  };
  auto continuationsRunOnce = [&](const char* when) {
    ASSERT_NE(AdsManager::instance, nullptr);
    auto c = std::make_shared<Continuations>();
    c->when = when;
    asked.push_back(c);
    AdsManager::instance->ShowForceAds(AdsPos::interactWin, true, [c] { ++c->breakDone; });
    AdsManager::instance->ShowRewaredAds([c] { ++c->rewarded; }, AdsPos::rwSpeed,
                                         [c] { ++c->rewardSettled; });
    stepUntil([&] { return c->breakDone > 0 && c->rewardSettled > 0 && !app.covered(); }, 60);
    stepUntil([] { return false; }, 3);
    expectOnce(*c);
    // The notice that no rewarded ad is there is closed by its OK button, as a person would.
    if (AdsManager::instance->noAdPanel) AdsManager::instance->noAdPanel->setActive(false);
  };

  // Start-up: the remote wait (5 s), an app-open wait (10 s) and the scene load, at most.
  ASSERT_TRUE(stepUntil([&] { return world.scenes().activeSceneName() == "Game"; }, 25))
      << "start-up stuck";
  ASSERT_NE(PointControl::Instance, nullptr);
  const int cupsAtStart = PointControl::Instance->cups;
  if (fault.store == StoreAfter::Kept || fault.store == StoreAfter::Unchanged) {
    EXPECT_GE(cupsAtStart, 20) << "the progress kept before was not read";
  }
  continuationsRunOnce("after start-up");
  // Cups won at map finishes; eggs bought on the way spend some, so the balance alone can fall.
  int lastCups = cupsAtStart, cupsWon = 0;

  // Play: map finishes and deaths.
  const double playUntil = world.time().time + 90;
  stepUntil(
      [&] {
        const int cups = PointControl::Instance->cups;
        cupsWon += std::max(0, cups - lastCups);
        lastCups = cups;
        return world.time().time >= playUntil;
      },
      400);
  EXPECT_GE(world.time().time, playUntil) << "game time stood still";
  EXPECT_GT(cupsWon, 0) << "no map was finished";

  // A death (the scripted player escapes the waves: a fall, then), answered and played on.
  Character& player = *PlayerControl::instance->curChar;
  glm::vec3 below = player.transform().position();
  below.y = -40;
  player.transform().setPosition(below);
  const ScriptedPlayer::Tally& t = bot.tally();
  const double afterDeath = world.time().time + 20;
  stepUntil([&] { return world.time().time >= afterDeath; }, 200);
  const int deaths = t.deathsWave + t.deathsFall;
  EXPECT_GE(deaths, 1) << "the fall did not kill";
  EXPECT_GE(t.respawns + t.resumes, deaths) << "a died screen stayed unanswered";
  EXPECT_FALSE(PlayerControl::instance->curChar->isDying) << "the player was not brought back";
  EXPECT_EQ(t.deathsUnderAd, 0);
  continuationsRunOnce("after a death");

  // Off to another app and back: the game goes on.
  app.focus(false);
  app.pause(true);
  tide_test::stepSeconds(app, 120 * frame, frame);
  app.pause(false);
  app.focus(true);
  const double backUntil = world.time().time + 20;
  EXPECT_TRUE(stepUntil([&] { return world.time().time >= backUntil; }, 120))
      << "the game did not go on after the return";
  continuationsRunOnce("after the return");

  // Whatever was up goes down within a minute.
  auto* ads = AdsManager::instance;
  EXPECT_TRUE(stepUntil(
      [&] { return !app.covered() && !(ads && ads->BlockAds && ads->BlockAds->activeSelf()); }, 60))
      << "an ad or the block overlay stayed up";

  // The fault was said as a warning or an error, and once: a fault met again on each return
  // to the foreground is not said again.
  if (fault.said) {
    std::map<std::string, int> said;
    for (const auto& line : world.log().history())
      if (line.level != engine::LogLevel::Info && line.text.find(fault.said) != std::string::npos)
        ++said[line.text];
    EXPECT_FALSE(said.empty()) << fault.said;
    for (const auto& [text, times] : said) EXPECT_EQ(times, 1) << text;
  }

  if (auto* presenter = world.service<sdk::HeadlessAdPresenter>()) {
    std::size_t fullScreen = presenter->presented().size();
    if (fault.ads == AdsShown::Some) {
      EXPECT_GT(fullScreen, 0u);
    } else if (fault.ads == AdsShown::None) {
      EXPECT_EQ(fullScreen, 0u) << "the fault did not take";
    }
  }

  for (const auto& c : asked) expectOnce(*c);

  // What the game holds is what the store keeps.
  const int cups = PointControl::Instance->cups;
  const int unlocked = Levels::Instance->unlockedLevels;
  app.quit();
  if (holder) {
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
  }
  engine::Log log;
  switch (fault.store) {
    case StoreAfter::Kept: {
      EXPECT_GE(unlocked, 1);
      auto s = engine::SqliteStore::open((data / "store.db").string(), log);
      EXPECT_EQ(s->getInt("CUPS", -1), cups);
      EXPECT_EQ(s->getInt("UnlockedLevels", -1), unlocked);
      EXPECT_GE(s->getInt("check_point_level1", -1), 1);
      EXPECT_TRUE(s->setAsidePath().empty());
      break;
    }
    case StoreAfter::Unchanged: {
      auto s = engine::SqliteStore::open((data / "store.db").string(), log);
      EXPECT_EQ(s->getInt("CUPS", -1), 20);
      EXPECT_EQ(s->getInt("UnlockedLevels", -1), 1);
      EXPECT_EQ(s->getInt("check_point_level1", -1), 2);
      EXPECT_TRUE(s->setAsidePath().empty());
      break;
    }
    case StoreAfter::SetAside: {
      std::ifstream in(data / "store.db.damaged-1", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), storeBytes)
          << "the unreadable file is kept as it was";
      auto s = engine::SqliteStore::open((data / "store.db").string(), log);
      EXPECT_EQ(s->getInt("CUPS", -1), cups);
      break;
    }
    case StoreAfter::Memory:
      EXPECT_TRUE(fs::is_directory(data / "store.db"));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
