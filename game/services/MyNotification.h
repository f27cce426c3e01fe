#pragma once

#include <string>

#include "engine/core/Routine.h"
#include "sdk/device/DeviceClock.h"

namespace engine {
class World;
}

// The game's operations over the phone's local notifications (the sdk::LocalNotifications
// service of the world; each operation does nothing without one): the one channel, the
// permission request, sending and cancelling.
class MyNotification {
 public:
  static inline const std::string channelId = "default_channel";
  static inline const std::string channelName = "Default Channel";
  static inline const std::string channelDes = "Generic notifications";
  static inline const std::string smallIcon = "smallicon";
  static inline const std::string largeIcon = "largeicon";
  // Stored-settings key of the permission counter (0..10, the request is made at 0).
  static inline const std::string count_permission_noti = "count_permission_noti";
  static inline bool isInit = false;  // not consulted

  // Registers "default_channel" at the platform's default importance.
  static void CreateChannel(engine::World& world);
  // The permission routine: asks the user when the stored counter reads 0 and waits for the
  // answer (which is not used), then moves the counter on, back to 0 after 10. So the request
  // is made on launches 1, 12, 23...
  static engine::Routine RequestAuthorizationAndroid(engine::World* world);
  // Schedules one notification on the channel, due at `timeDelay` local time; `callBack` is
  // its intent data. The platform's id is not kept.
  static void SendPush(engine::World& world, const std::string& title, const std::string& des,
                       const sdk::LocalDateTime& timeDelay, const std::string& callBack);
  // Both cancel every notification of the app, scheduled and shown.
  static void CancelAll(engine::World& world);
  static void CancelAllScheduleNotification(engine::World& world);
  // The intent data of a tapped notification is not read: always "".
  static std::string GetNotificationCallback() { return {}; }
};
