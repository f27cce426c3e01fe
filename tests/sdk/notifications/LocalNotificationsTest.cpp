#include "sdk/notifications/LocalNotifications.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "sdk/analytics/EventLog.h"
#include "sdk/device/LocalTime.h"
#include "sdk/device/ManualDeviceClock.h"
#include "sdk/device/SimulatedDeviceClock.h"
#include "tests/support/Stepping.h"
#include "tests/support/TempFolder.h"

namespace {

// The plan goes into the title and the intent data, so a test can tell which notification it got
// back.
sdk::LocalNotification note(const std::string& plan, sdk::LocalDateTime fire) {
  sdk::LocalNotification n;
  n.channel = "default_channel";
  n.title = "Title " + plan;
  n.text = "Body";
  n.fireTime = fire;
  n.intentData = plan;
  return n;
}

// Gives an empty text when the file cannot be opened.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LocalTime, FractionalDaysLandOnTheClockFaceToTheMillisecond) {
  const sdk::LocalDateTime b{2026, 2, 28, 8, 0, 0};
  // 0.167 days are 14428.8 seconds, or 4 h 0 min 28.8 s, which takes 08:00 to 12:00:28.800.
  EXPECT_EQ(sdk::formatLocal(sdk::addDays(b, 0.167)), "2026-02-28 12:00:28.800");
  EXPECT_EQ(sdk::formatLocal(sdk::addDays(b, 1.5)), "2026-03-01 20:00:00.000");
  EXPECT_EQ(sdk::formatLocal(sdk::addDays(b, 60.167)), "2026-04-29 12:00:28.800");
  // Starts before 1970 and ends after it, so times on both sides of the epoch have to work.
  EXPECT_EQ(sdk::formatLocal(sdk::addDays({1969, 12, 31, 23, 0, 0}, 0.5)),
            "1970-01-01 11:00:00.000");
  auto back = sdk::parseLocal("2026-04-29 12:00:28.800");
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == sdk::addDays(b, 60.167));
  // Refused in turn: a day February does not have, hour 24, missing milliseconds and a trailing
  // character. The format is strict, with no rounding into a valid date.
  for (const char* bad : {"2026-02-30 08:00:00.000", "2026-02-28 24:00:00.000",
                          "2026-02-28 08:00:00", "2026-02-28 08:00:00.000x"})
    EXPECT_FALSE(sdk::parseLocal(bad)) << bad;
}

TEST(LocalNotifications, ANotificationComingDueWhileTheGameRunsIsDelivered) {
  tide_test::TempFolder dir("tide-notes");
  engine::World world;
  sdk::EventLog log((dir / "events.jsonl").string());
  engine::World* w = &world;
  sdk::SimulatedDeviceClock clock({2026, 5, 4, 11, 59, 58}, [w] { return w->time().unscaledTime; });
  world.setService<sdk::DeviceClock>(&clock);
  auto& s = world.addSystem<sdk::LocalNotifications>(world, sdk::NotificationProfile{},
                                                     (dir / "n.json").string(), &log);
  EXPECT_EQ(s.SendNotification(note("d0", {2026, 5, 4, 12, 0, 0})), -1)
      << "no channel registered yet";
  s.RegisterNotificationChannel({"default_channel", "Default Channel", "Generic", 3});
  const int noon = s.SendNotification(note("d0", {2026, 5, 4, 12, 0, 0}));
  const int evening = s.SendNotification(note("d0-1", {2026, 5, 4, 20, 0, 0}));
  EXPECT_GT(noon, 0);
  EXPECT_EQ(evening, noon + 1);
  tide_test::stepSeconds(world, 1);
  EXPECT_EQ(s.deliveredCount(), 0) << "one second before noon";
  tide_test::stepSeconds(world, 1.5);
  EXPECT_EQ(s.deliveredCount(), 1);
  ASSERT_EQ(s.state().shown.size(), 1u);
  EXPECT_EQ(s.state().shown[0].intentData, "d0");
  ASSERT_EQ(s.state().scheduled.size(), 1u);
  EXPECT_EQ(s.state().scheduled[0].intentData, "d0-1");
  EXPECT_NE(readAll(dir / "events.jsonl").find("\"kind\":\"notification_delivered\""),
            std::string::npos);

  // What a later launch finds is what the phone kept.
  sdk::NotificationState kept;
  std::string error;
  ASSERT_TRUE(sdk::LocalNotifications::ReadFile((dir / "n.json").string(), kept, &error)) << error;
  ASSERT_EQ(kept.scheduled.size(), 1u);
  EXPECT_EQ(kept.shown.size(), 1u);
  EXPECT_EQ(kept.scheduled[0].title, "Title d0-1");
  EXPECT_EQ(kept.nextId, evening + 1);
  s.CancelAllNotifications();
  ASSERT_TRUE(sdk::LocalNotifications::ReadFile((dir / "n.json").string(), kept, &error));
  EXPECT_TRUE(kept.scheduled.empty());
  EXPECT_TRUE(kept.shown.empty());
  EXPECT_EQ(kept.channels.size(), 1u) << "cancelling keeps the channel";
}

TEST(LocalNotifications, ThePermissionAnswerComesAfterTheProfilesDelay) {
  for (bool granted : {true, false}) {
    engine::World world;
    sdk::NotificationProfile p;
    p.permissionDelay = 1.0;
    p.permissionGranted = granted;
    auto& s = world.addSystem<sdk::LocalNotifications>(world, p, "");
    auto request = s.RequestPermission();
    tide_test::stepSeconds(world, 0.9);
    EXPECT_EQ(request->Status(), sdk::PermissionStatus::RequestInProgress);
    tide_test::stepSeconds(world, 0.2);
    EXPECT_EQ(request->Status(),
              granted ? sdk::PermissionStatus::Allowed : sdk::PermissionStatus::Denied);
  }
  auto p =
      sdk::NotificationProfile::FromJson(R"({"permissionDelay": -4, "permissionGranted": false})");
  EXPECT_EQ(p.permissionDelay, 0.0);
  EXPECT_FALSE(p.permissionGranted);
  std::string error;
  EXPECT_TRUE(
      sdk::NotificationProfile::Load(TIDE_SOURCE_DIR "/content/sdk/notifications.json", p, error))
      << error;
  EXPECT_FALSE(sdk::NotificationProfile::Load("/nonexistent/n.json", p, error));
  EXPECT_EQ(error, "/nonexistent/n.json: cannot be read");
}

TEST(LocalNotifications, ADamagedFileIsSetAsideAndTheServiceStartsEmpty) {
  tide_test::TempFolder dir("tide-notes");
  const std::string file = (dir / "n.json").string();
  // Three kinds of damage: sound JSON with a fire time that is no date, text cut off in the
  // middle, and an array where an object is expected.
  const char* damaged[] = {"{\"scheduled\": [{\"id\": 1, \"fireTime\": \"soon\"}]}", "{\"chan",
                           "[1, 2]"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    dir.write("n.json", text);
    engine::World world;
    auto& s = world.addSystem<sdk::LocalNotifications>(world, sdk::NotificationProfile{}, file);
    EXPECT_TRUE(s.state().scheduled.empty());
    // The damaged text is kept beside the file, and each round replaces the copy left by the one
    // before.
    EXPECT_EQ(readAll(file + ".damaged"), text);
    EXPECT_TRUE(world.log().contains("set aside"));
    // Registering a channel saves again, which must leave a readable file under the old name.
    s.RegisterNotificationChannel({"c", "C", "", 3});
    sdk::NotificationState kept;
    std::string error;
    EXPECT_TRUE(sdk::LocalNotifications::ReadFile(file, kept, &error)) << error;
  }
}

TEST(LocalNotifications, AFileThatCannotBeWrittenIsSaidOnceAndTheServiceGoesOnInMemory) {
  tide_test::TempFolder dir("tide-notes");
  std::filesystem::create_directories(dir / "n.json.tmp");  // blocks the write beside
  engine::World world;
  auto& s = world.addSystem<sdk::LocalNotifications>(world, sdk::NotificationProfile{},
                                                     (dir / "n.json").string());
  s.RegisterNotificationChannel({"default_channel", "D", "", 3});
  s.SendNotification(note("d1", {2026, 1, 1, 8, 0, 0}));
  EXPECT_EQ(s.state().scheduled.size(), 1u);
  // Registering and sending each try to save and fail, but the log gets a single line.
  EXPECT_EQ(world.log().count("cannot be written"), 1u);
}

}  // namespace
