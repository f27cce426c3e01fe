#include "game/services/NotificationControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "game/services/MyNotification.h"
#include "game/services/NotificationTexts.h"
#include "sdk/device/LocalTime.h"
#include "sdk/device/ManualDeviceClock.h"
#include "sdk/notifications/LocalNotifications.h"
#include "tests/support/Stepping.h"
#include "tests/support/TempFolder.h"

namespace {

using sdk::LocalDateTime;

// One launch of the app: a fresh world on a store and a notification file that outlive it,
// with the device clock at `at`.
struct Launch {
  Launch(engine::Store& store, const std::string& file, LocalDateTime at,
         std::vector<std::string> titles = {"Title A", "Title B", "Title C"},
         std::vector<std::string> bodies = {"Body A", "Body B", "Body C"})
      : clock(at) {
    world.setService<engine::Store>(&store);
    world.setService<sdk::DeviceClock>(&clock);
    sdk::NotificationProfile profile;
    profile.permissionDelay = 0.5;
    service = &world.addSystem<sdk::LocalNotifications>(world, profile, file);
    world.setService<sdk::LocalNotifications>(service);
    control = &world.createObject("Notifications").addComponent<NotificationControl>();
    control->txtTitle = std::move(titles);
    control->txtDes = std::move(bodies);
  }
  void run(double seconds) { tide_test::stepSeconds(world, seconds); }

  engine::World world;
  sdk::ManualDeviceClock clock;
  sdk::LocalNotifications* service = nullptr;
  NotificationControl* control = nullptr;
};

// The milliseconds are set apart from the braces, which fill only the fields from year to second.
LocalDateTime at(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  LocalDateTime t{y, mo, d, h, mi, s};
  t.millisecond = ms;
  return t;
}

TEST(NotificationControl, TheDayZeroPartOfThePlanFollowsTheLaunchHour) {
  struct Case {
    const char* name;
    LocalDateTime launch;
    std::vector<std::pair<std::string, std::string>> first;  // plan id, fire time
    // Day-0 entries plus the 27 fixed ones: 29, 28 or 27.
    std::size_t total;
  };
  // Day 0 has two entries at 07:30, one until just before 15:00 and none from 15:00 on. The second
  // case sits one second before that limit and the third exactly on it, so a changed comparison is
  // noticed. The last case shows that days are calendar days: "d1" comes about eight hours after
  // launch, and the year rolls over.
  const Case cases[] = {
      {"07:30",
       at(2026, 5, 4, 7, 30),
       {{"d0", "2026-05-04 12:00:28.800"},
        {"d0-1", "2026-05-04 20:00:00.000"},
        {"d1", "2026-05-05 08:00:00.000"}},
       29},
      {"14:59",
       at(2026, 5, 4, 14, 59, 59),
       {{"d0", "2026-05-04 20:00:00.000"}, {"d1", "2026-05-05 08:00:00.000"}},
       28},
      {"15:00", at(2026, 5, 4, 15, 0), {{"d1", "2026-05-05 08:00:00.000"}}, 27},
      {"23:59 on the last day of the year",
       at(2026, 12, 31, 23, 59),
       {{"d1", "2027-01-01 08:00:00.000"}, {"d1-1", "2027-01-01 12:00:28.800"}},
       27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::MemoryStore store;
    Launch launch(store, "", c.launch);
    // 114 steps here and 12 more below make 2.1 seconds, so the two-second mark falls between the
    // two checks.
    launch.run(1.9);
    EXPECT_TRUE(launch.service->state().scheduled.empty()) << "the plan waits two seconds";
    launch.run(0.2);
    const auto& plan = launch.service->state().scheduled;
    // Must be fatal, since the loops below index the plan by positions derived from this total.
    ASSERT_EQ(plan.size(), c.total);
    for (std::size_t i = 0; i < c.first.size(); ++i) {
      EXPECT_EQ(plan[i].intentData, c.first[i].first);
      EXPECT_EQ(sdk::formatLocal(plan[i].fireTime), c.first[i].second);
    }
    // After day 0 the 27 of the fixed table, in its order.
    const auto& table = NotificationControl::Plan();
    ASSERT_EQ(table.size(), 27u);
    // Position where the fixed table begins in the plan: 29 gives 2, 28 gives 1, 27 gives 0.
    const std::size_t day0 = c.total - 27;
    for (std::size_t i = 0; i < table.size(); ++i)
      EXPECT_EQ(plan[day0 + i].intentData, table[i].id);
    EXPECT_EQ(launch.control->scheduledCount(), static_cast<int>(c.total));
  }
}

TEST(NotificationControl, EveryNotificationCarriesTheChannelIconsAndOnePairOfTexts) {
  engine::MemoryStore store;
  // A launch at 10:00 gets one day-0 entry, hence the 28 expected below.
  Launch launch(store, "", at(2026, 5, 4, 10, 0));
  launch.run(2.5);
  const auto& state = launch.service->state();
  ASSERT_EQ(state.channels.size(), 1u);
  EXPECT_EQ(state.channels[0].id, "default_channel");
  EXPECT_EQ(state.channels[0].name, "Default Channel");
  EXPECT_EQ(state.channels[0].description, "Generic notifications");
  EXPECT_EQ(state.channels[0].importance, 3);
  ASSERT_EQ(state.scheduled.size(), 28u);
  const auto& last = state.scheduled.back();
  EXPECT_EQ(last.intentData, "d60-2");
  // Sixty days after the launch date: 27 to the end of May, 30 for June and 3 in July.
  EXPECT_EQ(sdk::formatLocal(last.fireTime), "2026-07-03 20:00:00.000");
  std::set<std::string> titles;
  for (const auto& n : state.scheduled) {
    EXPECT_EQ(n.channel, "default_channel");
    EXPECT_EQ(n.smallIcon, "smallicon");
    EXPECT_EQ(n.largeIcon, "largeicon");
    // Title and body are drawn together.
    ASSERT_FALSE(n.title.empty());
    // The final letter ties the two texts together: "Title B" must come with "Body B". Drawing
    // title and body separately would break this for some entries.
    EXPECT_EQ(n.text, "Body " + n.title.substr(n.title.size() - 1)) << n.title;
    titles.insert(n.title);
  }
  // With 28 draws from three pairs, a single title throughout would point to one draw shared by
  // the whole plan.
  EXPECT_GT(titles.size(), 1u) << "pairs are drawn for each notification";

  engine::MemoryStore other;
  // With one pair the only valid index is 0, so this covers the lower end of the draw.
  Launch single(other, "", at(2026, 5, 4, 10, 0), {"Only title"}, {"Only body"});
  single.run(2.5);
  ASSERT_EQ(single.service->state().scheduled.size(), 28u);
  for (const auto& n : single.service->state().scheduled) {
    EXPECT_EQ(n.title, "Only title");
    EXPECT_EQ(n.text, "Only body");
  }
}

// The stored counter runs from 0 to 10 and the question is put when it is 0. Launch 1 asks and
// stores 1, launch 10 stores 10, launch 11 stores 0 and launch 12 asks again, giving a cycle of
// eleven launches.
TEST(NotificationControl, ThePermissionIsAskedOnTheFirstLaunchAndElevenLaunchesLater) {
  engine::MemoryStore store;
  std::vector<int> askedOn, counter;
  for (int n = 1; n <= 24; ++n) {
    Launch launch(store, "", at(2026, 5, 4, 9, 0));
    // Long enough for the answer after half a second, which the counter waits for, yet short of
    // the two seconds at which the plan is made.
    launch.run(1.0);
    // Each launch has its own service, so this count covers the current launch alone.
    if (launch.service->permissionRequests() > 0) askedOn.push_back(n);
    // The fallback of -1 tells a missing key from a stored 0, which is a real value of the cycle.
    counter.push_back(store.getInt(MyNotification::count_permission_noti, -1));
  }
  EXPECT_EQ(askedOn, (std::vector<int>{1, 12, 23}));
  EXPECT_EQ(counter[0], 1);
  EXPECT_EQ(counter[9], 10);
  EXPECT_EQ(counter[10], 0) << "after 10 the counter goes back to 0";
  EXPECT_EQ(counter[11], 1);
}

TEST(NotificationControl, TheCounterMovesOnOnlyOnceTheUserHasAnswered) {
  engine::MemoryStore store;
  Launch launch(store, "", at(2026, 5, 4, 9, 0));
  launch.run(0.3);
  EXPECT_EQ(launch.service->permissionRequests(), 1);
  // Nothing is stored before the answer, so an app closed now leaves the counter as a first launch
  // finds it, and the next launch would ask again.
  EXPECT_FALSE(store.hasKey(MyNotification::count_permission_noti)) << "the dialog is still up";
  launch.run(0.4);
  EXPECT_EQ(store.getInt(MyNotification::count_permission_noti, -1), 1);
}

TEST(NotificationControl, ARefusedPermissionStillSchedulesThePlan) {
  engine::MemoryStore store;
  engine::World world;
  world.setService<engine::Store>(&store);
  sdk::ManualDeviceClock clock(at(2026, 5, 4, 16, 0));
  world.setService<sdk::DeviceClock>(&clock);
  sdk::NotificationProfile refuse;
  refuse.permissionGranted = false;
  refuse.permissionDelay = 0.2;
  auto& service = world.addSystem<sdk::LocalNotifications>(world, refuse, "");
  world.setService<sdk::LocalNotifications>(&service);
  auto& control = world.createObject("N").addComponent<NotificationControl>();
  control.txtTitle = {"T"};
  control.txtDes = {"B"};
  tide_test::stepSeconds(world, 3);
  EXPECT_EQ(service.state().scheduled.size(), 27u);
  EXPECT_EQ(store.getInt(MyNotification::count_permission_noti, -1), 1);
}

// The store and the file are shared by two launches, each in its own scope, so the first world is
// gone before the second starts, as when an app is closed and reopened.
TEST(NotificationControl, ALaunchADayLaterReplacesThePlanOfTheFirst) {
  tide_test::TempFolder dir("tide-notifications");
  const std::string file = (dir / "notifications.json").string();
  engine::MemoryStore store;
  EXPECT_EQ(store.getInt(MyNotification::count_permission_noti, 0), 0);
  {
    Launch first(store, file, at(2026, 5, 4, 16, 0));
    first.run(4);
    ASSERT_EQ(first.service->state().scheduled.size(), 27u);
    EXPECT_EQ(sdk::formatLocal(first.service->state().scheduled.front().fireTime),
              "2026-05-05 08:00:00.000");
  }
  EXPECT_EQ(store.getInt(MyNotification::count_permission_noti, -1), 1);
  std::vector<int> firstIds;
  {
    sdk::NotificationState kept;
    std::string error;
    ASSERT_TRUE(sdk::LocalNotifications::ReadFile(file, kept, &error)) << error;
    ASSERT_EQ(kept.scheduled.size(), 27u) << "the phone keeps the plan after the app has gone";
    // The ids are kept to prove later that the second plan consists of new notifications and not
    // of old ones moved to new times.
    for (const auto& n : kept.scheduled) firstIds.push_back(n.id);
  }
  {
    // The next day at 16:30: the first plan's "d1" (08:00) has come due in between.
    Launch second(store, file, at(2026, 5, 5, 16, 30));
    // No step has run yet, so this is what the service read back from the file, including the "d1"
    // whose time has passed.
    EXPECT_EQ(second.service->state().scheduled.size(), 27u);
    // Six steps are enough for the cancellation at launch but far too few for the new plan, so the
    // list is seen empty in between.
    second.run(0.1);
    EXPECT_EQ(second.service->state().scheduled.size(), 0u) << "cancelled at launch";
    EXPECT_TRUE(second.service->state().shown.empty()) << "shown ones are cancelled too";
    second.run(3);
    const auto& plan = second.service->state().scheduled;
    ASSERT_EQ(plan.size(), 27u);
    EXPECT_EQ(sdk::formatLocal(plan.front().fireTime), "2026-05-06 08:00:00.000");
    for (const auto& n : plan)
      EXPECT_EQ(std::count(firstIds.begin(), firstIds.end(), n.id), 0)
          << "notification " << n.id << " of the first launch is left";
  }
  // The second launch still counts although, with the counter at 1, it has no question to ask.
  EXPECT_EQ(store.getInt(MyNotification::count_permission_noti, -1), 2);
  sdk::NotificationState after;
  std::string error;
  // Reading the file again shows that the replacement reached the disk and not just the memory of
  // the second launch.
  ASSERT_TRUE(sdk::LocalNotifications::ReadFile(file, after, &error)) << error;
  ASSERT_EQ(after.scheduled.size(), 27u);
  EXPECT_EQ(sdk::formatLocal(after.scheduled.front().fireTime), "2026-05-06 08:00:00.000");
}

TEST(NotificationTexts, ReadsPairsAndNamesTheEntryAtFault) {
  NotificationTexts texts;
  std::string error;
  ASSERT_TRUE(NotificationTexts::Parse(
      R"({"notifications":[{"title":"A","body":"a"},{"title":"B","body":"b"}]})", "t.json", texts,
      error))
      << error;
  EXPECT_EQ(texts.titles, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(texts.bodies, (std::vector<std::string>{"a", "b"}));

  const std::pair<const char*, const char*> bad[] = {
      {"[]", "t.json: an object is needed, found an array"},
      {R"({"notifications":[]})", "t.json: notifications: must be a list"},
      {R"({"notifications":[{"title":"A"}]})", "t.json: notifications[0].body: must be a text"},
      {R"({"notifications":[{"title":"A","body":"a"},{"title":"","body":"b"}]})",
       "t.json: notifications[1].title: must be a text"},
      {R"({"notifications":[{"title":"A","body":"a","icon":"x"}]})",
       "t.json: notifications[0]: unknown member 'icon'"},
      {R"({"notification":[]})", "t.json: unknown member 'notification'"},
  };
  for (const auto& [text, fault] : bad) {
    NotificationTexts untouched = texts;
    EXPECT_FALSE(NotificationTexts::Parse(text, "t.json", untouched, error)) << text;
    EXPECT_EQ(error.rfind(fault, 0), 0u) << error;
    EXPECT_EQ(untouched.titles.size(), 2u);
  }
  NotificationTexts shipped;
  EXPECT_TRUE(NotificationTexts::Load(TIDE_SOURCE_DIR "/content", shipped, error)) << error;
  EXPECT_GE(shipped.titles.size(), 3u);
}

}  // namespace
