#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "sdk/device/DeviceClock.h"

// At every launch: asks for the notification permission now and then, throws away the earlier
// notifications and, two seconds later, schedules the reminders of the next 60 days from the
// launch's date: three a day on some days (08:00, about noon, 20:00), one on others. Texts are
// title/body pairs drawn at random for each notification.
class NotificationControl : public engine::Component {
 public:
  std::vector<std::string> txtDes;    // bodies
  std::vector<std::string> txtTitle;  // titles, parallel to txtDes (entry i of both is a pair)

  // Plan ids and their offsets in days from 08:00 of the launch's date, after day 0.
  struct PlanEntry {
    const char* id;
    double days;
  };
  static const std::vector<PlanEntry>& Plan();

  void start() override;

  void PusNoti(const std::string& title, const std::string& t, const sdk::LocalDateTime& d,
               const std::string& id);
  // Schedules the plan from the device's local time now.
  void PushNotification();
  // The device's local date and time (the DeviceClock service; the system clock without one).
  sdk::LocalDateTime GetTime() const;

  // Notifications this component scheduled in this run.
  int scheduledCount() const { return scheduled_; }

 private:
  int scheduled_ = 0;
};
