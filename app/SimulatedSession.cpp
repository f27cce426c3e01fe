#include "app/SimulatedSession.h"

#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/HeadlessSession.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "sdk/ads/AdMarketLedger.h"
#include "sdk/analytics/Analytics.h"

namespace json = engine::json;

namespace {

constexpr double kSampleSeconds = 30;

// Filled by the probe during the run: samples holds (game time, maps unlocked), and entry k of
// unlocks is the time map k + 2 opened.
struct Progress {
  std::vector<std::pair<double, int>> samples;
  std::vector<double> unlocks;
};

// Follows the maps unlocked over game time.
class ProgressProbe : public engine::Component {
 public:
  // Not owned. The Progress must outlive the app that holds this component.
  Progress* progress = nullptr;

  void update() override {
    const double now = world().time().time;
    const engine::Store* store = world().service<engine::Store>();
    if (!store || !progress) return;
    const int unlocked = store->getInt("UnlockedLevels", 1);
    // Adds one time per newly opened map: with one entry stored and 4 maps unlocked, it pushes
    // twice, so maps 3 and 4 share a time.
    while (static_cast<int>(progress->unlocks.size()) + 1 < unlocked)
      progress->unlocks.push_back(now);
    if (now >= next_) {
      progress->samples.emplace_back(now, unlocked);
      // Steps from the planned time, not from now, so a sample taken at 30.02 s leaves the next
      // one due at 60 s and the lateness does not add up.
      next_ += kSampleSeconds;
    }
  }

 private:
  double next_ = 0;
};

}  // namespace

// Unsigned arithmetic wraps by definition, so the result is the same on every machine. The mixing
// steps spread neighbouring indices far apart, and the last mask clears the top bit so the seed
// also fits a signed 64-bit integer.
std::uint64_t SessionSeed(std::uint64_t baseSeed, int index) {
  std::uint64_t x = baseSeed * 0x9e3779b97f4a7c15ull + static_cast<std::uint64_t>(index) + 1;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return (x ^ (x >> 31)) & 0x7fffffffffffffffull;
}

json::Json ShowRows(const std::vector<sdk::AdMarketLedger::Show>& shows) {
  json::Json rows = json::Json::array();
  for (const auto& s : shows)
    rows.push_back({{"t", s.gameTime},
                    {"rt", s.realTime},
                    {"network", s.network},
                    {"format", s.format},
                    {"unit", s.unit},
                    {"placement", s.placement},
                    {"displayed", s.displayed},
                    {"failure", s.failure},
                    {"revenue", s.revenue},
                    {"best", s.bestRevenue},
                    {"best_network", s.bestNetwork},
                    {"best_unit", s.bestUnit}});
  return rows;
}

namespace {

// What the market ledger kept of one session.
struct LedgerRecords {
  std::vector<sdk::AdMarketLedger::Show> shows;
  std::map<sdk::AdMarketLedger::Key, sdk::AdMarketLedger::UnitTally> units;
  std::vector<sdk::AdMarketLedger::Impression> banners;
};

CommandLine sessionOptions(const SimulationSettings& settings, std::uint64_t seed,
                           const std::filesystem::path& dir) {
  CommandLine options;
  options.headless = true;
  options.seconds = settings.seconds;
  options.seed = seed;
  options.contentDir = settings.contentDir;
  options.remoteConfig = settings.remoteConfig;
  options.adsProfile = settings.adsProfile;
  options.dataDir = dir.string();
  return options;
}

void attachProgressProbe(engine::World& world, Progress& progress) {
  auto& probe = world.createObject("SimulationProbe");
  world.dontDestroyOnLoad(probe);
  probe.addComponent<ProgressProbe>().progress = &progress;
}

// The game names a full-screen show's placement in the "ads_show" event it logs right after
// the show (rewarded) or when the ad has closed (interstitials): it belongs to the latest
// show still without one.
void namePlacementsFromEvents(sdk::Analytics& analytics, sdk::AdMarketLedger* ledger) {
  analytics.setObserver([ledger](const sdk::Analytics::Event& e) {
    if (e.name != "ads_show") return;
    std::string where;
    for (const auto& p : e.parameters)
      if (p.name == "position_ads")
        if (const auto* text = std::get_if<std::string>(&p.value)) where = *text;
    auto& all = ledger->shows();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->placement.empty()) {
        it->placement = where;
        break;
      }
  });
}

// Plays one session to its end; false with `error` when the game did not start.
bool playSession(const CommandLine& options, Progress& progress, SessionSummary& summary,
                 LedgerRecords& records, std::string& error) {
  auto app = std::make_unique<GameApp>(options);
  if (!app->init(&error)) return false;
  engine::World& world = app->world();
  attachProgressProbe(world, progress);
  sdk::AdMarketLedger* ledger = world.service<sdk::AdMarketLedger>();
  if (ledger) ledger->keepRecords(true);
  if (auto* analytics = world.service<sdk::Analytics>(); analytics && ledger)
    namePlacementsFromEvents(*analytics, ledger);
  summary = HeadlessSession(*app).run();
  if (ledger) {
    records.shows = ledger->shows();
    records.units = ledger->units();
    records.banners = ledger->impressions();
  }
  return true;
}

json::Json progressionRows(const Progress& progress) {
  json::Json samples = json::Json::array();
  for (const auto& [t, maps] : progress.samples) samples.push_back({t, maps});
  return samples;
}

// The per-unit rows; `revenue` gets the units' revenue summed.
json::Json unitRows(const std::map<sdk::AdMarketLedger::Key, sdk::AdMarketLedger::UnitTally>& units,
                    double& revenue) {
  revenue = 0;
  json::Json rows = json::Json::array();
  for (const auto& [key, tally] : units) {
    const auto& [network, format, unit] = key;
    rows.push_back({{"network", network},
                    {"format", format},
                    {"unit", unit},
                    {"floor", tally.floor},
                    {"requests", tally.requests},
                    {"fills", tally.fills},
                    {"impressions", tally.impressions},
                    {"revenue", tally.revenue}});
    revenue += tally.revenue;
  }
  return rows;
}

json::Json bannerRows(const std::vector<sdk::AdMarketLedger::Impression>& banners) {
  json::Json rows = json::Json::array();
  for (const auto& b : banners) rows.push_back({b.gameTime, b.revenue});
  return rows;
}

}  // namespace

json::Json RunSimulatedSession(const SimulationSettings& settings, int index) {
  const std::uint64_t seed = SessionSeed(settings.seed, index);
  json::Json record = {{"index", index}, {"seed", seed}};
  const std::filesystem::path dir =
      std::filesystem::path(settings.workDir) / ("session-" + std::to_string(index));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);

  Progress progress;
  SessionSummary summary;
  LedgerRecords ledger;
  if (std::string error;
      !playSession(sessionOptions(settings, seed, dir), progress, summary, ledger, error)) {
    record["error"] = error;
    return record;
  }
  std::filesystem::remove_all(dir, ec);

  record["summary"] = summary.toJson();
  record["progression"] = progressionRows(progress);
  record["unlocks"] = progress.unlocks;
  double revenue = 0;
  record["units"] = unitRows(ledger.units, revenue);
  record["revenue_usd"] = revenue;
  record["shows"] = ShowRows(ledger.shows);
  record["banners"] = bannerRows(ledger.banners);
  return record;
}
