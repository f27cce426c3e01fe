#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/util/Json.h"
#include "sdk/ads/AdMarketLedger.h"

// What every session of a simulation shares.
struct SimulationSettings {
  std::string contentDir = "content";
  std::string remoteConfig;  // remote document (file or URL); empty = the shipped values
  std::string adsProfile;    // market profiles; empty = content/sdk
  double seconds = 1800;     // game seconds per session. [Limit: > 0]
  std::uint64_t seed = 1;    // sessions' seeds derive from it and their index
  std::string workDir;       // scratch folder for the sessions' data folders
};

// The seed of session `index`: the same for a given base seed however the sessions are split
// over processes and shards.
std::uint64_t SessionSeed(std::uint64_t baseSeed, int index);

// Plays session `index` headless in a fresh data folder (a new player) and answers its record:
//   {"index", "seed", "summary": the session summary, "revenue_usd",
//    "progression": [[game seconds, maps unlocked], ...] every 30 game seconds,
//    "unlocks": [game seconds at which map 2, 3, ... was unlocked],
//    "units": [{"network", "format", "unit", "floor", "requests", "fills", "impressions",
//               "revenue"}],
//    "shows": [{"t", "rt", "network", "format", "unit", "placement", "displayed", "failure",
//               "revenue", "best", "best_network", "best_unit"}],
//    "banners": [[game seconds, revenue], ...]}
// On a start-up failure it answers {"index", "seed", "error"}. Runs in the calling process:
// the game's components are reached through process-wide Instance fields, so sessions of one
// process must run one after another.
// The "shows" rows of a record, from the ledger's full-screen shows.
engine::json::Json ShowRows(const std::vector<sdk::AdMarketLedger::Show>& shows);

engine::json::Json RunSimulatedSession(const SimulationSettings& settings, int index);
