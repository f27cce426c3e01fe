/*
 * Turns game actions into analytics events with one parameter each. Each LogEvent method builds a
 * name and hands it to a send overload, for text or for an integer, or to sendOne when the value
 * is just 1. The analytics and store services are looked up once in awake and shared from there,
 * so awake has to run before events can go out. Without an analytics service the events are
 * dropped silently. The store holds the state that outlives a run: a once-only flag and a press
 * counter.
 */
#include "game/services/FirebaseAnalyticsControl.h"

#include <limits>

#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "game/startup/RemoteConfigController.h"

FirebaseAnalyticsControl* FirebaseAnalyticsControl::Instance = nullptr;

void FirebaseAnalyticsControl::awake() {
  Instance = this;
  world().dontDestroyOnLoad(gameObject());
  // Either service may be null, so later uses test the pointer first.
  analytics_ = world().service<sdk::Analytics>();
  store_ = world().service<engine::Store>();
}

void FirebaseAnalyticsControl::onDestroy() {
  // An instance that is no longer the current one must not clear the pointer of its successor.
  if (Instance == this) Instance = nullptr;
}

bool FirebaseAnalyticsControl::fetching() const {
  // The instance is tested first because the flag can be read only when the component exists;
  // without it events are not held back.
  return RemoteConfigController::instance && RemoteConfigController::instance->isFetching;
}

void FirebaseAnalyticsControl::send(const std::string& name, const std::string& param,
                                    std::string value) {
  if (analytics_) analytics_->logEvent(name, {{param, std::move(value)}});
}

void FirebaseAnalyticsControl::send(const std::string& name, const std::string& param,
                                    std::int64_t value) {
  if (analytics_) analytics_->logEvent(name, {{param, value}});
}

void FirebaseAnalyticsControl::sendOne(const std::string& name) {
  // The event name doubles as the parameter name: "rw_egg" is sent with the parameter "rw_egg" =
  // 1.
  send(name, name, std::int64_t{1});
}

void FirebaseAnalyticsControl::LogEventCheckPoint(int level, int index) {
  // Dropped for good, not queued: nothing sends the event again once the fetch ends.
  if (fetching()) return;
  // Level 3, index 2 gives "lv3_checkpoint_2" as event, parameter and value.
  std::string name = "lv" + std::to_string(level) + "_checkpoint_" + std::to_string(index);
  send(name, name, name);
}

void FirebaseAnalyticsControl::LogEventRWSpeedMap(int map, int index) {
  world().log().info("LogEventRWSpeedMap: " + std::to_string(map) + " - " + std::to_string(index));
  if (fetching()) return;
  // Map 2, index 1 gives "rw_map2_speed1".
  sendOne("rw_map" + std::to_string(map) + "_speed" + std::to_string(index));
}

void FirebaseAnalyticsControl::LogEventAds(AdsPos pos) {
  if (fetching()) return;
  std::string name(AdsPosName(pos));
  // A value outside the enumeration is named by its number.
  if (name.empty()) name = std::to_string(static_cast<std::int32_t>(pos));
  send("ads_show", "position_ads", name);
}

void FirebaseAnalyticsControl::LogEventButtonNotks() {
  sendOne("button_notks");
}
void FirebaseAnalyticsControl::LogEventButtonSubmit() {
  sendOne("button_submit");
}
void FirebaseAnalyticsControl::LogEventButtonXRate() {
  sendOne("button_x_rate");
}
void FirebaseAnalyticsControl::LogEventButtonPause() {
  sendOne("button_pause");
}
void FirebaseAnalyticsControl::LogEventRWSpeed() {
  sendOne("rw_x2_speed");
}
void FirebaseAnalyticsControl::LogEventRWUnlockMap() {
  sendOne("rw_unlock_map");
}
void FirebaseAnalyticsControl::LogEventRWEgg() {
  sendOne("rw_egg");
}
void FirebaseAnalyticsControl::LogEventEquipPet() {
  sendOne("equip_pet");
}
void FirebaseAnalyticsControl::LogEventGachaPet(int index) {
  sendOne("gacha_egg_" + std::to_string(index));
}

void FirebaseAnalyticsControl::LogEventButtonSens() {
  if (store_) {
    // The stored key is the whole test; its value is not looked at. Without a store there is no
    // memory of earlier presses, and every press is sent.
    if (store_->hasKey("EVENT_SENS")) return;
    store_->setInt("EVENT_SENS", 1);
  }
  sendOne("button_sensitivity");
}

void FirebaseAnalyticsControl::LogEventButtonRespawn() {
  // Stays 1 when there is no store to count in.
  int count = 1;
  if (store_) {
    int stored = store_->getInt("button_resume_count", 0);
    count = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;  // held, not wrapped
    store_->setInt("button_resume_count", count);
  }
  // With 4 stored, 5 is written back and 5 is sent.
  send("button_resume", "button_resume_count", std::int64_t{count});
}

void FirebaseAnalyticsControl::LogEventGate(int level) {
  std::string name = "lv" + std::to_string(level) + "_gate";
  send(name, name, name);
}

void FirebaseAnalyticsControl::LogEventPass(int level, bool isPass) {
  std::string name = "lv" + std::to_string(level) + "_pass";
  send(name, name, std::string(isPass ? "True" : "False"));
}

void FirebaseAnalyticsControl::LogEventBack(int level) {
  std::string name = "lv" + std::to_string(level) + "_back";
  send(name, name, name);
}
