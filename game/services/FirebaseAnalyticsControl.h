#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "game/ads/placements/AdsPos.h"
#include "sdk/analytics/Analytics.h"

namespace engine {
class Store;
}

// The game's own analytics events: one operation per event, each sending one parameter.
// Checkpoint, speed-pad and ad-position events are dropped while remote configuration reports
// a fetch under way. One per game, surviving scene loads, reached through `Instance`. Uses the
// world's sdk::Analytics and engine::Store services. Main thread.
class FirebaseAnalyticsControl : public engine::Component {
 public:
  enum class adType { rw = 0, fa = 1 };
  enum class TE_status {
    _10s = 0,
    _20s = 1,
    _30s = 2,
    _45s = 3,
    _60s = 4,
    _90s = 5,
    _120s = 6,
    _180s = 7,
    _300s = 8,
    _600s = 9,
  };

  static FirebaseAnalyticsControl* Instance;

  void awake() override;
  void onDestroy() override;

  // "lv<level>_checkpoint_<index>", value the same text. Dropped while fetching.
  void LogEventCheckPoint(int level, int index);
  // "rw_map<map>_speed<index>", value 1. Logs the call first; dropped while fetching.
  void LogEventRWSpeedMap(int map, int index);
  // "ads_show" with "position_ads" = the placement's member name. Dropped while fetching.
  void LogEventAds(AdsPos pos);
  void LogEventButtonNotks();
  void LogEventButtonSubmit();
  void LogEventButtonXRate();
  void LogEventButtonPause();
  void LogEventRWSpeed();
  void LogEventRWUnlockMap();
  void LogEventRWEgg();
  void LogEventEquipPet();
  // "gacha_egg_<index>", value 1.
  void LogEventGachaPet(int index);
  // "button_sensitivity", once per installation (stored key "EVENT_SENS").
  void LogEventButtonSens();
  // "button_resume" with "button_resume_count" = the stored running count, this press included.
  void LogEventButtonRespawn();
  // "lv<level>_gate", value the same text.
  void LogEventGate(int level);
  // "lv<level>_pass", value "True" or "False".
  void LogEventPass(int level, bool isPass);
  // "lv<level>_back", value the same text.
  void LogEventBack(int level);

 private:
  // A fetch of remote configuration is under way (its isFetching); false when there is no
  // remote-configuration component at all.
  bool fetching() const;
  void send(const std::string& name, const std::string& param, std::string value);
  void send(const std::string& name, const std::string& param, std::int64_t value);
  void sendOne(const std::string& name);  // parameter named as the event, integer 1

  sdk::Analytics* analytics_ = nullptr;
  engine::Store* store_ = nullptr;
};
