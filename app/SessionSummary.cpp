#include "app/SessionSummary.h"

#include <cstdio>

#include "engine/util/Json.h"

// The keys repeat the member names and are what a reader of the JSON looks up, so renaming one
// changes the output format. The store name is written whatever its value, whereas the text
// mentions it only for "memory".
engine::json::Json SessionSummary::toJson() const {
  return {
      {"game_seconds", game_seconds},
      {"frames", frames},
      {"wall_seconds", wall_seconds},
      {"covered_seconds", covered_seconds},
      {"maps_unlocked", maps_unlocked},
      {"highest_map", highest_map},
      {"cups", cups},
      {"score", score},
      {"deaths_wave", deaths_wave},
      {"deaths_fall", deaths_fall},
      {"deaths_under_ad", deaths_under_ad},
      {"respawns", respawns},
      {"resumes", resumes},
      {"portal_moves", portal_moves},
      {"unlock_go_now", unlock_go_now},
      {"unlock_rewarded", unlock_rewarded},
      {"unlock_declined", unlock_declined},
      {"speed_buttons", speed_buttons},
      {"climbs", climbs},
      {"pets_owned", pets_owned},
      {"pets_equipped", pets_equipped},
      {"income_multiplier", income_multiplier},
      {"inventory_opened", inventory_opened},
      {"eggs_bought", eggs_bought},
      {"eggs_rewarded", eggs_rewarded},
      {"speed_pad_grants", speed_pad_grants},
      {"settings_opened", settings_opened},
      {"interstitials_shown", interstitials_shown},
      {"rewarded_shown", rewarded_shown},
      {"app_open_shown", app_open_shown},
      {"revenue_usd", revenue_usd},
      {"analytics_events", analytics_events},
      {"event_log_lines", event_log_lines},
      {"store_writes", store_writes},
      {"immersive_impressions", immersive_impressions},
      {"immersive_revenue_usd", immersive_revenue_usd},
      {"notifications_scheduled", notifications_scheduled},
      {"store", store},
      {"scene", scene},
  };
}

std::string SessionSummary::describe() const {
  char text[1024];
  // The arguments must follow the order of the conversions, which differs from the JSON order:
  // covered_seconds, for example, comes after revenue_usd. The casts to long long match %lld
  // whatever integer type the members have. The speed is game time over wall time, so 3600 game
  // seconds in 12 s print as 300x, and a wall time of zero prints 0x instead of dividing. Text
  // beyond 1023 characters would be cut off, so allow for the buffer size when adding lines.
  std::snprintf(
      text, sizeof text,
      "Tide Runner headless session: %.0f game seconds, %lld frames in %.2f s (%.0fx real time)\n"
      "  progress: %d maps unlocked, highest map %d, %d cups, score %.0f\n"
      "  player:   %d climbs, %d wave deaths, %d falls, %d of them under an ad\n"
      "            %d respawns, %d resumes, %d portal moves\n"
      "  unlocks:  %d go now, %d rewarded asked, %d declined; %d speed buttons\n"
      "  pets:     %d owned, %d following, income x%.2f; inventory opened %d times\n"
      "  shop:     %d eggs bought, %d hatched by an ad; %d speed pad grants; settings opened %d\n"
      "  ads:      %d interstitials, %d rewarded, %d app-open, $%.4f revenue; %.0f s on screen\n"
      "  in-scene: %d paid impressions, $%.4f reported\n"
      "  written:  %lld analytics events, %lld event-log lines, %lld store writes, %d "
      "notifications\n",
      game_seconds, static_cast<long long>(frames), wall_seconds,
      wall_seconds > 0 ? game_seconds / wall_seconds : 0.0, maps_unlocked, highest_map, cups, score,
      climbs, deaths_wave, deaths_fall, deaths_under_ad, respawns, resumes, portal_moves,
      unlock_go_now, unlock_rewarded, unlock_declined, speed_buttons, pets_owned, pets_equipped,
      income_multiplier, inventory_opened, eggs_bought, eggs_rewarded, speed_pad_grants,
      settings_opened, interstitials_shown, rewarded_shown, app_open_shown, revenue_usd,
      covered_seconds, immersive_impressions, immersive_revenue_usd,
      static_cast<long long>(analytics_events), static_cast<long long>(event_log_lines),
      static_cast<long long>(store_writes), notifications_scheduled);
  std::string out = text;
  // Appended to the string rather than formatted into the buffer, so this warning is kept whole
  // even if the text above it was cut.
  if (store == "memory")
    out +=
        "  store:    memory only: the store file could not be used, nothing of this session is "
        "kept\n";
  return out;
}
