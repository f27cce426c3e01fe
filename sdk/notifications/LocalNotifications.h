#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.h"
#include "sdk/device/DeviceClock.h"

namespace engine {
class World;
}

namespace sdk {

class EventLog;

// How the stand-in answers the notification permission request. Delays are real seconds.
struct NotificationProfile {
  double permissionDelay = 3.0;   // the user reads the system dialog; [Limit: >= 0]
  bool permissionGranted = true;  // the answer the user gives

  // Reads {"permissionDelay": s, "permissionGranted": bool}; missing or mistyped members keep
  // the defaults.
  static NotificationProfile FromJson(std::string_view text);
  // The profile file at `path`; false with "<path>: <fault>" in `error` when it cannot be
  // read or is not a JSON object.
  static bool Load(const std::string& path, NotificationProfile& out, std::string& error);
};

enum class PermissionStatus { RequestInProgress, Allowed, Denied };

// A notification permission request; its status stays RequestInProgress until the user has
// answered.
class PermissionRequest {
 public:
  PermissionStatus Status() const { return status_; }

 private:
  friend class LocalNotifications;
  PermissionStatus status_ = PermissionStatus::RequestInProgress;
};

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // the platform's scale: 0 none .. 4 high; 3 is its default
};

// One notification as the platform keeps it. `id` is given by the platform when it is sent.
struct LocalNotification {
  int id = 0;
  std::string channel;
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  LocalDateTime fireTime;  // local date and time it is due
  std::string intentData;
};

// What the phone keeps for the app: its channels, its scheduled notifications and the ones on
// show (delivered, not dismissed).
struct NotificationState {
  std::vector<NotificationChannel> channels;
  std::vector<LocalNotification> scheduled;  // in the order sent
  std::vector<LocalNotification> shown;      // in the order delivered
  int nextId = 1;
};

// Stand-in for the phone's local-notification service, registered as a world system (it looks
// at the device clock once a frame) and as a service. What it keeps lives in one file in the
// data folder, written after every change, so a later launch finds the plan of the earlier one
// (and its cancel-all really removes it). A notification comes due by the world's DeviceClock
// service and is then delivered: moved from the scheduled to the shown list and written to the
// event log. A file that cannot be read is set aside (".damaged") and the service starts empty;
// one that cannot be written is said once in the log and the service goes on in memory.
// Main thread.
class LocalNotifications : public engine::System {
 public:
  // `path` empty: kept in memory only. `log` may be null; it must outlive this.
  LocalNotifications(engine::World& world, NotificationProfile profile, std::string path,
                     EventLog* log = nullptr);

  void RegisterNotificationChannel(const NotificationChannel& channel);
  // Schedules `n` on its channel; answers the id given to it, or -1 (said in the log) when the
  // channel is not registered.
  int SendNotification(LocalNotification n);
  // Cancels every notification of the app, scheduled and shown.
  void CancelAllNotifications();
  // Asks the user; the answer comes after the profile's delay of real time.
  std::shared_ptr<PermissionRequest> RequestPermission();

  const NotificationState& state() const { return state_; }
  // Counts of this run: notifications sent, delivered, permission requests made.
  int sentCount() const { return sent_; }
  int deliveredCount() const { return delivered_; }
  int permissionRequests() const { return permissionRequests_; }
  const std::string& path() const { return path_; }

  void frameStep(engine::World& world) override;

  // Reads a file as this service writes it; false with a reason in `error` (missing, damaged).
  static bool ReadFile(const std::string& path, NotificationState& out, std::string* error);

 private:
  void load();
  void save();
  void deliverDue(const LocalDateTime& now);

  engine::World& world_;
  NotificationProfile profile_;
  std::string path_;
  EventLog* log_;
  NotificationState state_;
  int sent_ = 0, delivered_ = 0, permissionRequests_ = 0;
  bool writeFailed_ = false;
};

}  // namespace sdk
