/*
 * Wraps the notification service in static calls that take the world, so no state is held here
 * between calls. The permission routine is the only one that spans frames; it is driven by a
 * counter in the store. SendPush refers to the channel by channelId, the same id that
 * CreateChannel registers.
 */
#include "game/services/MyNotification.h"

#include <climits>
#include <memory>

#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/store/StoreReader.h"
#include "sdk/notifications/LocalNotifications.h"

namespace {

sdk::LocalNotifications* service(engine::World& world) {
  return world.service<sdk::LocalNotifications>();
}

int readCounter(engine::World& world) {
  auto* store = world.service<engine::Store>();
  // No store reads as 0, the value at which permission is requested, so without one every run of
  // the routine asks.
  if (!store) return 0;
  // A damaged counter (negative, or far beyond the cycle) reads as the start of a new cycle.
  return engine::StoreReader(*store, world.log())
      .getInt(MyNotification::count_permission_noti, 0, 0, INT_MAX);
}

}  // namespace

void MyNotification::CreateChannel(engine::World& world) {
  if (auto* s = service(world))
    s->RegisterNotificationChannel({channelId, channelName, channelDes, 3});
}

// The world is used again after the wait, so it must outlive the routine.
engine::Routine MyNotification::RequestAuthorizationAndroid(engine::World* world) {
  if (readCounter(*world) == 0) {
    if (auto* s = service(*world)) {
      // Shared with the predicate below, which keeps the request alive while the routine is
      // suspended.
      std::shared_ptr<sdk::PermissionRequest> request = s->RequestPermission();
      auto pending = [request] {
        return request->Status() != sdk::PermissionStatus::RequestInProgress;
      };
      co_await engine::waitUntil(pending);
    }
  }
  // Read afresh, since the wait above can last many frames. The counter moves on whether or not a
  // request was made: 0 becomes 1, 9 becomes 10, and 10 becomes 0, a cycle of eleven.
  const int count = readCounter(*world);
  if (auto* store = world->service<engine::Store>())
    store->setInt(count_permission_noti, count >= 10 ? 0 : count + 1);
}

void MyNotification::SendPush(engine::World& world, const std::string& title,
                              const std::string& des, const sdk::LocalDateTime& timeDelay,
                              const std::string& callBack) {
  auto* s = service(world);
  if (!s) return;
  sdk::LocalNotification n;
  n.channel = channelId;
  n.title = title;
  n.text = des;
  n.smallIcon = smallIcon;
  n.largeIcon = largeIcon;
  n.fireTime = timeDelay;
  n.intentData = callBack;
  s->SendNotification(std::move(n));
}

void MyNotification::CancelAll(engine::World& world) {
  if (auto* s = service(world)) s->CancelAllNotifications();
}

void MyNotification::CancelAllScheduleNotification(engine::World& world) {
  CancelAll(world);
}
