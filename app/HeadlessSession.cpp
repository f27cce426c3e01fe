#include "app/HeadlessSession.h"

#include <chrono>
#include <fstream>

#include "app/GameApp.h"
#include "app/ScriptedPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/SqliteStore.h"
#include "engine/util/Json.h"
#include "game/economy/PetsControl.h"
#include "game/economy/TriggerAds.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/RealTimePacer.h"
#include "sdk/ads/HeadlessAdPresenter.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/EventLog.h"
#include "sdk/attribution/AdjustSdk.h"
#include "sdk/gadsme/GadsmeSdk.h"
#include "sdk/notifications/LocalNotifications.h"
#include "sdk/remote/RemoteConfig.h"

namespace {

// What the scripted player did, and what the game kept of it in memory.
void countPlay(engine::World& world, const ScriptedPlayer& bot, SessionSummary& s) {
  const ScriptedPlayer::Tally& t = bot.tally();
  s.inventory_opened = t.inventoryOpened;
  s.eggs_bought = t.eggsBought;
  s.eggs_rewarded = t.eggsRewarded;
  s.settings_opened = t.settingsOpened;
  for (TriggerAds* pad : world.findObjectsOfType<TriggerAds>(true))
    s.speed_pad_grants += pad->grants;
  if (const PetsControl* pets = PetsControl::instance) {
    for (const auto& [id, count] : pets->ownedPets) s.pets_owned += count;
    s.pets_equipped = static_cast<int>(pets->usingPetsInstance.size());
    s.income_multiplier = pets->multiply;
  }
  s.highest_map = t.highestMap;
  s.deaths_wave = t.deathsWave;
  s.deaths_fall = t.deathsFall;
  s.deaths_under_ad = t.deathsUnderAd;
  s.respawns = t.respawns;
  s.resumes = t.resumes;
  s.portal_moves = t.portalMoves;
  s.unlock_go_now = t.unlockGoNow;
  s.unlock_rewarded = t.unlockRewarded;
  s.unlock_declined = t.unlockDeclined;
  s.speed_buttons = t.speedButtons;
  s.climbs = t.climbs;
}

// What the service stand-ins recorded: ads shown, revenue, events, impressions, notifications.
void countServices(engine::World& world, SessionSummary& s) {
  if (auto* presenter = world.service<sdk::HeadlessAdPresenter>()) {
    s.interstitials_shown = static_cast<int>(presenter->presentedCount("interstitial"));
    s.rewarded_shown = static_cast<int>(presenter->presentedCount("rewarded"));
    s.app_open_shown = static_cast<int>(presenter->presentedCount("appopen"));
  }
  if (auto* adjust = world.service<sdk::AdjustSdk>()) {
    s.revenue_usd = adjust->revenue();
    s.immersive_revenue_usd = adjust->revenueFrom("tradplus_sdk");
  }
  if (auto* analytics = world.service<sdk::Analytics>())
    s.analytics_events = static_cast<std::int64_t>(analytics->loggedCount());
  if (auto* inScene = world.service<sdk::GadsmeSdk>())
    s.immersive_impressions = inScene->impressionCount();
  if (auto* notifications = world.service<sdk::LocalNotifications>())
    s.notifications_scheduled = notifications->sentCount();
}

}  // namespace

SessionSummary HeadlessSession::run() {
  engine::World& world = app_.world();
  auto& botObject = world.createObject("ScriptedPlayer");
  world.dontDestroyOnLoad(botObject);
  auto& bot = botObject.addComponent<ScriptedPlayer>();
  bot.seed = app_.options().seed;

  SessionSummary s;
  play(s);
  countPlay(world, bot, s);
  countServices(world, s);
  // Quit first: the score is saved on quit, and what is read below is what the next session
  // on this data folder starts from.
  app_.quit();
  countStored(s);
  return s;
}

void HeadlessSession::play(SessionSummary& s) {
  engine::World& world = app_.world();
  // A real HTTP fetch runs on the wall clock: simulated real time must not outrun it.
  auto* remote = world.service<sdk::RemoteConfig>();
  platform::RealTimePacer pacer([remote] { return remote && remote->requestInFlight(); });
  const auto wallStart = std::chrono::steady_clock::now();
  platform::HeadlessHost host(world, kFramesPerSecond);
  const platform::HeadlessHost::Run run = host.play(
      app_.options().seconds,
      [this, &pacer](double frame) {
        pacer.beforeFrame(frame);
        app_.step(frame);
      },
      [this] { return app_.covered(); });
  s.frames = run.frames;
  s.covered_seconds = run.coveredSeconds;
  s.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  s.game_seconds = world.time().time;
  s.scene = world.scenes().activeSceneName();
}

void HeadlessSession::countStored(SessionSummary& s) {
  if (auto* store = app_.store()) {
    s.maps_unlocked = store->getInt("UnlockedLevels", 1);
    s.cups = store->getInt("CUPS", 0);
    s.score = store->getFloat("SCORE", 0);
    // Writes to a store in memory went nowhere: the summary says so rather than count them.
    s.store = store->persistent() ? "file" : "memory";
    s.store_writes = store->persistent() ? store->writeCount() : 0;
  }
  if (auto* log = app_.eventLog()) s.event_log_lines = log->linesWritten();
}

bool HeadlessSession::writeJson(const SessionSummary& summary, const std::string& path,
                                std::string* error) {
  std::ofstream out(path, std::ios::trunc);
  if (out) out << summary.toJson().dump() << '\n';
  // Output is buffered, so a full disk may show only when it is flushed; testing the stream
  // earlier could report success for a file that was not written.
  out.flush();
  if (!out) {
    if (error) *error = "cannot write the summary to '" + path + "'";
    return false;
  }
  return true;
}
