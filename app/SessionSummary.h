#pragma once

#include <cstdint>
#include <string>

#include "engine/util/JsonFwd.h"

// What a headless session did, read at its end: the clocks, the player's progress (from the
// game), what the scripted player went through, the advertisements shown and the revenue
// reported, and what was written (analytics events, store writes).
struct SessionSummary {
  double game_seconds = 0;  // game time stepped
  std::int64_t frames = 0;
  double wall_seconds = 0;     // real time the session took on this machine
  double covered_seconds = 0;  // real time a full-screen ad covered the game (game time stood)
  int maps_unlocked = 0;       // "UnlockedLevels" at the end
  int highest_map = 0;         // highest map number the player stood on in this session
  int cups = 0;
  double score = 0;
  int deaths_wave = 0;
  int deaths_fall = 0;
  int deaths_under_ad = 0;  // deaths while a full-screen ad was on screen
  int respawns = 0;
  int resumes = 0;
  int portal_moves = 0;
  int unlock_go_now = 0;
  int unlock_rewarded = 0;
  int unlock_declined = 0;
  int speed_buttons = 0;
  int climbs = 0;
  int pets_owned = 0;            // pet copies owned at the end
  int pets_equipped = 0;         // followers at the end
  double income_multiplier = 1;  // the equipped pets' multiplier at the end
  int inventory_opened = 0;
  int eggs_bought = 0;       // eggs bought with cups
  int eggs_rewarded = 0;     // eggs hatched by a rewarded ad
  int speed_pad_grants = 0;  // points granted by the speed pads
  int settings_opened = 0;
  int interstitials_shown = 0;
  int rewarded_shown = 0;
  int app_open_shown = 0;
  double revenue_usd = 0;             // ad revenue reported to attribution in this session
  std::int64_t analytics_events = 0;  // analytics events logged in this session
  std::int64_t event_log_lines = 0;   // lines this session appended to the event log
  std::int64_t store_writes = 0;      // writes that reached the store file (0 with store "memory")
  int immersive_impressions = 0;      // paid in-scene ad impressions, any currency
  double immersive_revenue_usd = 0;   // in-scene revenue reported (US dollars only)
  int notifications_scheduled = 0;    // local notifications scheduled in this session
  std::string store = "file";  // "memory": the store file could not be used, nothing was kept
  std::string scene;           // the active scene at the end

  engine::json::Json toJson() const;
  // A few lines for a person.
  std::string describe() const;
};
