/*
 * Rebuilds the whole reminder schedule on each start instead of topping up the old one. The start
 * step cancels what earlier launches left, then a delayed call to PushNotification computes 08:00
 * of the current date and adds day offsets to it. Each reminder passes through PusNoti, which
 * hands it to MyNotification and counts it. The schedule does not wait for the answer to the
 * permission request.
 */
#include "game/services/NotificationControl.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/services/MyNotification.h"
#include "sdk/device/LocalTime.h"
#include "sdk/device/SystemDeviceClock.h"

const std::vector<NotificationControl::PlanEntry>& NotificationControl::Plan() {
  // Fractions set the time of day from 08:00: 1.167 is just over 28 hours, so about 12:00 the next
  // day, and 1.5 is 20:00 that day.
  static const std::vector<PlanEntry> plan = {
      {"d1", 1},         {"d1-1", 1.167},   {"d1-2", 1.5},     {"d2", 2},         {"d3", 3},
      {"d5", 5},         {"d7", 7},         {"d7-1", 7.167},   {"d7-2", 7.5},     {"d14", 14},
      {"d14-1", 14.167}, {"d14-2", 14.5},   {"d21", 21},       {"d21-1", 21.167}, {"d21-2", 21.5},
      {"d30", 30},       {"d30-1", 30.167}, {"d30-2", 30.5},   {"d40", 40},       {"d40-1", 40.167},
      {"d40-2", 40.5},   {"d50", 50},       {"d50-1", 50.167}, {"d50-2", 50.5},   {"d60", 60},
      {"d60-1", 60.167}, {"d60-2", 60.5},
  };
  return plan;
}

void NotificationControl::start() {
  startRoutine(MyNotification::RequestAuthorizationAndroid(&world()));
  MyNotification::CreateChannel(world());
  // Must come before PushNotification runs, or it would wipe the new reminders too.
  MyNotification::CancelAll(world());
  invoke("PushNotification", 2, [this] { PushNotification(); });
}

sdk::LocalDateTime NotificationControl::GetTime() const {
  if (auto* clock = world().service<sdk::DeviceClock>()) return clock->now();
  return sdk::SystemDeviceClock().now();
}

void NotificationControl::PusNoti(const std::string& title, const std::string& t,
                                  const sdk::LocalDateTime& d, const std::string& id) {
  MyNotification::SendPush(world(), title, t, d, id);
  // Counts attempts: it goes up even when there is no notification service to take the reminder.
  ++scheduled_;
}

void NotificationControl::PushNotification() {
  // Pairs need both halves; a shorter title list limits the draw instead of reading past it.
  const int pairs = static_cast<int>(std::min(txtDes.size(), txtTitle.size()));
  if (pairs == 0) {
    world().log().warning("No notification texts: no reminders scheduled");
    return;
  }
  const sdk::LocalDateTime now = GetTime();
  sdk::LocalDateTime base = now;
  base.hour = 8;
  base.minute = 0;
  base.second = 0;
  base.millisecond = 0;
  auto send = [&](const char* id, double days) {
    // The upper bound is excluded, so the index stays within 0 to pairs - 1. Draws are
    // independent, and the same text can come up twice.
    const int i = world().random().rangeIntExclusive(0, pairs);
    const auto k = static_cast<std::size_t>(i);
    PusNoti(txtTitle[k], txtDes[k], sdk::addDays(base, days), id);
  };
  // Day 0 gets only what still lies ahead. A launch at 08:59 (hour 8) gets about 12:00 and 20:00,
  // one at 14:30 only 20:00, and one from 15:00 on nothing until the next day.
  if (now.hour <= 8) {
    send("d0", 0.167);
    send("d0-1", 0.5);
  } else if (now.hour <= 14) {
    send("d0", 0.5);
  }
  for (const PlanEntry& e : Plan()) send(e.id, e.days);
}
