/*
 * Keeps channels and notifications in memory and mirrors them to a JSON file. The constructor
 * fills the state from that file; each later change is entered in the event log when there is one,
 * and the whole file is then rewritten through save(). Delivery is driven by frameStep(), which
 * compares fire times with the device clock and moves due entries from the scheduled to the shown
 * list. Permission requests stand apart: they run on a timer of the world and touch neither the
 * state nor the file.
 */
#include "sdk/notifications/LocalNotifications.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "engine/util/Json.h"
#include "engine/util/TextFile.h"
#include "sdk/analytics/EventLog.h"
#include "sdk/device/LocalTime.h"

namespace sdk {

namespace {

using engine::json::Json;

// The keys must match those readNotification() looks up, since one run reads what an earlier one
// wrote. The fire time goes out as text through formatLocal() and comes back through parseLocal().
Json toJson(const LocalNotification& n) {
  return {{"id", n.id},
          {"channel", n.channel},
          {"title", n.title},
          {"text", n.text},
          {"smallIcon", n.smallIcon},
          {"largeIcon", n.largeIcon},
          {"fireTime", formatLocal(n.fireTime)},
          {"intentData", n.intentData}};
}

// Refuses an entry that is not an object, whose fire time does not parse, or whose id is not above
// 0; an absent id reads as 0 and is refused too.
bool readNotification(const Json& j, LocalNotification& n) {
  if (!j.is_object()) return false;
  auto fire = parseLocal(engine::json::getString(j, "fireTime"));
  if (!fire) return false;
  n.id = engine::json::getInt(j, "id", 0);
  n.channel = engine::json::getString(j, "channel");
  n.title = engine::json::getString(j, "title");
  n.text = engine::json::getString(j, "text");
  n.smallIcon = engine::json::getString(j, "smallIcon");
  n.largeIcon = engine::json::getString(j, "largeIcon");
  n.fireTime = *fire;
  n.intentData = engine::json::getString(j, "intentData");
  return n.id > 0;
}

// A missing key counts as an empty list, but one bad entry fails the whole list. `out` may then
// hold the entries before the bad one, so the caller must drop it on false.
bool readList(const Json& doc, const char* key, std::vector<LocalNotification>& out) {
  const Json* list = engine::json::member(doc, key);
  if (!list) return true;
  if (!list->is_array()) return false;
  for (const Json& j : *list) {
    LocalNotification n;
    if (!readNotification(j, n)) return false;
    out.push_back(std::move(n));
  }
  return true;
}

}  // namespace

NotificationProfile NotificationProfile::FromJson(std::string_view text) {
  NotificationProfile p;
  auto doc = engine::json::parse(text);
  if (!doc || !doc->is_object()) return p;
  // A negative delay is raised to 0, so -2 in the profile becomes 0.
  p.permissionDelay =
      std::max(0.0, engine::json::getDouble(*doc, "permissionDelay", p.permissionDelay));
  p.permissionGranted = engine::json::getBool(*doc, "permissionGranted", p.permissionGranted);
  return p;
}

bool NotificationProfile::Load(const std::string& path, NotificationProfile& out,
                               std::string& error) {
  std::string text, why;
  if (!engine::readTextFile(path, text)) {
    error = path + ": cannot be read";
    return false;
  }
  // Parsed here to learn the fault, then again in FromJson(), which would hide it behind the
  // defaults. `out` is not touched on failure.
  auto doc = engine::json::parse(text, &why);
  if (!doc || !doc->is_object()) {
    error = path + ": " + (doc ? std::string("not a JSON object") : why);
    return false;
  }
  out = FromJson(text);
  return true;
}

LocalNotifications::LocalNotifications(engine::World& world, NotificationProfile profile,
                                       std::string path, EventLog* log)
    : world_(world), profile_(profile), path_(std::move(path)), log_(log) {
  load();
}

// Builds a local state and hands it over at the end, so `out` keeps its old value when any check
// fails. `error` may be null.
bool LocalNotifications::ReadFile(const std::string& path, NotificationState& out,
                                  std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  std::string text;
  if (!engine::readTextFile(path, text)) return fail("cannot be read");
  auto doc = engine::json::parse(text);
  if (!doc || !doc->is_object()) return fail("not a JSON object");
  NotificationState s;
  if (const Json* channels = engine::json::member(*doc, "channels")) {
    if (!channels->is_array()) return fail("'channels' is not a list");
    for (const Json& c : *channels) {
      if (!c.is_object()) return fail("a channel is not an object");
      s.channels.push_back({engine::json::getString(c, "id"), engine::json::getString(c, "name"),
                            engine::json::getString(c, "description"),
                            engine::json::getInt(c, "importance", 3)});
    }
  }
  if (!readList(*doc, "scheduled", s.scheduled)) return fail("a scheduled notification is damaged");
  if (!readList(*doc, "shown", s.shown)) return fail("a shown notification is damaged");
  s.nextId = engine::json::getInt(*doc, "nextId", 1);
  // The stored counter is not relied on alone: with nextId 1 in the file and a shown notification
  // of id 7, it becomes 8, so a new notification cannot share an id with a kept one.
  for (const auto* list : {&s.scheduled, &s.shown})
    for (const auto& n : *list) s.nextId = std::max(s.nextId, n.id + 1);
  out = std::move(s);
  return true;
}

void LocalNotifications::load() {
  if (path_.empty()) return;
  std::error_code ec;
  // An absent file is a normal first start and is passed over without a message.
  if (!std::filesystem::exists(path_, ec)) return;
  std::string why;
  if (ReadFile(path_, state_, &why)) return;
  const std::string aside = path_ + ".damaged";
  // Moved away rather than left in place, since the next save() renames a new file over this path
  // and would destroy the old contents.
  std::filesystem::rename(path_, aside, ec);
  world_.log().warning(why + "; set aside as " + aside + ", starting with no notifications");
  state_ = {};
}

void LocalNotifications::save() {
  if (path_.empty()) return;
  Json channels = Json::array();
  for (const auto& c : state_.channels)
    channels.push_back({{"id", c.id},
                        {"name", c.name},
                        {"description", c.description},
                        {"importance", c.importance}});
  Json scheduled = Json::array(), shown = Json::array();
  for (const auto& n : state_.scheduled) scheduled.push_back(toJson(n));
  for (const auto& n : state_.shown) shown.push_back(toJson(n));
  Json doc = {{"channels", std::move(channels)},
              {"scheduled", std::move(scheduled)},
              {"shown", std::move(shown)},
              {"nextId", state_.nextId}};
  // Written beside and renamed over, so a kill mid-write leaves the last whole file.
  const std::string tmp = path_ + ".tmp";
  bool ok = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    // Bytes that are not valid UTF-8 are replaced in the output; with the default handler dump()
    // would throw on them.
    if (out) out << doc.dump(1, ' ', false, Json::error_handler_t::replace) << '\n';
    // Flushed before the check, since a full disk may show only when the buffer is written out.
    // The end of the block closes the stream ahead of the rename.
    out.flush();
    ok = static_cast<bool>(out);
  }
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path_, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    // The flag stays set for the rest of the run, so repeated failures are logged once, while each
    // later save() still tries to write.
    if (!writeFailed_)
      world_.log().error("Notifications cannot be written to " + path_ +
                         "; they are kept for this run only");
    writeFailed_ = true;
  }
}

// An id already registered is overwritten in its place, so registering the same channels at every
// start adds no duplicates.
void LocalNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
  auto it = std::find_if(state_.channels.begin(), state_.channels.end(),
                         [&](const NotificationChannel& c) { return c.id == channel.id; });
  if (it != state_.channels.end())
    *it = channel;
  else
    state_.channels.push_back(channel);
  if (log_)
    log_->append("notification_channel",
                 {{"id", channel.id}, {"name", channel.name}, {"importance", channel.importance}});
  save();
}

int LocalNotifications::SendNotification(LocalNotification n) {
  const bool known = std::any_of(state_.channels.begin(), state_.channels.end(),
                                 [&](const NotificationChannel& c) { return c.id == n.channel; });
  if (!known) {
    world_.log().warning("Notification not sent: channel '" + n.channel + "' is not registered");
    return -1;
  }
  // Replaces any id the caller set. With nextId at 5 the notification gets 5, nextId becomes 6,
  // and the return below gives 6 - 1 = 5; it is worked out from the counter because `n` has been
  // moved from by then.
  n.id = state_.nextId++;
  ++sent_;
  if (log_)
    log_->append("notification_scheduled", {{"id", n.id},
                                            {"channel", n.channel},
                                            {"title", n.title},
                                            {"text", n.text},
                                            {"fire_time", formatLocal(n.fireTime)},
                                            {"intent_data", n.intentData}});
  state_.scheduled.push_back(std::move(n));
  save();
  return state_.nextId - 1;
}

void LocalNotifications::CancelAllNotifications() {
  // Counted before the lists are cleared, for the event below. Channels and nextId stay, so ids
  // are not reused after a cancel.
  const auto scheduled = state_.scheduled.size(), shown = state_.shown.size();
  state_.scheduled.clear();
  state_.shown.clear();
  if (log_) log_->append("notifications_cancelled", {{"scheduled", scheduled}, {"shown", shown}});
  save();
}

std::shared_ptr<PermissionRequest> LocalNotifications::RequestPermission() {
  ++permissionRequests_;
  auto request = std::make_shared<PermissionRequest>();
  // The callback holds copies of the answer and the log pointer and a share of the request, so it
  // does not reach into this object, and the request lives on even if the caller drops it.
  const bool granted = profile_.permissionGranted;
  EventLog* log = log_;
  world_.after(profile_.permissionDelay, [request, granted, log] {
    request->status_ = granted ? PermissionStatus::Allowed : PermissionStatus::Denied;
    if (log) log->append("notification_permission", {{"granted", granted}});
  });
  return request;
}

void LocalNotifications::frameStep(engine::World& world) {
  if (state_.scheduled.empty()) return;
  // Without a DeviceClock service nothing comes due and the entries wait in the list.
  if (auto* clock = world.service<DeviceClock>()) deliverDue(clock->now());
}

void LocalNotifications::deliverDue(const LocalDateTime& now) {
  const std::int64_t at = toMilliseconds(now);
  bool changed = false;
  for (auto it = state_.scheduled.begin(); it != state_.scheduled.end();) {
    // An entry whose fire time equals the clock to the millisecond is due, and so is one whose
    // time passed while the app was not running.
    if (toMilliseconds(it->fireTime) > at) {
      ++it;
      continue;
    }
    ++delivered_;
    if (log_)
      log_->append("notification_delivered", {{"id", it->id},
                                              {"title", it->title},
                                              {"fire_time", formatLocal(it->fireTime)},
                                              {"delivered_at", formatLocal(now)},
                                              {"intent_data", it->intentData}});
    state_.shown.push_back(std::move(*it));
    // erase() answers the element after the removed one, so advancing `it` as well would skip an
    // entry.
    it = state_.scheduled.erase(it);
    changed = true;
  }
  // One write covers the whole pass, however many entries came due, and quiet frames cost none.
  if (changed) save();
}

}  // namespace sdk
